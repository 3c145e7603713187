// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtPrinters.h"

#include "runtime/DateTime.h"
#include "storage/DayFiles.h"
#include "storage/PageFileNames.h"

#include <gtest/gtest.h>

namespace
{

TEST(PageFileNamesTest, EveryDaysTwoFilesNameThatDay)
{
    for (const TDateTime first :
         {EncodeDate(1900, 1, 1), EncodeDate(2024, 1, 1), EncodeDate(9999, 1, 1)}) {
        for (TDateTime day = first; day < first + 366 && day <= EncodeDate(9999, 12, 31);
             day += 1) {
            SCOPED_TRACE(DayKey(day).toStdString());
            const auto slotFile = ParsePageFileName(SlotFileName(day));
            const auto memoFile = ParsePageFileName(MemoFileName(day));
            ASSERT_TRUE(slotFile && memoFile);
            EXPECT_EQ(slotFile->day, day);
            EXPECT_FALSE(slotFile->isMemo);
            EXPECT_EQ(memoFile->day, day);
            EXPECT_TRUE(memoFile->isMemo);
        }
    }
}

TEST(PageFileNamesTest, OtherNamesAreNoPages)
{
    for (const char* name :
         {"quotidor.ini", "quotidor.lock", "2024136.tx3", "2024136.TX2", "2024136.tx2~",
          "2024136.sync-conflict-20261223-215547-QZ76VMQ.tx2", ".2024136.tx2.AbCdEf",
          "2024136.tx2.tmp", "02024.tx2", "20240.tx2", "2024036.tx2", "2023366.tx2", "2024367.tx2",
          "20241234.tx2", "2024.tx2", ".tx2", "2024 36.tx2", "+202436.tx1", "２０２４１.tx2"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ParsePageFileName(QString::fromUtf8(name)));
    }
}

} // namespace
