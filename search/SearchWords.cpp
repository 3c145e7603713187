// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchWords.h"

#include "Folding.h"

// Turns typed text into lists of folded parts, one list per word, and those lists into a query;
// the grouping is kept between the two so that the second knows which part ends a word.
QList<QStringList> TypedWords(const QString& typed)
{
    const QStringList words =
        typed.normalized(QString::NormalizationForm_C).simplified().split(u' ', Qt::SkipEmptyParts);
    QList<QStringList> parts;
    for (const QString& word : words) {
        QStringList folded;
        for (const FoldedWord& part : FoldedWords(word))
            folded.append(part.folded);
        if (!folded.isEmpty())
            parts.append(folded);
    }
    return parts;
}

QString FullTextQuery(const QList<QStringList>& words, QueryStart start)
{
    QStringList terms;
    for (const QStringList& word : words) {
        for (qsizetype part = 0; part < word.size(); ++part) {
            const bool last = part == word.size() - 1;
            const QString& text = word.at(part);
            // A letter of two code units stays as typed.
            const bool shortened =
                last && start == FirstLetterOfTwo && text.size() == 2 && !text.at(0).isSurrogate();
            terms.append(u'"' + (shortened ? text.left(1) : text) + u'"');
            // The star goes outside the quotes, where it marks a prefix: with AsTyped, the parts
            // rendez and vous give "rendez" "vous"*.
            if (last)
                terms.last() += u'*';
        }
    }
    return terms.join(u' ');
}
