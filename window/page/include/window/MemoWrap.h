// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>
#include <QtGlobal>

class QPlainTextEdit;

// Qt 6.4 wraps at word boundaries in a time that grows with the square of the
// longest run of characters with no break opportunity (100 000 characters
// take seconds, a line of megabytes never ends), and wraps anywhere in a time
// that grows with the length. The memo wraps at word boundaries, and wraps
// anywhere only while its text holds a run longer than this: up to 4096
// characters a run still lays out within a few milliseconds at each
// keystroke, and no word, not even a long web address, comes near it.
inline constexpr qsizetype MemoWordWrapLongestRun = 4096;

// True when the text holds more than MemoWordWrapLongestRun characters in a
// row none of which is a blank, a tab or a line break. Other characters
// count as part of a run even where Qt may break a line at them: wrapping
// anywhere costs nothing but looks, and a no-break space, for one, gives no
// break at all.
bool HasLongUnbrokenRun(QStringView text);

void SetMemoWrapsAnywhere(QPlainTextEdit* memo, bool anywhere);

// Keeps the wrap mode fit while the memo is edited. An edit is looked at
// with the characters around it, never the whole text: it switches to
// wrapping anywhere as soon as it makes a long run, by a paste or a
// keystroke, before the run is laid out. Only a large removal (a cut, an
// undone paste) looks at the whole text again, to go back to word wrap.
void FollowMemoEdits(QPlainTextEdit* memo);
