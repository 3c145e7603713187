// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

// Where the window may go on the screens there are today.

// The place for a window frame stored as `frame`: where it was when enough of
// its title bar lies on one of the screens' available areas for the user to
// grab it; otherwise moved, as little as it takes, wholly into the screen
// nearest to it (its top-left corner on that screen when it is larger).
// Without screens the place is kept.
QPoint VisibleFramePosition(const QRect& frame, const QList<QRect>& availableAreas);

// Whether a window on this Qt platform can read and set its own position.
// Wayland keeps it from the program: there a window stands at (0, 0) or any
// made-up place, which must never be stored.
bool PlatformKnowsWindowPositions(const QString& platformName);
