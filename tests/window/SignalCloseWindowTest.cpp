// SPDX-License-Identifier: GPL-3.0-or-later
// A termination signal that comes while the window is already closing, inside
// the program's event loop.
#include "WindowFixture.h"
#include "window/SignalClose.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

namespace
{

TEST(SignalClose, UnderTheBoxOfACloseThatFailsKeepsTheProgramRunning)
{
    TestWindow bench(MomentAt(2024, 5, 15, 7, 50));
    // The close's question raises SIGTERM and stays open until the signal
    // has been handled, as a box the user has not answered yet; then the
    // user chooses to stay.
    bool signalled = false;
    bench.boxes.answerConfirm(false);
    bench.boxes.whileOpen = [&](const ScriptedBoxes::Asked& box) {
        if (box.kind != "Confirm" || signalled)
            return;
        signalled = true;
        ::raise(SIGTERM);
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    };
    CloseOnTerminationSignals(bench.form);
    bench.form.show();
    // A folder in the place of the page's slot file: the close cannot save it.
    ASSERT_TRUE(QDir(bench.folder.path()).mkdir("2024136.tx2"));
    bench.form.slotColumn().slotEdit(1)->setText("À garder");

    QTimer::singleShot(0, &bench.form, [&] { bench.form.close(); });
    constexpr int StillRunning = 2;
    QTimer::singleShot(2000, &bench.form, [] { QCoreApplication::exit(StillRunning); });
    EXPECT_EQ(QCoreApplication::exec(), StillRunning);

    EXPECT_TRUE(signalled);
    EXPECT_TRUE(bench.form.isVisible());
    EXPECT_EQ(bench.form.slotColumn().slotEdit(1)->text(), "À garder");
    EXPECT_EQ(bench.boxes.confirms().size(), 1);
    EXPECT_EQ(bench.boxes.errors(), QStringList());

    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, SIG_DFL);
}

} // namespace
