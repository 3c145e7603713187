// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

class QWidget;

// The window comes out of the task bar when minimised, and in front of the
// others with the keyboard: for a reminder, and for a second start on the
// same folder.
void BringToFront(QWidget& window);

// For a second start: the same with the activation token it was started
// with (empty for none), which a Wayland compositor asks before it gives the
// window the keyboard. done(true) once the window is active, done(false)
// when it is not after a moment: the desktop refused.
void BringToFrontWithToken(QWidget& window, const QString& token, std::function<void(bool)> done);
