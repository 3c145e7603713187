// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

#include <functional>

// SIGTERM, SIGINT, SIGHUP and SIGPIPE close the window as its close button
// does, so that the page and the position are saved before the program ends,
// and a line on the error output says which signal ended it. A close that
// the window refuses (its page could not be saved) keeps the program running
// with the error shown, and the line says so.
void CloseOnTerminationSignals(QWidget& window);

// Holds SIGTERM, SIGINT and SIGHUP back (pending, not lost) in the calling
// thread and in every thread it starts after; CloseOnTerminationSignals, or
// ReleaseTerminationSignals for a start that ends before its window, lets
// them through on the calling thread.
void HoldTerminationSignals();
void ReleaseTerminationSignals();

// The display gone (the X server ended, the session closed): Qt warns and
// ends the program at once, so neither the close nor a destructor would run.
// The warning is the last moment to save: save runs then, once, with errors
// going to the error output (no box can open any more), a line there says
// why the program ends, and it ends, with 0 when save returned true.
void SaveWhenTheDisplayIsLost(std::function<bool()> save);
