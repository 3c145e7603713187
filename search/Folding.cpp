// SPDX-License-Identifier: GPL-3.0-or-later
#include "Folding.h"

namespace
{

// unicode61's token characters: its default categories "L* N* Co".
bool IsWordCharacter(char32_t ch)
{
    switch (QChar::category(ch)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Other_PrivateUse:
        return true;
    default:
        return false;
    }
}

void AppendFolded(QString& out, char32_t ch)
{
    // The ligatures come first because they have no canonical decomposition for the loop below to
    // take apart. Both cases are listed since lower-casing happens only at the end.
    switch (ch) {
    case U'œ':
    case U'Œ':
        out += QLatin1String("oe");
        return;
    case U'æ':
    case U'Æ':
        out += QLatin1String("ae");
        return;
    default:
        break;
    }
    // The base letter of a canonical decomposition: é is e and an accent.
    while (QChar::decompositionTag(ch) == QChar::Canonical) {
        // É gives E and U+0301: the first part alone is kept, looked at again in case it
        // decomposes too, and lower-cased after the loop to e.
        const QString parts = QChar::decomposition(ch);
        if (parts.isEmpty())
            break;
        // A base character above U+FFFF fills two code units, which have to be joined to give its
        // code point.
        ch = parts.at(0).isHighSurrogate() && parts.size() > 1
                 ? QChar::surrogateToUcs4(parts.at(0), parts.at(1))
                 : parts.at(0).unicode();
    }
    ch = QChar::toLower(ch);
    if (QChar::requiresSurrogates(ch)) {
        out += QChar(QChar::highSurrogate(ch));
        out += QChar(QChar::lowSurrogate(ch));
    } else {
        out += QChar(static_cast<char16_t>(ch));
    }
}

} // namespace

QList<FoldedWord> FoldedWords(QStringView text)
{
    QList<FoldedWord> words;
    FoldedWord word;
    bool inWord = false;
    for (qsizetype at = 0; at < text.size();) {
        char32_t ch = text.at(at).unicode();
        qsizetype width = 1;
        if (text.at(at).isHighSurrogate() && at + 1 < text.size() &&
            text.at(at + 1).isLowSurrogate()) {
            // A surrogate pair is classified and folded as one character, and the step forward is
            // then two; a lone surrogate goes through as itself and ends a word.
            ch = QChar::surrogateToUcs4(text.at(at), text.at(at + 1));
            width = 2;
        }
        if (IsWordCharacter(ch)) {
            if (!inWord) {
                // Positions count the text as written, not the folded form: "cœur" at 0 ends at 4
                // though its folded form "coeur" has five letters. HitsOfPage marks the text by
                // them.
                word.start = at;
                word.folded.clear();
                inWord = true;
            }
            AppendFolded(word.folded, ch);
        } else if (inWord) {
            word.end = at;
            words.append(word);
            inWord = false;
        }
        at += width;
    }
    // A word that runs to the end of the text meets no separator to close it.
    if (inWord) {
        word.end = text.size();
        words.append(word);
    }
    return words;
}

QString SpellOutLigatures(QString text)
{
    // This lengthens the text, so positions in the result no longer fit the original. Case is
    // kept, as the tokenizer folds it.
    for (const auto& [ligature, letters] :
         {std::pair{u'œ', "oe"}, {u'Œ', "OE"}, {u'æ', "ae"}, {u'Æ', "AE"}}) {
        if (text.contains(QChar(ligature)))
            text.replace(QChar(ligature), QLatin1String(letters));
    }
    return text;
}
