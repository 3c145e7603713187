// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable GoogleTest failure output for Qt's text types: texts as UTF-8,
// bytes with CR, LF and the bytes outside ASCII spelled out, long values cut.

inline void PrintTo(const QString& text, std::ostream* out)
{
    constexpr qsizetype shown = 200;
    *out << '"' << text.left(shown).toStdString() << '"';
    if (text.size() > shown)
        *out << "... (" << text.size() << " characters)";
}

inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    constexpr qsizetype shown = 400;
    static const char digits[] = "0123456789ABCDEF";
    *out << '"';
    for (qsizetype i = 0; i < bytes.size() && i < shown; ++i) {
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\r')
            *out << "\\r";
        else if (byte == '\n')
            *out << "\\n";
        else if (byte < 0x20 || byte >= 0x7F)
            *out << "\\x" << digits[byte >> 4] << digits[byte & 15];
        else
            *out << char(byte);
    }
    *out << '"';
    if (bytes.size() > shown)
        *out << "... (" << bytes.size() << " bytes)";
}

inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '{';
    for (qsizetype i = 0; i < list.size(); ++i) {
        *out << (i ? ", " : "");
        PrintTo(list[i], out);
    }
    *out << '}';
}
