// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The words the user typed: every word must be in the page, as a whole word
// or as the start of one; case, accents and ligatures do not count
// (Folding.h). A word that joins parts with punctuation ("rendez-vous",
// "l'élève") asks for those parts one after the other, the last one as the
// start of a word. Each word comes as its folded parts; one without a letter
// or a digit is left out.
QList<QStringList> TypedWords(const QString& typed);

// The full-text query that finds the pages that may hold the words: each
// part a quoted term, the last part of each word a prefix. The index keeps no
// places, so the parts' order is checked against the page itself. Built by
// hand because the query language has operators of its own (quotes, "*",
// "-", ":", "^", parentheses, AND, OR, NOT, NEAR) that a typed text must not
// reach: the parts hold letters and digits only. The empty text for no word.
// With FirstLetterOfTwo, a last part of two letters asks for its first
// letter only, which has an index of its own: more pages, to be checked.
enum QueryStart { AsTyped, FirstLetterOfTwo };
QString FullTextQuery(const QList<QStringList>& words, QueryStart start = AsTyped);
