// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchWords.h"

#include <QStringList>
#include <algorithm>

namespace
{

bool HasLetterOrDigit(const QString& word)
{
    return std::any_of(word.cbegin(), word.cend(), [](QChar ch) { return ch.isLetterOrNumber(); });
}

} // namespace

QString FullTextQuery(const QString& typed)
{
    // Composed form: the tokenizer takes a separate accent for a separator.
    const QStringList words =
        typed.normalized(QString::NormalizationForm_C).simplified().split(u' ', Qt::SkipEmptyParts);
    QStringList phrases;
    for (QString word : words) {
        if (!HasLetterOrDigit(word))
            continue;
        word.replace(u'"', QStringLiteral("\"\""));
        phrases.append(u'"' + word + QStringLiteral("\"*"));
    }
    return phrases.join(u' ');
}
