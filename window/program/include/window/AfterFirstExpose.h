// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QWindow;

// Runs the task once, in the event loop, after the window's first expose and
// so after its first paint (soon, when the window is on screen already):
// work that the first page does not need is kept off the way to the window
// on screen. Errors go to the error guard.
void RunAfterFirstExpose(QWindow* window, std::function<void()> task);
