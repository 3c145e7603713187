// SPDX-License-Identifier: GPL-3.0-or-later
// The window on the screens there are: a stored place off all of them comes
// back within reach, and the pictures stay sharp on a screen of scale 2.
#include "WindowFixture.h"
#include "window/SharpPicture.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <gtest/gtest.h>

namespace
{

// Each row is a stored left and top, with whether that place is kept. Only 150,150 is; the others
// must be moved, and the last has a top that is no number.
TEST(Screens, AStoredPlaceOffEveryScreenComesBackWithinReach)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* name;
        const char* left;
        const char* top;
        bool kept;
    } rows[] = {
        {"within reach", "150", "150", true},
        {"on a screen unplugged since", "5000", "4000", false},
        {"above the top", "100", "-300", false},
        {"a bad top after a good left", "-3000", "x", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestWindow bench(MomentAt(2024, 5, 15, 10, 12));
        // Written between building the window and showing it, so the place must be read no earlier
        // than that. Left and top are the fourth and fifth lines.
        bench.folder.write("quotidor.ini", QByteArray("Quotidedor\r\n7112127\r\n0\r\n") + row.left +
                                               "\r\n" + row.top + "\r\n");
        bench.form.show();
        const QRect frame = bench.form.frameGeometry();
        if (row.kept) {
            EXPECT_EQ(frame.topLeft(), QPoint(150, 150));
        }
        // A strip of 100 by 24 at the frame's top left corner must lie wholly on the screen; the
        // rest of the window may reach past it.
        EXPECT_TRUE(screen.contains(QRect(frame.topLeft(), QSize(100, 24))))
            << frame.x() << "," << frame.y() << " on " << screen.width() << "x" << screen.height();
    }
}

TEST(Screens, PicturesArePixelsRepeatedOnAScreenOfScale2)
{
    const QPixmap sharp = SharpPicture(":/pictures/day-forward.xpm", 2.0);
    EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
    EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(32, 32)) << "laid out as at 1";
    const QImage original(":/pictures/day-forward.xpm");
    const QImage image = sharp.toImage();
    // Halving the coordinates maps a block of four pixels to one: x 10 and 11 both read column 5
    // of the original. A smoothed enlargement would fail here.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(image.pixel(x, y), original.pixel(x / 2, y / 2)) << x << "," << y;
    EXPECT_EQ(SharpPicture(":/pictures/day-forward.xpm", 1.0).devicePixelRatio(), 1.0);
}

} // namespace
