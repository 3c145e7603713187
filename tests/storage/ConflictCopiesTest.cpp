// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtPrinters.h"
#include "ScratchFolder.h"

#include "runtime/DateTime.h"
#include "runtime/Errors.h"
#include "storage/ConflictCopies.h"

#include <gtest/gtest.h>

namespace
{

const TDateTime Christmas = EncodeDate(2024, 12, 25) + EncodeTime(9, 5, 7, 400);

TEST(ConflictCopyName, NamedAsSyncthingNamesItsOwn)
{
    EXPECT_EQ(ConflictCopyName("2024136.tx1", Christmas, "quotidor"),
              "2024136.sync-conflict-20241225-090507-quotidor.tx1");
    EXPECT_EQ(ConflictCopyName("20241.tx2", EncodeDate(2025, 1, 2), "quotidor-2"),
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

} // namespace
