// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/StorableText.h"

#include "runtime/Cp1252.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <utility>
#include <vector>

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

// Which blank beside a run of refused characters goes with it: the one
// before it when the two blanks around it would be left side by side, or one
// would be left at the end of its line; the one after it at the start of a
// line. "Fête 🎉 chez" gives "Fête chez", not "Fête  chez"; "Fête 🎉" typed
// key by key gives "Fête", to which the next blank typed adds one. A null
// character stands for the start or the end of the line.
enum class Blank { None, Before, After };

Blank BlankTaken(QChar before, QChar after)
{
    const bool blankBefore = before == u' ';
    const bool blankAfter = after == u' ';
    if (blankBefore && (blankAfter || after.isNull()))
        return Blank::Before;
    if (blankAfter && before.isNull())
        return Blank::After;
    return Blank::None;
}

QChar LineCharAt(const QString& text, qsizetype at)
{
    if (at < 0 || at >= text.size() || isLineBreak(text[at]) ||
        text[at] == QChar::ParagraphSeparator)
        return {};
    return text[at];
}

// The runs taken out so far, right to left: the first character kept after
// position `at`, as the text stands once they are gone.
qsizetype KeptFrom(const std::vector<std::pair<qsizetype, qsizetype>>& removed, qsizetype at)
{
    for (auto run = removed.rbegin(); run != removed.rend() && run->first == at; ++run)
        at = run->second;
    return at;
}

} // namespace

QString storableLine(QStringView text)
{
    const QString line = lineBreaksToBlanks(Composed(text));
    std::vector<bool> dropped(std::size_t(line.size()), false);
    std::vector<std::pair<qsizetype, qsizetype>> removed;
    for (qsizetype i = line.size() - 1; i >= 0; --i) {
        if (isCp1252Encodable(line[i]))
            continue;
        qsizetype start = i;
        while (start > 0 && !isCp1252Encodable(line[start - 1]))
            --start;
        qsizetype from = start;
        qsizetype to = i + 1;
        const qsizetype after = KeptFrom(removed, to);
        switch (BlankTaken(LineCharAt(line, start - 1), LineCharAt(line, after))) {
        case Blank::Before:
            --from;
            break;
        case Blank::After:
            dropped[std::size_t(after)] = true;
            break;
        case Blank::None:
            break;
        }
        for (qsizetype k = from; k < to; ++k)
            dropped[std::size_t(k)] = true;
        removed.emplace_back(from, to);
        i = from;
    }
    QString out;
    out.reserve(line.size());
    for (qsizetype k = 0; k < line.size(); ++k)
        if (!dropped[std::size_t(k)])
            out += line[k];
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

QString describeCharacters(const QString& characters, const std::function<bool(char32_t)>& draws)
{
    QStringList described;
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const qsizetype length =
            characters[i].isHighSurrogate() && i + 1 < characters.size() ? 2 : 1;
        const QString character = characters.mid(i, length);
        const char32_t code = character.toUcs4().value(0);
        // A mark alone is shown on a blank, or it would sit on the quote.
        const QString shown = QChar::isMark(code) ? u'\u00A0' + character : character;
        const QString number = QString::number(code, 16).toUpper().rightJustified(4, u'0');
        if (draws && !draws(code))
            described << QStringLiteral("U+%1").arg(number);
        else
            described << QStringLiteral("« %1 » (U+%2)").arg(shown, number);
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
    std::vector<std::pair<qsizetype, qsizetype>> runs;
    QTextCursor cursor(memo->document());
    cursor.joinPreviousEditBlock();
    for (qsizetype i = raw.size() - 1; i >= 0; --i) {
        if (!Unstorable(raw[i]))
            continue;
        qsizetype start = i;
        while (start > 0 && Unstorable(raw[start - 1]))
            --start;
        // Accents after a letter: the letter and its accents as one character.
        if (start > 0 && raw[start].isMark()) {
            const QString composed = Composed(QStringView(raw).mid(start - 1, i + 2 - start));
            if (isCp1252Encodable(composed)) {
                cursor.setPosition(int(start - 1));
                cursor.setPosition(int(i + 1), QTextCursor::KeepAnchor);
                cursor.insertText(composed);
                i = start - 1;
                continue;
            }
        }
        removed.prepend(unstorableCharacters(QStringView(raw).mid(start, i + 1 - start)));
        // In the document, what lay between the run and the first character
        // kept after it is gone already: a blank taken after it is next to it.
        qsizetype from = start;
        qsizetype to = i + 1;
        switch (BlankTaken(LineCharAt(raw, start - 1), LineCharAt(raw, KeptFrom(runs, to)))) {
        case Blank::Before:
            --from;
            break;
        case Blank::After:
            ++to;
            break;
        case Blank::None:
            break;
        }
        cursor.setPosition(int(from));
        cursor.setPosition(int(to), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        runs.emplace_back(from, i + 1);
        i = from;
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
