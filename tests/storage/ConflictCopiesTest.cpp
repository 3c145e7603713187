// SPDX-License-Identifier: GPL-3.0-or-later
#include "Days.h"
#include "QtPrinters.h"
#include "ScratchFolder.h"

#include "runtime/DateTime.h"
#include "runtime/Errors.h"
#include "storage/ConflictCopies.h"
#include "storage/DayFiles.h"
#include "storage/FolderScan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

const LocalMoment Christmas{DayAt(2024, 12, 25),
                            TimeOfDayAt(9, 5) + std::chrono::milliseconds{7'400}};

TEST(ConflictCopyName, NamedAsSyncthingNamesItsOwn)
{
    EXPECT_EQ(ConflictCopyName("2024136.tx1", Christmas, "quotidor"),
              "2024136.sync-conflict-20241225-090507-quotidor.tx1");
    EXPECT_EQ(ConflictCopyName("20241.tx2", MomentAt(2025, 1, 2), "quotidor-2"),
              "20241.sync-conflict-20250102-000000-quotidor-2.tx2");
}

// The outside version is moved aside whole, and a second copy in the same
// second never replaces the first.
TEST(KeepAsConflictCopy, MovesTheFileAsideAndNeverOverAnotherCopy)
{
    ScratchFolder folder;
    folder.write("2024136.tx1", "first\r\n");
    EXPECT_EQ(KeepAsConflictCopy("2024136.tx1", Christmas),
              "2024136.sync-conflict-20241225-090507-quotidor.tx1");
    folder.write("2024136.tx1", "second\r\n");
    EXPECT_EQ(KeepAsConflictCopy("2024136.tx1", Christmas),
              "2024136.sync-conflict-20241225-090507-quotidor-2.tx1");
    EXPECT_EQ(folder.read("2024136.sync-conflict-20241225-090507-quotidor.tx1"), "first\r\n");
    EXPECT_EQ(folder.read("2024136.sync-conflict-20241225-090507-quotidor-2.tx1"), "second\r\n");
    EXPECT_FALSE(QFile::exists("2024136.tx1"));
    EXPECT_THROW(KeepAsConflictCopy("2024136.tx1", Christmas), EInOutError);
}

// The notes of 15 May 2024 kept outside the folder, through a link.
class LinkedPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteFile(target, "other machine\r\n"));
        ASSERT_TRUE(QFile::link(target, folder.filePath("2024136.tx1")));
    }

    ScratchFolder folder;
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("page.tx1");
};

// A page kept elsewhere through a link: the link stays a link to the same
// file, the other version is copied beside it, and the save that follows
// goes into the file the link leads to.
TEST_F(LinkedPage, LeavesTheLinkInPlaceAndCopiesWhatItLeadsTo)
{

    const QString copy = KeepAsConflictCopy("2024136.tx1", Christmas);
    EXPECT_EQ(copy, "2024136.sync-conflict-20241225-090507-quotidor.tx1");
    EXPECT_FALSE(QFileInfo(folder.filePath(copy)).isSymLink());
    EXPECT_EQ(folder.read(copy), "other machine\r\n");
    EXPECT_EQ(QFileInfo(folder.filePath("2024136.tx1")).symLinkTarget(), target);

    WriteMemoFile("2024136.tx1", "mine");
    EXPECT_EQ(QFileInfo(folder.filePath("2024136.tx1")).symLinkTarget(), target);
    EXPECT_EQ(FileBytes(target), "mine\r\n");
    EXPECT_EQ(folder.read(copy), "other machine\r\n");
    EXPECT_EQ(FolderEntries(elsewhere.path()), QStringList{"page.tx1"});
}

// The copy's name is claimed by creating it: neither a file by that name nor
// a link there (which would lead the bytes somewhere else) is written.
TEST_F(LinkedPage, TheCopyNeverWritesOverWhatHasItsName)
{
    folder.write("2024136.sync-conflict-20241225-090507-quotidor.tx1", "kept before\r\n");
    const QString nowhere = elsewhere.filePath("nowhere");
    ASSERT_TRUE(QFile::link(
        nowhere, folder.filePath("2024136.sync-conflict-20241225-090507-quotidor-2.tx1")));

    EXPECT_EQ(KeepAsConflictCopy("2024136.tx1", Christmas),
              "2024136.sync-conflict-20241225-090507-quotidor-3.tx1");
    EXPECT_EQ(folder.read("2024136.sync-conflict-20241225-090507-quotidor.tx1"), "kept before\r\n");
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    EXPECT_EQ(folder.read("2024136.sync-conflict-20241225-090507-quotidor-3.tx1"),
              "other machine\r\n");
}

