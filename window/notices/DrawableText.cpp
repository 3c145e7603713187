// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/DrawableText.h"

#include <QGlyphRun>
#include <QTextLayout>

bool FontDraws(const QFont& font, char32_t character)
{
    // Laid out as the label lays it out, so that Qt's fallback fonts count;
    // glyph 0 is the font's "missing" box.
    const QString text = QString::fromUcs4(&character, 1);
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.isEmpty())
        return false;
    for (const QGlyphRun& run : runs)
        for (const quint32 glyph : run.glyphIndexes())
            if (glyph == 0)
                return false;
    return true;
}

QString CodePointName(char32_t character)
{
    return QStringLiteral("U+%1").arg(
        QString::number(uint(character), 16).toUpper().rightJustified(4, u'0'));
}

QString NamedWhereUndrawable(const QString& text, const std::function<bool(char32_t)>& draws)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t code =
            pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        // Blanks, line breaks and the printable ASCII are drawn by any font
        // of the desktop: not asked, so that a long text costs nothing.
        const bool plain = code < 0x7F || QChar::isSpace(code);
        if (plain || draws(code))
            out += text.mid(i, pair ? 2 : 1);
        else
            out += CodePointName(code);
        if (pair)
            ++i;
    }
    return out;
}

QString NamedWhereUndrawable(const QString& text, const QFont& font)
{
    return NamedWhereUndrawable(text, [&font](char32_t code) { return FontDraws(font, code); });
}
