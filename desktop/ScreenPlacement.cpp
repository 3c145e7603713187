// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/ScreenPlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// How far a point lies from an area: 0 inside it.
double DistanceTo(const QRect& area, QPoint point)
{
    // QRect's right() is left + width - 1, the last column inside. For an area from 0 to 1919 and
    // a point at 2000, the three values are -2000, 0 and 81, so dx is 81.
    const int dx = std::max({area.left() - point.x(), 0, point.x() - area.right()});
    const int dy = std::max({area.top() - point.y(), 0, point.y() - area.bottom()});
    return std::hypot(double(dx), double(dy));
}

qint64 Overlap(const QRect& frame, const QRect& area)
{
    const QRect common = frame & area;
    // Widened before multiplying, so that the area is not worked out in int.
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

const QRect& ScreenOf(const QRect& frame, const QList<QRect>& areas)
{
    // Needs at least one area; VisibleFramePosition returns early on an empty list.
    const QRect* best = &areas.first();
    qint64 bestOverlap = 0;
    double bestDistance = std::numeric_limits<double>::max();
    for (const QRect& area : areas) {
        const qint64 overlap = Overlap(frame, area);
        const double distance = DistanceTo(area, frame.center());
        // Distance counts until some area overlaps the frame; from then on a strictly larger
        // overlap is needed, and a tie keeps the earlier area.
        if (overlap > bestOverlap ||
            (bestOverlap == 0 && overlap == 0 && distance < bestDistance)) {
            best = &area;
            bestOverlap = overlap;
            bestDistance = distance;
        }
    }
    return *best;
}

int ClampAlong(int start, int length, int areaStart, int areaLength)
{
    // Must come first: std::clamp is undefined when its upper bound lies below its lower one.
    if (length >= areaLength)
        return areaStart;
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

} // namespace

QPoint VisibleFramePosition(const QRect& frame, const QList<QRect>& availableAreas)
{
    if (availableAreas.isEmpty())
        return frame.topLeft();
    const QRect& screen = ScreenOf(frame, availableAreas);
    return {ClampAlong(frame.left(), frame.width(), screen.left(), screen.width()),
            ClampAlong(frame.top(), frame.height(), screen.top(), screen.height())};
}

bool PlatformKnowsWindowPositions(const QString& platformName)
{
    // A prefix test, so that "wayland-egl" counts too.
    return !platformName.startsWith(QLatin1String("wayland"));
}
