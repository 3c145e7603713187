// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Colors.h"

#include <QColor>

// Only the three colour bytes count on screen.
inline QColor ToQColor(TColor color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

inline TColor FromQColor(const QColor& color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}
