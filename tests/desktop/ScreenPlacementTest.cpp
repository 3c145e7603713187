// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/ScreenPlacement.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace
{

// The window's frame: 447 x 417 as it stands with the menu bar and a title bar.
QRect FrameAt(int left, int top)
{
    return {left, top, 447, 417};
}

// Each expected point is the frame's top left after the smallest shift that brings it inside one
// screen. On the laptop alone the furthest place is 1366 - 447 = 919 across and 768 - 417 = 351
// down, so (5000, 4000) comes back to (919, 351), while (2000, 300) keeps its 300.
TEST(ScreenPlacementTest, AFrameWithinReachStaysAndOneOutOfReachComesBack)
{
    const QRect laptop(0, 0, 1366, 768);
    // A second screen to the right, lower, with a panel of 32 px at its top.
    const QRect monitor(1366, 32, 1920, 1048);
    const QList<QRect> twoScreens{laptop, monitor};
    struct Row {
        const char* name;
        QRect frame;
        QList<QRect> screens;
        QPoint expected;
    };
    // A frame across both screens goes to the one that holds more of it: at 1200 it has 166 px on
    // the laptop and 281 on the monitor, at 1000 it has 366 and 81. On a screen smaller than the
    // frame the top left corner wins and the far edges hang over.
    const Row rows[] = {
        {"the default place", FrameAt(150, 150), {laptop}, {150, 150}},
        {"partly off the right edge", FrameAt(1200, 100), {laptop}, {919, 100}},
        {"the place of 100 % on a screen at 200 %",
         FrameAt(150, 150),
         {QRect(0, 0, 700, 450)},
         {150, 33}},
        {"on the second screen", FrameAt(2000, 300), twoScreens, {2000, 300}},
        {"on a second screen now gone", FrameAt(2000, 300), {laptop}, {919, 300}},
        {"far beyond the bottom right", FrameAt(5000, 4000), {laptop}, {919, 351}},
        {"above the top: the title bar out of reach", FrameAt(100, -30), {laptop}, {100, 0}},
        {"left of everything", FrameAt(-2000, 200), twoScreens, {0, 200}},
        {"under the second screen's panel", FrameAt(2000, 10), twoScreens, {2000, 32}},
        {"across both screens, mostly on the second", FrameAt(1200, 100), twoScreens, {1366, 100}},
        {"across both screens, mostly on the first", FrameAt(1000, 100), twoScreens, {919, 100}},
        {"a screen smaller than the window", FrameAt(900, 900), {QRect(0, 0, 400, 300)}, {0, 0}},
        {"no screens known", FrameAt(5000, 4000), {}, {5000, 4000}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(VisibleFramePosition(row.frame, row.screens), row.expected);
    }
}

// Both Wayland names must give false, so a comparison with "wayland" alone would not pass.
TEST(ScreenPlacementTest, OnlyWaylandHidesWindowPositions)
{
    EXPECT_TRUE(PlatformKnowsWindowPositions("xcb"));
    EXPECT_TRUE(PlatformKnowsWindowPositions("offscreen"));
    EXPECT_FALSE(PlatformKnowsWindowPositions("wayland"));
    EXPECT_FALSE(PlatformKnowsWindowPositions("wayland-egl"));
}

} // namespace
