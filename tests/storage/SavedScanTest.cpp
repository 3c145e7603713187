// SPDX-License-Identifier: GPL-3.0-or-later
// The folder's reading kept from one run to the next: taken again only
// while the folder's entries are those it was saved with, links stat'ed at
// each load, a change in place the one thing it cannot see.
#include "storage/SavedScan.h"
#include "Days.h"
#include "ScratchFolder.h"

#include "storage/DayFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

namespace
{

struct SavedScanBench {
    SavedScanBench()
    {
        folder.write("2024136.tx2", "Dentiste\r\n");
        folder.write("2024136.tx1", "Notes\r\n");
        folder.write("2024137.tx2", "Courses\r\n");
        folder.write("2024137.sync-conflict-20240515-091000-QZ76VMQ.tx2", "x\r\n");
    }
    // Reads the folder and saves the reading, as at a close.
    void save()
    {
        const std::optional<FolderTimes> times = SettledTimesOfFolder(folder.path());
        ASSERT_TRUE(times);
        const FolderScan scan = ScanFolder(folder.path());
        ASSERT_EQ(scan.times, *times);
        ASSERT_TRUE(SaveScan(path, folder.path(), scan, *times, 1234));
    }
    std::optional<SavedScan> load() const { return LoadSavedScan(path, folder.path()); }

