// SPDX-License-Identifier: GPL-3.0-or-later
// GoogleTest inside a QGuiApplication on the offscreen platform, for the
// libraries that draw without widgets (print/).
#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
