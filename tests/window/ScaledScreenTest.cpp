// SPDX-License-Identifier: GPL-3.0-or-later
// The window on a screen of 1400 x 900 pixels at a scale of 200 %: 700 x 450
// points, where the place stored at 100 % would leave the bottom row and the
// arrows off the screen.
#include "WindowFixture.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryFile>

namespace
{

TEST(ScaledScreen, TheStoredPlaceKeepsTheWholeFrameOnTheScreen)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(screen.size(), QSize(700, 450));
    const struct {
        const char* name;
        const char* left;
        const char* top;
    } rows[] = {
        {"the place of a first start", "150", "150"},
        {"the bottom right corner of a larger screen", "1400", "900"},
        {"above and left of the screen", "-40", "-10"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestWindow bench(MomentAt(2024, 5, 15, 10, 12));
        bench.folder.write("quotidor.ini", QByteArray("Quotidedor\r\n7112127\r\n0\r\n") + row.left +
                                               "\r\n" + row.top + "\r\n");
        bench.form.show();
        QCoreApplication::processEvents();
        const QRect frame = bench.form.frameGeometry();
        EXPECT_TRUE(screen.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        EXPECT_GT(frame.height(), bench.form.geometry().height()) << "the frame is counted";
        const QWidget* forward = bench.form.findChild<QWidget*>("Image1");
        ASSERT_NE(forward, nullptr);
        const QRect arrow(forward->mapToGlobal(QPoint(0, 0)), forward->size());
        EXPECT_TRUE(screen.contains(arrow));
    }
}

TEST(ScaledScreen, APlaceWhollyOnTheScreenIsKept)
{
    TestWindow bench(MomentAt(2024, 5, 15, 10, 12));
    bench.folder.write("quotidor.ini", "Quotidedor\r\n7112127\r\n0\r\n20\r\n10\r\n");
    bench.form.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(bench.form.frameGeometry().topLeft(), QPoint(20, 10));
}

} // namespace

// The offscreen platform with one screen of 1400 x 900 pixels at a device
// pixel ratio of 2 (as an X server at 192 dots per inch gives it), and the
// frame margins it gives every window.
int main(int argc, char** argv)
{
    QTemporaryFile config;
    if (!config.open())
        return 2;
    config.write(R"({"windowFrameMargins": true, "screens": [{"name": "scaled", "x": 0, "y": 0,
        "width": 1400, "height": 900, "logicalDpi": 192, "logicalBaseDpi": 96}]})");
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