// The reason of a failure is the French one, whichever way the copy is kept:
// a link that leads nowhere is named as a reading of the page names it.
TEST(KeepAsConflictCopy, SaysWhyItCannotInFrench)
{
    ScratchFolder folder;
    ASSERT_TRUE(QFile::link(folder.filePath("gone.tx1"), folder.filePath("2024137.tx1")));
    const std::pair<const char*, QString> rows[] = {
        {"2024136.tx1", QStringLiteral("aucun fichier ou dossier de ce nom")},
        {"2024137.tx1", QStringLiteral("c'est un lien symbolique vers « %1 », qui n'existe pas")
                            .arg(folder.filePath("gone.tx1"))},
    };
    for (const auto& [name, reason] : rows) {
        try {
            KeepAsConflictCopy(QString::fromLatin1(name), Christmas);
            ADD_FAILURE() << name << " kept";
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.message(),
                      QStringLiteral("Impossible de garder une copie du fichier « %1 » : %2")
                          .arg(QString::fromLatin1(name), reason));
        }
    }
    EXPECT_EQ(folder.entries(), QStringList{"2024137.tx1"});
}

TEST(ConflictCopiesOf, FindsTheCopiesOfOneDayWhoeverMadeThem)
{
    ScratchFolder folder;
    const QStringList copies = {
        "2024136.sync-conflict-20241225-090507-QZ76VMQ.tx2",
        "2024136.sync-conflict-20241225-090507-quotidor.tx1",
    };
    const QStringList others = {
        "2024136.tx1",
        "2024136.tx2",
        "20241361.sync-conflict-20241225-090507-QZ76VMQ.tx2", // another day
        "2024136.sync-conflict-20241225-090507-QZ76VMQ.ini",
        "quotidor.sync-conflict-20241225-090507-QZ76VMQ.ini",
        ".syncthing.2024136.sync-conflict-20241225-090507-QZ76VMQ.tx2.tmp",
    };
    for (const QString& name : copies + others)
        folder.write(name, "x");
    EXPECT_EQ(ConflictCopiesOf(folder.path(), "2024136"), copies);
    EXPECT_EQ(ConflictCopiesOf(folder.path(), "2024137"), QStringList());
}

TEST(ConflictCopyDayKey, ReadsTheDayOfACopyAndOfNothingElse)
{
    const struct {
        const char* name;
        const char* key;
    } rows[] = {
        {"2024136.sync-conflict-20241225-090507-QZ76VMQ.tx2", "2024136"},
        {"20241.sync-conflict-20250102-000000-quotidor-2.tx1", "20241"},
        {"2024136.tx2", ""},
        {"2024136.sync-conflict-20241225-090507-QZ76VMQ.ini", ""},
        {"quotidor.sync-conflict-20241225-090507-QZ76VMQ.ini", ""},
        {".syncthing.2024136.sync-conflict-20241225-090507-QZ76VMQ.tx2.tmp", ""},
        {"2024136.sync-conflict-2024122-090507-QZ76VMQ.tx2", ""},   // a digit short
        {"2024136.sync-conflict-20241225-090507-.tx2", ""},         // no device
        {"2024136.sync-conflict-20241225-090507-QZ76VMQ.tx2~", ""}, // an editor's backup
        {"2024136.sync-conflict-20241225-090507-QZ7.6VMQ.tx2", ""},
        {"x2024136.sync-conflict-20241225-090507-QZ76VMQ.tx2", ""},
        {".sync-conflict-20241225-090507-QZ76VMQ.tx2", ""},
        {"2024136.sync-conflict-20241225-090507-QZ76VMQ.tx2.sync-conflict-20241226-090507-"
         "QZ76VMQ.tx2",
         ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ConflictCopyDayKey(QString::fromUtf8(row.name)), row.key) << row.name;
}

// One reading gives the copies of every day and the leftovers of killed
// saves, and nothing that only looks like them.
TEST(ScanFolder, FindsEveryDaysCopiesAndTheLeftoverTemporaries)
{
    ScratchFolder folder;
    const QString leftover = ".syncthing.2024136.tx2.quotidor-a1B2c3.tmp";
    const QStringList names = {"2024136.tx2",
                               "2024136.sync-conflict-20241225-090507-B.tx2",
                               "2024136.sync-conflict-20241225-090507-A.tx1",
                               "2024137.sync-conflict-20241225-090507-A.tx1",
                               "quotidor.ini",
                               ".syncthing.2024136.tx2.tmp",
                               leftover};
    for (const QString& name : names)
        folder.write(name, "x");
    // A folder and a dangling link by a copy's name are no copies; a link to
    // a file is one.
    ASSERT_TRUE(QDir(folder.path()).mkdir("2024138.sync-conflict-20241225-090507-A.tx1"));
    ASSERT_TRUE(QFile::link(folder.filePath("nowhere"),
                            folder.filePath("2024139.sync-conflict-20241225-090507-A.tx1")));
    ASSERT_TRUE(QFile::link(folder.filePath("2024136.tx2"),
                            folder.filePath("2024140.sync-conflict-20241225-090507-A.tx2")));

    const FolderScan scan = ScanFolder(folder.path());
    EXPECT_TRUE(scan.read);
    EXPECT_EQ(scan.conflictCopies.keys(), QStringList({"2024136", "2024137", "2024140"}));
    EXPECT_EQ(scan.conflictCopies.value("2024136"),
              QStringList({"2024136.sync-conflict-20241225-090507-A.tx1",
                           "2024136.sync-conflict-20241225-090507-B.tx2"}));
    EXPECT_EQ(scan.leftoverTemporaries, QStringList{leftover});

    const FolderScan none = ScanFolder(folder.filePath("missing"));
    EXPECT_FALSE(none.read);
    EXPECT_TRUE(none.conflictCopies.isEmpty() && none.leftoverTemporaries.isEmpty());
}

} // namespace

