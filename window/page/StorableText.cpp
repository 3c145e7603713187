// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/StorableText.h"

#include "runtime/Cp1252.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <utility>

// Turns edited text into what the Windows-1252 files can store, along two paths. A line field goes
// through storableLine, which rewrites the whole string, while removeUnstorableCharacters edits
// the memo in place and keeps its line breaks. Both try to compose accents before dropping them,
// and report what was lost through unstorableCharacters, whose result describeCharacters puts into
// words.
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
        // Only CR then LF is merged: "a\r\nb" gives "a b", but "\n\r" gives two blanks.
        if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue; // the LF that follows gives the one blank
        out.append(isLineBreak(ch) ? QChar(u' ') : ch);
    }
    return out;
}

namespace
{

// Accents typed after their letter are composed into it, so that "e" and a
// combining acute are stored as é rather than lose the accent.
QString Composed(QStringView text)
{
    return text.toString().normalized(QString::NormalizationForm_C);
}

// Line breaks are exempt because the memo's block separator, U+2029, is outside the code page:
// without this, removing it would join two paragraphs.
bool Unstorable(QChar ch)
{
    return !isLineBreak(ch) && !isCp1252Encodable(ch);
}

} // namespace

QString storableLine(QStringView text)
{
    QString out = lineBreaksToBlanks(Composed(text));
    // Runs after the breaks became blanks; the other way round, a U+2028 between two words would
    // vanish and join them.
    out.removeIf([](QChar ch) { return !isCp1252Encodable(ch); });
    return out;
}

QString unstorableCharacters(QStringView text)
{
    const QString composed = Composed(text);
    QString found;
    for (qsizetype i = 0; i < composed.size(); ++i) {
        if (!Unstorable(composed[i]))
            continue;
        // A character beyond U+FFFF is two units, kept together.
        const qsizetype length = composed[i].isHighSurrogate() && i + 1 < composed.size() ? 2 : 1;
        const QString character = composed.mid(i, length);
        if (!found.contains(character))
            found += character;
        i += length - 1;
    }
    return found;
}

QString describeCharacters(const QString& characters)
{
    QStringList described;
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const qsizetype length =
            characters[i].isHighSurrogate() && i + 1 < characters.size() ? 2 : 1;
        const QString character = characters.mid(i, length);
        const char32_t code = character.toUcs4().value(0);
        // A mark alone is shown on a blank, or it would sit on the quote.
        const QString shown = QChar::isMark(code) ? u'\u00A0' + character : character;
        // Short codes are padded to four digits: a combining acute gives "301", shown as U+0301.
        described << QStringLiteral("« %1 » (U+%2)")
                         .arg(shown, QString::number(code, 16).toUpper().rightJustified(4, u'0'));
        i += length - 1;
    }
    return described.join(QStringLiteral(", "));
}

StorableLineValidator::StorableLineValidator(std::function<void(const QString&)> removed,
                                             QObject* parent)
    : QValidator(parent), m_removed(std::move(removed))
{
}

QValidator::State StorableLineValidator::validate(QString& input, int& pos) const
{
    const QString fixed = storableLine(input);
    if (fixed != input) {
        const QString removed = unstorableCharacters(input);
        // The new cursor is the length of the cleaned text before the old one. That prefix is
        // composed without what follows it, so it can outgrow the whole: with the cursor between
        // "e" and a combining dot below, the prefix keeps "e" (1), but the whole composes to an
        // unstorable letter and is emptied (0), hence the minimum.
        const qsizetype before = storableLine(QStringView(input).left(pos)).size();
        pos = int(std::min(before, fixed.size()));
        input = fixed;
        if (!removed.isEmpty() && m_removed)
            m_removed(removed);
    }
    return Acceptable;
}

QString removeUnstorableCharacters(QPlainTextEdit* memo)
{
    // Document positions match the indexes of the raw text, block
    // separators included.
    const QString raw = memo->document()->toRawText();
    if (std::none_of(raw.begin(), raw.end(), Unstorable))
        return {};

    QString removed;
    QTextCursor cursor(memo->document());
    cursor.joinPreviousEditBlock();
    // Goes backwards, since raw is a snapshot: each edit shifts only positions already handled.
    for (qsizetype i = raw.size() - 1; i >= 0; --i) {
        if (!Unstorable(raw[i]))
            continue;
        qsizetype start = i;
        while (start > 0 && Unstorable(raw[start - 1]))
            --start;
        // Accents after a letter: the letter and its accents as one character.
        if (start > 0 && raw[start].isMark()) {
            // Takes the letter at start - 1 through the run's end at i. With "e" at 4 and an acute
            // at 5, start and i are 5, two characters are replaced by "é", and the walk resumes at
            // 3.
            const QString composed = Composed(QStringView(raw).mid(start - 1, i + 2 - start));
            if (isCp1252Encodable(composed)) {
                cursor.setPosition(int(start - 1));
                cursor.setPosition(int(i + 1), QTextCursor::KeepAnchor);
                cursor.insertText(composed);
                i = start - 1;
                continue;
            }
        }
        // Prepending restores document order; repeats between runs are dropped by the final
        // unstorableCharacters.
        removed.prepend(unstorableCharacters(QStringView(raw).mid(start, i + 1 - start)));
        cursor.setPosition(int(start));
        cursor.setPosition(int(i + 1), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        i = start;
    }
    cursor.endEditBlock();
    return unstorableCharacters(removed);
}

QString plainTextOf(const QPlainTextEdit* memo)
{
    QString text = memo->document()->toRawText();
    // Swaps one character for one, so indexes still match document positions.
    for (QChar& ch : text)
        if (ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator)
            ch = u'\n';
    return text;
}
