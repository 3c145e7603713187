// SPDX-License-Identifier: GPL-3.0-or-later
// GoogleTest inside a QApplication, so that widget tests can create windows.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // Run by hand, outside CTest's environment: a page a test erases goes to
    // a trash of the run's own, never the user's.
    QTemporaryDir dataHome;
    if (qgetenv("XDG_DATA_HOME").isEmpty())
        qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