// The same reading names the page files and their versions, for the search
// index to compare with what it read; nothing else counts as a page.
TEST(ScanFolder, NamesThePageFilesWithTheirVersions)
{
    ScratchFolder folder;
    for (const char* name : {"2024136.tx2", "2024136.tx1", "2024137.tx1",
                             "2024136.sync-conflict-20241225-090507-B.tx2",
                             ".syncthing.2024138.tx2.tmp", "02024.tx2", "quotidor.ini"})
        folder.write(name, "x");
    ASSERT_TRUE(QDir(folder.path()).mkdir("2024139.tx2"));
    ASSERT_TRUE(QFile::link(folder.filePath("nowhere"), folder.filePath("2024140.tx2")));
    ASSERT_TRUE(QFile::link(folder.filePath("2024137.tx1"), folder.filePath("2024141.tx1")));

    const auto names = [](const FolderScan& scan) {
        QStringList found;
        for (const PageFileSeen& file : scan.pageFiles) {
            found << QStringLiteral("%1-%2-%3 %4")
                         .arg(file.day.year())
                         .arg(file.day.month())
                         .arg(file.day.dayOfMonth())
                         .arg(file.isMemo ? "notes" : "slots");
        }
        found.sort();
        return found;
    };
    const FolderScan scan = ScanFolder(folder.path());
    EXPECT_EQ(names(scan), QStringList({"2024-5-15 notes", "2024-5-15 slots", "2024-5-16 notes",
                                        "2024-5-20 notes"}));
    for (const PageFileSeen& file : scan.pageFiles)
        EXPECT_NE(file.version, 0);
    // A link is the version of the file it leads to.
    const auto linked =
        std::find_if(scan.pageFiles.cbegin(), scan.pageFiles.cend(),
                     [](const PageFileSeen& file) { return file.day.dayOfMonth() == 20; });
    ASSERT_NE(linked, scan.pageFiles.cend());
    EXPECT_EQ(linked->version, FileVersion(folder.filePath("2024137.tx1")));

    // A file put in place by a rename is another version, even with the
    // same size and time of change.
    const auto versionOf = [&](const char* name) {
        return FileVersion(folder.filePath(QString::fromLatin1(name)));
    };
    const qint64 before = versionOf("2024136.tx2");
    folder.write("nouveau", "x");
    struct stat original {
    };
    ASSERT_EQ(::stat(qPrintable(folder.filePath("2024136.tx2")), &original), 0);
    const timespec times[2] = {original.st_atim, original.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, qPrintable(folder.filePath("nouveau")), times, 0), 0);
    ASSERT_EQ(std::rename(qPrintable(folder.filePath("nouveau")),
                          qPrintable(folder.filePath("2024136.tx2"))),
              0);
    EXPECT_NE(versionOf("2024136.tx2"), before);
    EXPECT_EQ(versionOf("2024139.tx2"), 0);
    EXPECT_EQ(versionOf("2024140.tx2"), 0);
    EXPECT_EQ(versionOf("absent.tx2"), 0);
}
