// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

// Where the window may go on the screens there are today.

// The place for a window frame stored as `frame`, its title bar and borders
// included: moved, as little as it takes, wholly into the available area of
// the screen it is on (the one holding most of it, or the nearest when it is
// on none), its top-left corner on that area when it is larger. At a scale of
// 200 % a place kept from a scale of 100 % would otherwise leave the bottom
// row off the screen. Without screens the place is kept.
QPoint VisibleFramePosition(const QRect& frame, const QList<QRect>& availableAreas);

// Whether a window on this Qt platform can read and set its own position.
// Wayland keeps it from the program: there a window stands at (0, 0) or any
// made-up place, which must never be stored.
bool PlatformKnowsWindowPositions(const QString& platformName);
