// SPDX-License-Identifier: GPL-3.0-or-later
#include "Days.h"
#include "QtPrinters.h"

#include "runtime/DateTime.h"
#include "storage/DayFiles.h"
#include "storage/PageFileNames.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace
{

TEST(PageFileNamesTest, EveryDaysTwoFilesNameThatDay)
{
    // An ordinary, a leap and the last year. 366 days cover 2024 exactly and run one day over in
    // 1900, to 1 January 1901; in 9999 the second condition stops the loop at 31 December.
    for (const Day first : {DayAt(1900, 1, 1), DayAt(2024, 1, 1), DayAt(9999, 1, 1)}) {
        for (Day day = first; day < first + std::chrono::days{366} && day <= DayAt(9999, 12, 31);
             day = day + std::chrono::days{1}) {
            SCOPED_TRACE(DayKey(day).toStdString());
            const auto slotFile = ParsePageFile(SlotFileName(day));
            const auto memoFile = ParsePageFile(MemoFileName(day));
            // Stops the test here, as the lines below dereference both results.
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
    // Among the refused are day 0 ("20240"), a day padded with zeros ("2024036"), and day 366 of
    // 2023, which has only 365.
    for (const char* name :
         {"quotidor.ini", "quotidor.lock", "2024136.tx3", "2024136.TX2", "2024136.tx2~",
          "2024136.sync-conflict-20261223-215547-QZ76VMQ.tx2", ".2024136.tx2.AbCdEf",
          "2024136.tx2.tmp", "02024.tx2", "20240.tx2", "2024036.tx2", "2023366.tx2", "2024367.tx2",
          "20241234.tx2", "2024.tx2", ".tx2", "2024 36.tx2", "+202436.tx1", "２０２４１.tx2"}) {
        SCOPED_TRACE(name);
        // Decoded as UTF-8 for the sake of the last name, whose digits are full-width characters
        // and not ASCII.
        EXPECT_FALSE(ParsePageFile(QString::fromUtf8(name)));
    }
}

// A day has page files unless its key reads back as another day's; every
// day keeps its key, with files or without.
TEST(PageFileNamesTest, OnlyADayWhoseKeyIsAnotherDaysHasNoFiles)
{
    struct Row {
        const char* name;
        std::uint16_t year;
        std::uint16_t dayOfYear;
        // Year and day of the year written one after the other without padding: 2024 and 40 give
        // "202440".
        const char* key;
        // When a key can be read two ways, a four-digit year wins: "20241" belongs to day 1 of
        // 2024, and day 41 of year 202 goes without files. "111" is too short for such a year, and
        // both days that share it go without.
        bool hasFiles;
    };
    const Row rows[] = {
        {"1 January 2024", 2024, 1, "20241", true},
        {"9 February 2024", 2024, 40, "202440", true},
        {"31 December 2024", 2024, 366, "2024366", true},
        {"help page, 1 January 1900", 1900, 1, "19001", true},
        {"first four-digit year", 1000, 1, "10001", true},
        {"last day of the calendar", 9999, 365, "9999365", true},
        {"year 202, day 41: 1 January 2024's key", 202, 41, "20241", false},
        {"year 999, day 365: day 65 of 9993's key", 999, 365, "999365", false},
        {"year 123, day 45: day 5 of 1234's key", 123, 45, "12345", false},
        {"year 1, day 1: reads as no page", 1, 1, "11", true},
        {"year 5, day 3: reads as no page", 5, 3, "53", true},
        {"year 12, day 300: day 0 of 1230 is none", 12, 300, "12300", true},
        {"year 100, day 10: day 0 of 1001 is none", 100, 10, "10010", true},
        {"year 1, day 11: year 11, day 1's key too", 1, 11, "111", false},
        {"year 11, day 1: year 1, day 11's key too", 11, 1, "111", false},
        {"year 99, day 365: day 5 of 9936's key", 99, 365, "99365", false},
        {"year 9, day 9: no other day has 99", 9, 9, "99", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Days of the year count from 1: day 40 of 2024 is 1 January plus 39 days, 9 February.
        const Day day = DayAt(row.year, 1, 1) + std::chrono::days{row.dayOfYear - 1};
        // The names are expected for rows without files too, so only HasPageFiles tells whether a
        // day may use them.
        EXPECT_EQ(SlotFileName(day), QString::fromLatin1(row.key) + ".tx2");
        EXPECT_EQ(MemoFileName(day), QString::fromLatin1(row.key) + ".tx1");
        EXPECT_EQ(SlotFileName(row.year, row.dayOfYear), QString::fromLatin1(row.key) + ".tx2");
        EXPECT_EQ(HasPageFiles(day), row.hasFiles);
        // The forms taking a year and a day must agree with those taking a Day.
        EXPECT_EQ(HasPageFiles(row.year, row.dayOfYear), row.hasFiles);
    }
}

} // namespace
