// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The reasons of the system errors that reading, writing, renaming and
// deleting a file can meet, in French whatever the host's language: the user
// reads French, and the C library and Qt speak the host's language or English.

// The French reason of an error number; an error the program does not expect
// is named by its number.
QString FrenchSystemReason(int error);

// The French reason behind the text of a Qt file error. Qt hands a system
// error on only as text, the error number lost: the C library's text in the
// host's language, or for a few errors a fixed English one. The number is
// found again by comparing with the C library's texts in both languages. Any
// other text is Qt's own (already French through its translations) and is
// kept as it is.
QString FrenchReasonOf(const QString& qtReason);
