// SPDX-License-Identifier: GPL-3.0-or-later
// The folder's watch: what it says of the entries that come and go, read
// once, and read again when it may have missed changes.
#include "window/DiskWatch.h"
#include "Days.h"
#include "QtPrinters.h"
#include "ScratchFolder.h"

#include "runtime/DateTime.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <pthread.h>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{

struct WatchBench {
    // readFolder: how the folder is read, when not as the program reads it.
    explicit WatchBench(DiskWatch::FolderReader readFolder = ScanFolder)
        : watch(std::move(readFolder))
    {
        watch.watch({"2024136.tx2", "2024136.tx1", "quotidor.ini"});
        watch.start();
    }
    // Lets the watch read its events, and the burst of changes settle.
    void settle() { QTest::qWait(500); }
    // A file written beside and renamed into place, as sync engines do.
    void arrive(const QString& name, const QByteArray& bytes)
    {
        folder.write(name + ".part", bytes);
        ASSERT_TRUE(QFile::rename(folder.filePath(name + ".part"), folder.filePath(name)));
    }

    ScratchFolder folder;
    DiskWatch watch;
    QSignalSpy read{&watch, &DiskWatch::folderRead};
    QSignalSpy changed{&watch, &DiskWatch::changed};
    QSignalSpy pages{&watch, &DiskWatch::pageFileChanged};
    QSignalSpy lost{&watch, &DiskWatch::lostTrack};
    QSignalSpy came{&watch, &DiskWatch::conflictCopyCame};
    QSignalSpy went{&watch, &DiskWatch::conflictCopyWent};
};

TEST(DiskWatch, NamesTheEntriesThatMatterAndOnlyThose)
{
    WatchBench bench;
    ASSERT_TRUE(bench.read.wait(5000));
    bench.settle();
    bench.changed.clear();

    // Temporaries of saves, Syncthing's own, other files: nothing.
    bench.folder.write(".syncthing.2024136.tx2.quotidor-a1B2c3.tmp", "x");
    bench.folder.write(".syncthing.2024137.tx2.tmp", "x");
    bench.folder.write("liste.txt", "x");
    ASSERT_TRUE(QDir(bench.folder.path()).mkdir("2024140.sync-conflict-20240515-091000-A.tx2"));
    bench.settle();
    EXPECT_EQ(bench.changed.size(), 0);
    EXPECT_EQ(bench.pages.size() + bench.came.size(), 0);

    // Another day's page: named, and one change once the burst is over.
    bench.arrive("2024137.tx1", "Notes\r\n");
    bench.settle();
    ASSERT_EQ(bench.pages.size(), 1);
    EXPECT_EQ(bench.pages[0][0].value<Day>(), DayAt(2024, 5, 16));
    EXPECT_EQ(bench.changed.size(), 1);

    // A conflict copy that comes and goes.
    const QString copy = "2024137.sync-conflict-20240515-091000-QZ76VMQ.tx2";
    bench.folder.write(copy, "x\r\n");
    ASSERT_TRUE(QFile::remove(bench.folder.filePath(copy)));
    bench.settle();
    ASSERT_EQ(bench.came.size(), 1);
    EXPECT_EQ(bench.came[0][0].toString(), copy);
    ASSERT_EQ(bench.went.size(), 1);
    EXPECT_EQ(bench.went[0][0].toString(), copy);

    // The folder was read once, and nothing was missed.
    EXPECT_EQ(bench.read.size(), 1);
    EXPECT_EQ(bench.lost.size(), 0);
}

// Syncthing replaces a page by removing it, then renaming its temporary into
// place. The page is named once the burst is over, when it is back: named
// at its removal, the day would be read as a page emptied.
TEST(DiskWatch, APageRemovedAndPutBackInOneBurstIsNamedOnceItIsBack)
{
    WatchBench bench;
    bench.folder.write("2024137.tx2", "Dentiste\r\n");
    ASSERT_TRUE(bench.read.wait(5000));
    bench.settle();
    bench.pages.clear();
    std::vector<bool> presentWhenNamed;
    QObject::connect(&bench.watch, &DiskWatch::pageFileChanged, [&](Day) {
        presentWhenNamed.push_back(QFile::exists(bench.folder.filePath("2024137.tx2")));
    });

    bench.folder.write(".syncthing.2024137.tx2.tmp", "Dentiste\r\nRéunion\r\n");
    ASSERT_TRUE(QFile::remove(bench.folder.filePath("2024137.tx2")));
    QTest::qWait(60);
    ASSERT_TRUE(QFile::rename(bench.folder.filePath(".syncthing.2024137.tx2.tmp"),
                              bench.folder.filePath("2024137.tx2")));
    bench.settle();
    ASSERT_EQ(bench.pages.size(), 1);
    EXPECT_EQ(bench.pages[0][0].value<Day>(), DayAt(2024, 5, 16));
    EXPECT_EQ(presentWhenNamed, std::vector<bool>{true});
}

// A watched name that is a folder (or links to one) is watched as a file:
// the names of its entries are none of the working folder's.
TEST(DiskWatch, TheEntriesOfAWatchedFolderAreNotTakenForTheWorkingFolders)
{
    QTemporaryDir elsewhere;
    WatchBench bench;
    ASSERT_TRUE(QFile::link(elsewhere.path(), bench.folder.filePath("quotidor.ini")));
    bench.watch.watch({"2024136.tx2", "2024136.tx1", "quotidor.ini"});
    ASSERT_TRUE(bench.read.wait(5000));
    bench.settle();

    ASSERT_TRUE(WriteFile(QDir(elsewhere.path()).filePath("2024137.tx2"), "x\r\n"));
    ASSERT_TRUE(WriteFile(
        QDir(elsewhere.path()).filePath("2024137.sync-conflict-20240515-091000-QZ76VMQ.tx2"),
        "x\r\n"));
    bench.settle();
    EXPECT_EQ(bench.pages.size(), 0);
    EXPECT_EQ(bench.came.size(), 0);
}

