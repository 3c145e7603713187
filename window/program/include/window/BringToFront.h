// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// The window comes out of the task bar when minimised, and in front of the
// others with the keyboard: for a reminder, and for a second start on the
// same folder.
void BringToFront(QWidget& window);
