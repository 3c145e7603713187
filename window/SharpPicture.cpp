// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/SharpPicture.h"

#include <QImage>
#include <algorithm>
#include <cmath>

QPixmap SharpPicture(const QString& path, qreal devicePixelRatio)
{
    const QImage picture(path);
    // Whole multiples only: a fraction would make some pixels wider than others.
    const int factor = std::max(1, int(std::ceil(devicePixelRatio - 0.01)));
    if (picture.isNull() || factor == 1)
        return QPixmap::fromImage(picture);
    QPixmap sharp = QPixmap::fromImage(
        picture.scaled(picture.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    sharp.setDevicePixelRatio(factor);
    return sharp;
}
