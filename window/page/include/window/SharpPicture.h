// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

// A picture of the layout (a resource path, XPM), as it is drawn.
QImage LayoutPicture(const QString& path);

// A picture of the layout (16-colour pixel art) for a screen of the given
// device pixel ratio: each pixel repeated, never smoothed, so that at a scale
// of 2 the arrows and the icon stay as sharp as at 1 and keep their size in
// the layout.
QPixmap SharpPicture(const QString& path, qreal devicePixelRatio);
