// SPDX-License-Identifier: GPL-3.0-or-later
// The folder's watch: what it says of the entries that come and go, read
// once, and read again when it may have missed changes.
#include "window/DiskWatch.h"
#include "Days.h"
#include "QtPrinters.h"
#include "ScratchFolder.h"

#include "runtime/DateTime.h"
#include "storage/SavedScan.h"

#include <QDateTime>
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

namespace
{

// A watch keeping its reading in a cache, whose folder readings are counted.
struct SavedScanWatch {
    explicit SavedScanWatch(const QString& scanPath, int fullReadingDelayMs = 0)
        : watch([this](const QString& folder, std::stop_token stop) {
              ++readings;
              return ScanFolder(folder, stop);
          })
    {
        watch.keepScanIn(scanPath);
        watch.setFullReadingDelay(fullReadingDelayMs);
        watch.watch({"2024136.tx2", "2024136.tx1"});
        watch.start();
    }
    std::atomic<int> readings = 0;
    DiskWatch watch;
    QSignalSpy read{&watch, &DiskWatch::folderRead};
};

qint64 VersionIn(const FolderScan& scan, Day day, bool isMemo)
{
    for (const PageFileSeen& file : scan.pageFiles) {
        if (file.day == day && file.isMemo == isMemo)
            return file.version;
    }
    return 0;
}

} // namespace

// A start takes the reading saved at the last close, without reading the
// folder, and what changed while the watch ran is in it.
TEST(DiskWatch, AStartTakesTheReadingSavedAtTheLastClose)
{
    ScratchFolder folder;
    QTemporaryDir cache;
    const QString path = SavedScanPath(folder.path(), cache.path());
    folder.write("2024136.tx2", "Dentiste\r\n");
    folder.write("2024137.tx2", "Courses\r\n");
    {
        SavedScanWatch first(path);
        ASSERT_TRUE(first.read.wait(5000));
        EXPECT_EQ(first.readings, 1);
        // Changes seen by the watch while it runs: in place, by a rename, a
        // page gone.
        QFile inPlace(folder.filePath("2024137.tx2"));
        ASSERT_TRUE(inPlace.open(QIODevice::WriteOnly | QIODevice::Append));
        inPlace.write("Pain\r\n");
        inPlace.close();
        folder.write("2024140.tx1.part", "Notes\r\n");
        ASSERT_TRUE(
            QFile::rename(folder.filePath("2024140.tx1.part"), folder.filePath("2024140.tx1")));
        ASSERT_TRUE(QFile::remove(folder.filePath("2024136.tx2")));
        first.watch.saveScan();
    }
    const FolderScan now = ScanFolder(folder.path());
    SavedScanWatch second(path, 60000);
    ASSERT_TRUE(second.read.wait(5000));
    EXPECT_EQ(second.readings, 0);
    const auto scan = second.read.last()[0].value<FolderScan>();
    ASSERT_EQ(scan.pageFiles.size(), now.pageFiles.size());
    for (const PageFileSeen& file : now.pageFiles)
        EXPECT_EQ(VersionIn(scan, file.day, file.isMemo), file.version);
}

// A page changed in place while no program ran leaves the folder's times
// alone: the start takes the saved reading, and the full reading that
// follows (once a day, or at once when the clock was set back since the
// last) finds the change.
TEST(DiskWatch, AChangeInPlaceWhileClosedIsFoundByTheDailyReading)
{
    const struct {
        const char* name;
        qint64 lastFullReading; // seconds since 1970
    } rows[] = {
        {"the last full reading more than a day ago", 0},
        {"the clock set back a year since the last", QDateTime::currentSecsSinceEpoch() + 31536000},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchFolder folder;
        QTemporaryDir cache;
        const QString path = SavedScanPath(folder.path(), cache.path());
        folder.write("2024137.tx2", "Courses\r\n");
        const std::optional<FolderTimes> times = SettledTimesOfFolder(folder.path());
        ASSERT_TRUE(times);
        ASSERT_TRUE(
            SaveScan(path, folder.path(), ScanFolder(folder.path()), *times, row.lastFullReading));
        QFile inPlace(folder.filePath("2024137.tx2"));
        ASSERT_TRUE(inPlace.open(QIODevice::WriteOnly | QIODevice::Append));
        inPlace.write("Pain\r\n");
        inPlace.close();
        const qint64 changed = FileVersion(folder.filePath("2024137.tx2"));

        SavedScanWatch watch(path);
        ASSERT_TRUE(watch.read.wait(5000));
        EXPECT_NE(VersionIn(watch.read.last()[0].value<FolderScan>(), DayAt(2024, 5, 16), false),
                  changed);
        ASSERT_TRUE(watch.read.wait(5000));
        EXPECT_EQ(watch.readings, 1);
        EXPECT_EQ(VersionIn(watch.read.last()[0].value<FolderScan>(), DayAt(2024, 5, 16), false),
                  changed);
        // Saved now with the moment of that reading: the next start reads no more.
        watch.watch.saveScan();
        SavedScanWatch next(path);
        ASSERT_TRUE(next.read.wait(5000));
        QTest::qWait(200);
        EXPECT_EQ(next.readings, 0);
        EXPECT_EQ(next.read.size(), 1);
    }
}

// A watch set again (the folder gone and back, lost events) may have missed
// changes: it reads the folder, whatever was saved.
TEST(DiskWatch, AWatchSetAgainReadsTheFolderThoughAReadingIsSaved)
{
    ScratchFolder folder;
    QTemporaryDir cache;
    const QString path = SavedScanPath(folder.path(), cache.path());
    folder.write("2024137.tx2", "Courses\r\n");
    {
        SavedScanWatch first(path);
        ASSERT_TRUE(first.read.wait(5000));
        first.watch.saveScan();
    }
    SavedScanWatch watch(path, 60000);
    QSignalSpy lost(&watch.watch, &DiskWatch::lostTrack);
    ASSERT_TRUE(watch.read.wait(5000));
    EXPECT_EQ(watch.readings, 0);
    const QString copy = "2024137.sync-conflict-20240515-091000-QZ76VMQ.tx2";
    const QString where = folder.path();
    ASSERT_TRUE(QDir(where).removeRecursively());
    QTest::qWait(300);
    ASSERT_TRUE(QDir().mkpath(where));
    ASSERT_TRUE(QDir::setCurrent(where));
    folder.write(copy, "x\r\n");
    watch.watch.watch({"2024136.tx2", "2024136.tx1"});
    ASSERT_TRUE(watch.read.wait(5000));
    EXPECT_EQ(lost.size(), 1);
    EXPECT_EQ(watch.readings, 1);
    EXPECT_EQ(watch.read.last()[0].value<FolderScan>().conflictCopies.value("2024137"),
              QStringList{copy});
}
