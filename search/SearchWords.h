// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The words the user typed as a full-text query: every word must be in the
// page, each as a whole word or as the start of one; case and accents do not
// count (the index's tokenizer folds them on both sides). A word that joins
// parts with punctuation ("rendez-vous", "l'élève") asks for those parts one
// after the other.
//
// Built by hand because the query language has operators of its own (quotes,
// "*", "-", ":", "^", parentheses, AND, OR, NOT, NEAR) that a typed text must
// not reach: each word goes in as a quoted phrase. The empty text when
// nothing typed holds a letter or a digit.
QString FullTextQuery(const QString& typed);
