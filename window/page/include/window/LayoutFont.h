// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/WindowLayout.h"

#include <QFont>

// A font of the layout, its size in pixels.
inline QFont ToQFont(const WindowLayout::Font& font)
{
    QFont result(QString::fromUtf8(font.family));
    result.setPixelSize(font.pixelSize);
    result.setBold(font.bold);
    return result;
}
