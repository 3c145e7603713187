// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/SharpPicture.h"

#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cmath>

QImage LayoutPicture(const QString& path)
{
    // Read as the XPM it is, by Qt's own reader: a reader left to find the
    // format first asks every image-format plugin (and loads it, with its
    // library) whether it reads the file.
    QImageReader reader(path, "xpm");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QPixmap SharpPicture(const QString& path, qreal devicePixelRatio)
{
    const QImage picture = LayoutPicture(path);
    // Whole multiples only: a fraction would make some pixels wider than others.
    const int factor = std::max(1, int(std::ceil(devicePixelRatio - 0.01)));
    if (picture.isNull() || factor == 1)
        return QPixmap::fromImage(picture);
    QPixmap sharp = QPixmap::fromImage(
        picture.scaled(picture.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    sharp.setDevicePixelRatio(factor);
    return sharp;
}
