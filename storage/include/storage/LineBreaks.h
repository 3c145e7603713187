// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A slot or a setting is one line of its file: a line break inside it would
// shift every later line, so it is written as a blank (CR LF counts as one).
QString JoinedOnOneLine(QString text);

// CR LF and a lone CR become "\n", the one line break the program keeps in texts.
QString WithNewlineBreaks(QString text);
