// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/ScreenPlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// The part of the title bar that must stay reachable: as high as a title bar,
// and wide enough to take hold of.
constexpr int TitleBarHeight = 24;
constexpr int GripWidth = 100;

// A frame smaller than the grip needs only its own width and height. A frame 380 wide at x = -300
// shows 80 pixels on an area starting at 0, too few; at x = -280 it shows 100, enough.
bool TitleBarReachable(const QRect& frame, const QRect& area)
{
    const QRect titleBar(frame.left(), frame.top(), frame.width(),
                         std::min(TitleBarHeight, frame.height()));
    const QRect visible = titleBar & area;
    return visible.width() >= std::min(GripWidth, frame.width()) &&
           visible.height() >= titleBar.height();
}

// How far a point lies from an area: 0 inside it.
double DistanceTo(const QRect& area, QPoint point)
{
    // QRect's right() is the last column inside, so for an area of columns 0 to 1919 a point at
    // 2000 is 81 away.
    const int dx = std::max({area.left() - point.x(), 0, point.x() - area.right()});
    const int dy = std::max({area.top() - point.y(), 0, point.y() - area.bottom()});
    return std::hypot(double(dx), double(dy));
}

int ClampAlong(int start, int length, int areaStart, int areaLength)
{
    // Besides aligning an oversized frame, this keeps the upper bound below from falling under the
    // lower one, which std::clamp does not allow. With 1920 columns from 0, a length of 400 at
    // 1800 moves to 1520.
    if (length >= areaLength)
        return areaStart;
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

} // namespace

QPoint VisibleFramePosition(const QRect& frame, const QList<QRect>& availableAreas)
{
    if (availableAreas.isEmpty())
        return frame.topLeft();
    // One area alone must show enough of the bar; parts on two screens are not added up.
    for (const QRect& area : availableAreas) {
        if (TitleBarReachable(frame, area))
            return frame.topLeft();
    }
    const QRect* nearest = &availableAreas.first();
    double nearestDistance = std::numeric_limits<double>::max();
    for (const QRect& area : availableAreas) {
        const double distance = DistanceTo(area, frame.center());
        // On a tie the area earlier in the list is kept.
        if (distance < nearestDistance) {
            nearest = &area;
            nearestDistance = distance;
        }
    }
    return {ClampAlong(frame.left(), frame.width(), nearest->left(), nearest->width()),
            ClampAlong(frame.top(), frame.height(), nearest->top(), nearest->height())};
}

bool PlatformKnowsWindowPositions(const QString& platformName)
{
    // The prefix also covers variants such as "wayland-egl".
    return !platformName.startsWith(QLatin1String("wayland"));
}
