// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// The words of a text as the index compares them: runs of letters and
// digits (what SQLite's unicode61 tokenizer takes for a token), lower case,
// without accents, and with the ligatures French writes spelt out (œ as oe,
// æ as ae), so that "coeur" and "cœur" are one word. The index is given the
// pages' texts with their ligatures spelt out, and the tokenizer folds the
// rest the same way.
struct FoldedWord {
    // Where the word is in the text, in characters, as written.
    qsizetype start = 0;
    qsizetype end = 0;
    QString folded;
};

QList<FoldedWord> FoldedWords(QStringView text);

// The text with œ and æ (either case) spelt out.
QString SpellOutLigatures(QString text);
