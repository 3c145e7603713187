/*
 * Reduces text to what a Cp1252 file can hold. Single-line text goes through storableLine, which
 * turns line breaks into blanks and drops what the code page lacks; the validator applies it to a
 * field's input. A multi-line memo keeps its breaks and is cleaned in place through a cursor.
 */
#include "window/StorableText.h"

#include "runtime/Cp1252.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

bool isLineBreak(QChar ch)
{
    return ch == u'\r' || ch == u'\n' || ch == QChar::LineSeparator ||
           ch == QChar::ParagraphSeparator;
}

QString lineBreaksToBlanks(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue; // the LF that follows gives the one blank
        out.append(isLineBreak(ch) ? QChar(u' ') : ch);
    }
    return out;
}

QString storableLine(QStringView text)
{
    QString out = lineBreaksToBlanks(text);
    out.removeIf([](QChar ch) { return !isCp1252Encodable(ch); });
    return out;
}

QValidator::State StorableLineValidator::validate(QString& input, int& pos) const
{
    const QString fixed = storableLine(input);
    if (fixed != input) {
        // The cursor moves left by what was dropped before it: with X unstorable in abXc and pos
        // 3, the prefix shrinks to ab, so pos becomes 2.
        const qsizetype before = storableLine(QStringView(input).left(pos)).size();
        pos = int(std::min(before, fixed.size()));
        input = fixed;
    }
    return Acceptable;
}

bool removeUnstorableCharacters(QPlainTextEdit* memo)
{
    // Document positions match the indexes of the raw text, block
    // separators included.
    const QString raw = memo->document()->toRawText();
    const auto unstorable = [](QChar ch) { return !isLineBreak(ch) && !isCp1252Encodable(ch); };
    if (std::none_of(raw.begin(), raw.end(), unstorable))
        return false;

    QTextCursor cursor(memo->document());
    // Joins the edit just made, so that one undo takes back both it and the removal.
    cursor.joinPreviousEditBlock();
    // Backwards, so that a removal leaves the indexes still to visit valid.
    for (qsizetype i = raw.size() - 1; i >= 0; --i) {
        if (!unstorable(raw[i]))
            continue;
        qsizetype start = i;
        while (start > 0 && unstorable(raw[start - 1]))
            --start;
        cursor.setPosition(int(start));
        cursor.setPosition(int(i + 1), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        i = start;
    }
    cursor.endEditBlock();
    return true;
}

// Starts from the raw text because toPlainText would turn no-break spaces into ordinary ones.
QString plainTextOf(const QPlainTextEdit* memo)
{
    QString text = memo->document()->toRawText();
    for (QChar& ch : text)
        if (ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator)
            ch = u'\n';
    return text;
}
