// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchWords.h"

#include "Folding.h"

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

QString FullTextQuery(const QList<QStringList>& words)
{
    QStringList terms;
    for (const QStringList& word : words) {
        for (qsizetype part = 0; part < word.size(); ++part) {
            terms.append(u'"' + word.at(part) + u'"');
            if (part == word.size() - 1)
                terms.last() += u'*';
        }
    }
    return terms.join(u' ');
}
