// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/Conversions.h"

#include "runtime/Errors.h"

#include <limits>

QString IntToStr(std::int64_t value)
{
    return QString::number(value);
}

std::int32_t StrToInt(const QString& text)
{
    const auto fail = [&text]() {
        return EConvertError(QStringLiteral("'%1' n'est pas un nombre entier valide").arg(text));
    };
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        throw fail();
    // The magnitude is accumulated in 64 bits, which hold the 32-bit
    // minimum's (one more than the maximum), and fails as soon as it passes
    // the limit of its sign: it never overflows.
    const std::int64_t limit =
        negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                 : std::numeric_limits<std::int32_t>::max();
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        if (ch < u'0' || ch > u'9')
            throw fail();
        magnitude = magnitude * 10 + (ch - u'0');
        if (magnitude > limit)
            throw fail();
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}
