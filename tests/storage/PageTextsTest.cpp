// SPDX-License-Identifier: GPL-3.0-or-later
// The texts every writer and reader of pages shares: the day in digits, the
// slots' times, the lines of the notes and the one way a note is added.
#include "Days.h"
#include "QtPrinters.h"

#include "storage/PageTexts.h"

#include <gtest/gtest.h>

namespace
{

// The year is padded to four digits, so year 202 reads 0202 and the text keeps its ten characters.
TEST(PageTextsTest, ADayInDigitsWhateverItsYear)
{
    EXPECT_EQ(DayInDigits(DayAt(2024, 5, 15)), "15/05/2024");
    EXPECT_EQ(DayInDigits(DayAt(202, 2, 10)), "10/02/0202");
    EXPECT_EQ(DayInDigits(DayAt(9999, 12, 31)), "31/12/9999");
}

TEST(PageTextsTest, EachMinuteOfTheSlotsFallsInItsHalfHour)
{
    struct Row {
        int hour, minute;
        int slot;
    };
    // Slot 0 means outside the half hours: before 07:00 and from 20:00 on. 12:45 is 345 minutes
    // past 07:00, eleven whole half hours and a part, hence slot 12.
    const Row rows[] = {
        {0, 0, 0},    {6, 59, 0},   {7, 0, 1},    {7, 29, 1}, {7, 30, 2},
        {12, 45, 12}, {19, 30, 26}, {19, 59, 26}, {20, 0, 0}, {23, 59, 0},
    };
    for (const Row& row : rows) {
        const int minute = row.hour * 60 + row.minute;
        SCOPED_TRACE(MinuteText(minute).toStdString());
        EXPECT_EQ(SlotAtMinute(minute), row.slot);
        // A slot's own start falls in it.
        if (row.slot > 0) {
            // 12:45 gives slot 12, whose start, 12:30, must give 12 again. Slot 0 is left out
            // because it covers both ends of the day and has no single start.
            EXPECT_EQ(SlotAtMinute(SlotStartMinute(row.slot)), row.slot);
        }
    }
    EXPECT_EQ(SlotTimeText(1), "07:00");
    EXPECT_EQ(SlotTimeText(2), "07:30");
    EXPECT_EQ(SlotTimeText(kSlotCount), "19:30");
    // The end is exclusive: 20:00 closes slot 26, yet as a minute it already falls in slot 0.
    EXPECT_EQ(MinuteText(kEndOfSlotsMinute), "20:00");
    EXPECT_EQ(MinuteText(6 * 60 + 5), "06:05");
}

TEST(PageTextsTest, TheNotesLinesLeaveOutTheBlankOnesAtTheEnd)
{
    struct Row {
        const char* name;
        QString memo;
        QStringList lines;
    };
    // Only the run of blank lines at the end is dropped: "a\n\n \n" splits into "a", "", " " and
    // "", and the last three go.
    const Row rows[] = {
        {"no notes", "", {}},
        {"blank lines only", "\n  \n\t", {}},
        {"blank lines inside stay", "a\n\n  b", {"a", "", "  b"}},
        {"blank lines at the end go", "a\n\n \n", {"a"}},
        {"blanks at the start of a line stay", "  retrait", {"  retrait"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MemoLines(row.memo), row.lines);
    }
}

TEST(PageTextsTest, ANoteGoesOnTheLastLineOfItsOwn)
{
    struct Row {
        const char* name;
        QString memo;
        QString added;
    };
    // Only a last line with no characters at all is filled. Two spaces count as content here, so
    // "a\n  " gets a line break before X, although MemoLines would drop such a line at the end.
    const Row rows[] = {
        {"into empty notes", "", "X"},
        {"after the last line", "a", "a\nX"},
        {"into the empty last line", "a\n", "a\nX"},
        {"after blank lines, into the empty last one", "a\n\n", "a\n\nX"},
        {"after a last line of blanks", "a\n  ", "a\n  \nX"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AppendMemoLine(row.memo, "X"), row.added);
    }
}

} // namespace