// More changes at once than the system keeps for the watch: the folder is
// read again, and what it holds is told; every watch is set again, so that
// a watched file replaced while its events were lost is still followed.
TEST(DiskWatch, ChangesTooManyToFollowMakeItReadTheFolderAgain)
{
    QFile limitFile("/proc/sys/fs/inotify/max_queued_events");
    ASSERT_TRUE(limitFile.open(QIODevice::ReadOnly));
    const int limit = limitFile.readAll().trimmed().toInt();
    if (limit <= 0 || limit > 100000)
        GTEST_SKIP() << "the system keeps " << limit << " events";
    // The settings are a link to a file kept elsewhere, which only the
    // file's own watch follows.
    QTemporaryDir elsewhere;
    const QString settings = QDir(elsewhere.path()).filePath("quotidor.ini");
    ASSERT_TRUE(WriteFile(settings, "titre=Agenda\r\n"));
    WatchBench bench;
    ASSERT_TRUE(QFile::link(settings, bench.folder.filePath("quotidor.ini")));
    bench.watch.watch({"2024136.tx2", "2024136.tx1", "quotidor.ini"});
    ASSERT_TRUE(bench.read.wait(5000));
    const QString copy = "2024136.sync-conflict-20240515-091000-QZ76VMQ.tx2";
    for (int n = 0; n <= limit; ++n)
        bench.folder.write(QString::number(n), {});
    bench.folder.write(copy, "x\r\n");
    ASSERT_TRUE(WriteFile(settings + ".new", "titre=Autre\r\n"));
    ASSERT_TRUE(QFile::remove(settings));
    ASSERT_TRUE(QFile::rename(settings + ".new", settings));
    ASSERT_TRUE(bench.read.wait(10000));
    EXPECT_EQ(bench.lost.size(), 1);
    const auto scan = bench.read.last()[0].value<FolderScan>();
    EXPECT_EQ(scan.conflictCopies.value("2024136"), QStringList{copy});

    bench.settle();
    bench.changed.clear();
    ASSERT_TRUE(WriteFile(settings, "titre=Encore\r\n"));
    bench.settle();
    EXPECT_EQ(bench.changed.size(), 1);
}

// A folder removed and made again under its name is watched again, and
// read: what came while it was gone is not lost.
TEST(DiskWatch, AFolderPutBackIsWatchedAgain)
{
    WatchBench bench;
    ASSERT_TRUE(bench.read.wait(5000));
    const QString path = bench.folder.path();
    ASSERT_TRUE(QDir(path).removeRecursively());
    bench.settle();
    ASSERT_TRUE(QDir().mkpath(path));
    ASSERT_TRUE(QDir::setCurrent(path));
    const QString copy = "2024136.sync-conflict-20240515-091000-QZ76VMQ.tx2";
    bench.folder.write(copy, "x\r\n");
    // The next look (a tick, a change of day) asks for the watch again.
    bench.watch.watch({"2024136.tx2", "2024136.tx1", "quotidor.ini"});
    ASSERT_TRUE(bench.read.wait(5000));
    EXPECT_EQ(bench.lost.size(), 1);
    EXPECT_EQ(bench.read.last()[0].value<FolderScan>().conflictCopies.value("2024136"),
              QStringList{copy});
    bench.arrive("2024136.tx2", "x\r\n");
    bench.settle();
    EXPECT_GE(bench.pages.size(), 1);
}

// A signal that interrupts the window's thread while it waits (a handler
// set without SA_RESTART) loses no change.
TEST(DiskWatch, ASignalWhileWaitingLosesNoChange)
{
    struct sigaction quiet {
    };
    quiet.sa_handler = [](int) {};
    sigemptyset(&quiet.sa_mask);
    struct sigaction previous {
    };
    ASSERT_EQ(::sigaction(SIGUSR1, &quiet, &previous), 0);
    WatchBench bench;
    ASSERT_TRUE(bench.read.wait(5000));
    bench.settle();

    const pthread_t waiting = ::pthread_self();
    std::atomic<bool> done = false;
    std::thread interrupter([&] {
        while (!done) {
            ::pthread_kill(waiting, SIGUSR1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    bench.arrive("2024137.tx1", "Notes\r\n");
    const bool told = bench.pages.wait(5000);
    done = true;
    interrupter.join();
    ::sigaction(SIGUSR1, &previous, nullptr);
    ASSERT_TRUE(told);
    EXPECT_EQ(bench.pages[0][0].value<Day>(), DayAt(2024, 5, 16));
}

// An error of any type while the folder is read on the worker does not end
// the program: the folder stays unread, and the next look reads it.
TEST(DiskWatch, AnUnexpectedErrorWhileReadingTheFolderIsLivedThrough)
{
    std::atomic<int> failures = 1;
    WatchBench bench([&failures](const QString& folder, std::stop_token stop) {
        if (failures-- > 0)
            throw std::runtime_error("lecture impossible");
        return ScanFolder(folder, stop);
    });
    bench.settle();
    EXPECT_EQ(bench.read.size(), 0);
    const QString copy = "2024136.sync-conflict-20240515-091000-QZ76VMQ.tx2";
    bench.folder.write(copy, "x\r\n");
    bench.watch.watch({"2024136.tx2", "2024136.tx1", "quotidor.ini"});
    ASSERT_TRUE(bench.read.wait(5000));
    EXPECT_EQ(bench.read.last()[0].value<FolderScan>().conflictCopies.value("2024136"),
              QStringList{copy});
}

} // namespace