    ScratchFolder folder;
    QTemporaryDir cache;
    QString path = SavedScanPath(folder.path(), cache.path());
};

// rename(), which QFile's refuses, over a name taken.
bool RenameOver(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

qint64 VersionIn(const FolderScan& scan, Day day, bool isMemo)
{
    const auto file =
        std::find_if(scan.pageFiles.cbegin(), scan.pageFiles.cend(), [&](const PageFileSeen& seen) {
            return seen.day == day && seen.isMemo == isMemo;
        });
    return file == scan.pageFiles.cend() ? 0 : file->version;
}

TEST(SavedScan, TakenBackAsTheReadingItWasWhileNothingCameOrWent)
{
    SavedScanBench bench;
    bench.save();
    const std::optional<SavedScan> saved = bench.load();
    ASSERT_TRUE(saved);
    const FolderScan now = ScanFolder(bench.folder.path());
    EXPECT_EQ(saved->fullReadingSeconds, 1234);
    EXPECT_TRUE(saved->scan.read);
    EXPECT_EQ(saved->scan.conflictCopies, now.conflictCopies);
    EXPECT_EQ(saved->scan.leftoverTemporaries, now.leftoverTemporaries);
    ASSERT_EQ(saved->scan.pageFiles.size(), 3);
    for (const PageFileSeen& file : now.pageFiles)
        EXPECT_EQ(VersionIn(saved->scan, file.day, file.isMemo), file.version);
    // Kept in the cache, never in the folder.
    EXPECT_TRUE(bench.path.startsWith(bench.cache.path()));
    EXPECT_EQ(bench.folder.files().filter("scan").size(), 0);
}

// Every change of the folder's entries makes the saved reading stale.
TEST(SavedScan, AnyEntryThatComesGoesOrIsRenamedSetsItAside)
{
    const struct {
        const char* what;
        std::function<void(ScratchFolder&)> change;
    } cases[] = {
        {"a page renamed into place, as a sync engine brings one",
         [](ScratchFolder& folder) {
             folder.write("2024136.tx2.part", "Autre\r\n");
             ASSERT_TRUE(
                 RenameOver(folder.filePath("2024136.tx2.part"), folder.filePath("2024136.tx2")));
         }},
        {"a new page", [](ScratchFolder& folder) { folder.write("2024140.tx2", "x\r\n"); }},
        {"a page removed",
         [](ScratchFolder& folder) { ASSERT_TRUE(QFile::remove(folder.filePath("2024137.tx2"))); }},
        {"a conflict copy gone",
         [](ScratchFolder& folder) {
             ASSERT_TRUE(QFile::remove(
                 folder.filePath("2024137.sync-conflict-20240515-091000-QZ76VMQ.tx2")));
         }},
        {"the folder's permissions",
         [](ScratchFolder& folder) {
             ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0750), 0);
         }},
        {"the folder replaced by another of the same name",
         [](ScratchFolder& folder) {
             const QString path = folder.path();
             ASSERT_TRUE(QDir().rename(path, path + ".old"));
             ASSERT_TRUE(QDir().mkpath(path));
             for (const QString& name : QDir(path + ".old").entryList(QDir::Files))
                 ASSERT_TRUE(QFile::copy(path + ".old/" + name, path + "/" + name));
             QDir(path + ".old").removeRecursively();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SavedScanBench bench;
        bench.save();
        c.change(bench.folder);
        EXPECT_FALSE(bench.load());
    }
}

// A page changed in place (written over, not renamed) leaves the folder's
// times alone: the saved reading still holds its old version. This is the
// change that waits for the next full reading.
TEST(SavedScan, AChangeInPlaceIsTheOneItCannotSee)
{
    SavedScanBench bench;
    bench.save();
    const qint64 before = FileVersion(bench.folder.filePath("2024136.tx2"));
    QFile file(bench.folder.filePath("2024136.tx2"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
    file.write("Dentiste à 18h\r\n");
    file.close();
    ASSERT_NE(FileVersion(bench.folder.filePath("2024136.tx2")), before);
    const std::optional<SavedScan> saved = bench.load();
    ASSERT_TRUE(saved);
    EXPECT_EQ(VersionIn(saved->scan, DayAt(2024, 5, 15), false), before);
}

// A page kept as a link: its target changes without the folder knowing, so
// it is stat'ed at each load.
TEST(SavedScan, APageKeptAsALinkIsAlwaysLookedAt)
{
    SavedScanBench bench;
    QTemporaryDir elsewhere;
    const QString target = QDir(elsewhere.path()).filePath("notes.tx1");
    ASSERT_TRUE(WriteFile(target, "Notes\r\n"));
    ASSERT_TRUE(QFile::link(target, bench.folder.filePath("2024138.tx1")));
    bench.save();
    const Day day = DayAt(2024, 5, 17);
    ASSERT_EQ(VersionIn(bench.load()->scan, day, true), FileVersion(target));

    ASSERT_TRUE(WriteFile(target + ".new", "Autres notes\r\n"));
    ASSERT_TRUE(RenameOver(target + ".new", target));
    std::optional<SavedScan> saved = bench.load();
    ASSERT_TRUE(saved);
    EXPECT_EQ(VersionIn(saved->scan, day, true), FileVersion(target));

    // A target gone: no page there any more.
    ASSERT_TRUE(QFile::remove(target));
    saved = bench.load();
    ASSERT_TRUE(saved);
    EXPECT_EQ(VersionIn(saved->scan, day, true), 0);
    EXPECT_EQ(saved->scan.pageFiles.size(), 3);
}

TEST(SavedScan, AFileDamagedMissingOrOfAnotherFolderIsNotTaken)
{
    SavedScanBench bench;
    EXPECT_FALSE(bench.load());
    bench.save();
    QByteArray bytes = FileBytes(bench.path);
    ScratchFolder other;
    EXPECT_FALSE(LoadSavedScan(bench.path, other.path()));
    // Cut short, as by a full disk.
    ASSERT_TRUE(WriteFile(bench.path, bytes.left(bytes.size() - 5)));
    EXPECT_FALSE(bench.load());
    ASSERT_TRUE(WriteFile(bench.path, "rien"));
    EXPECT_FALSE(bench.load());
    // A cache inside the diary is none.
    EXPECT_TRUE(SavedScanPath(bench.folder.path(), bench.folder.filePath("cache")).isEmpty());
}

// A folder whose times are ahead of the clock (a clock set back, or faked as
// in the end-to-end tests) cannot be told settled: nothing is saved, and
// nothing waits for the clock to catch up.
TEST(SavedScan, AFolderAheadOfTheClockIsNeverSettled)
{
    ScratchFolder folder;
    timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(folder.path()).constData(), times, 0), 0);
    EXPECT_FALSE(SettledTimesOfFolder(folder.path()));
}

// What the watch saw change since the reading is read again one name at a
// time, as a whole reading would find it.
TEST(SavedScan, EntriesReadAgainAreAsAWholeReadingFindsThem)
{
    SavedScanBench bench;
    FolderScan scan = ScanFolder(bench.folder.path());
    const QString copy = "2024137.sync-conflict-20240515-091000-QZ76VMQ.tx2";
    const QString newCopy = "2024136.sync-conflict-20240516-091000-QZ76VMQ.tx1";
    bench.folder.write("2024136.tx2", "Changé en place\r\n");
    ASSERT_TRUE(QFile::remove(bench.folder.filePath("2024137.tx2")));
    ASSERT_TRUE(QFile::remove(bench.folder.filePath(copy)));
    bench.folder.write("2024141.tx1", "Nouvelle\r\n");
    bench.folder.write(newCopy, "x\r\n");
    bench.folder.write("liste.txt", "x\r\n");
    RereadEntries(
        scan, bench.folder.path(),
        {"2024136.tx2", "2024137.tx2", copy, "2024141.tx1", newCopy, "liste.txt", "2024150.tx2"});
    const FolderScan whole = ScanFolder(bench.folder.path());
    EXPECT_EQ(scan.conflictCopies, whole.conflictCopies);
    EXPECT_EQ(scan.leftoverTemporaries, whole.leftoverTemporaries);
    ASSERT_EQ(scan.pageFiles.size(), whole.pageFiles.size());
    for (const PageFileSeen& file : whole.pageFiles)
        EXPECT_EQ(VersionIn(scan, file.day, file.isMemo), file.version);
}

} // namespace
