// SPDX-License-Identifier: GPL-3.0-or-later
#include "DateValues.h"
#include "calendar/Calendar.h"
#include "runtime/Errors.h"

#include <gtest/gtest.h>

namespace
{

// One call of ShiftDate and the date it must give. Both tests walk an array of these rows; the
// refusal test leaves expected empty and does not read it.
struct ShiftRow {
    const char* name;
    int count; // as wide as the callers hold it; only the low 16 bits count
    Shift shift;
    Day date;
    Day expected;
};

// For Forward and Back the count is a distance from the date. For ToDayOfYear it is a day number
// in the date's year, so day 0 is 31 December of the year before and day 366 of 2023 is 1 January
// 2024.
TEST(ShiftDate, MovesByDaysOrToADayOfTheYear)
{
    // Crossing a year's end takes off or adds that year's length: 15 June 2024 is day 167, 167 +
    // 300 = 467, less 366 leaves day 101 of 2025, 11 April. The counts 65537 and -65535 both leave
    // 1 in their low 16 bits.
    const ShiftRow rows[] = {
        {"forward into the next year", 1, Shift::Forward, Date(2023, 12, 31), Date(2024, 1, 1)},
        {"back into the year before", 1, Shift::Back, Date(2024, 1, 1), Date(2023, 12, 31)},
        {"forward onto 29 February", 1, Shift::Forward, Date(2024, 2, 28), Date(2024, 2, 29)},
        {"forward over a missing 29 February", 1, Shift::Forward, Date(2023, 2, 28),
         Date(2023, 3, 1)},
        {"back onto 29 February", 1, Shift::Back, Date(2024, 3, 1), Date(2024, 2, 29)},
        {"nothing to move", 0, Shift::Forward, Date(2024, 7, 14), Date(2024, 7, 14)},
        {"300 days on into a common year", 300, Shift::Forward, Date(2024, 6, 15),
         Date(2025, 4, 11)},
        {"a whole leap year back", 365, Shift::Back, Date(2024, 3, 1), Date(2023, 3, 2)},
        {"back to day 0 of a leap year", 366, Shift::Back, Date(2024, 12, 31), Date(2023, 12, 31)},
        {"from the last day of a leap year", 365, Shift::Forward, Date(2024, 12, 31),
         Date(2025, 12, 31)},
        {"onto the last day of a leap year", 366, Shift::Forward, Date(2023, 12, 31),
         Date(2024, 12, 31)},
        {"day 60 of a leap year", 60, Shift::ToDayOfYear, Date(2024, 11, 15), Date(2024, 2, 29)},
        {"day 60 of a common year", 60, Shift::ToDayOfYear, Date(2023, 7, 4), Date(2023, 3, 1)},
        {"day 365 of a leap year", 365, Shift::ToDayOfYear, Date(2024, 6, 1), Date(2024, 12, 30)},
        {"day 366 of a leap year", 366, Shift::ToDayOfYear, Date(2024, 6, 1), Date(2024, 12, 31)},
        {"day 366 of a common year", 366, Shift::ToDayOfYear, Date(2023, 1, 1), Date(2024, 1, 1)},
        {"day 0 of the year", 0, Shift::ToDayOfYear, Date(2023, 5, 5), Date(2022, 12, 31)},
        {"forward before 1899", 1, Shift::Forward, Date(1700, 3, 1), Date(1700, 3, 2)},
        {"count taken modulo 65536", 65537, Shift::Forward, Date(2024, 3, 1), Date(2024, 3, 2)},
        {"negative wide count", -65535, Shift::Back, Date(2024, 3, 1), Date(2024, 2, 29)},
        {"into the last year", 1, Shift::Forward, Date(9998, 12, 31), Date(9999, 1, 1)},
        {"into the first year", 1, Shift::Back, Date(2, 1, 1), Date(1, 12, 31)},
    };
    for (const ShiftRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ShiftDate(row.count, row.shift, row.date), row.expected);
    }
}

// A single step across the turn of the year: past years 1 to 9999, or past
// the year before or after, there is no date to build.
TEST(ShiftDate, RefusesWhatNoSingleYearStepReaches)
{
    // 800 days from 1 January 2023 reach day 801, and 801 - 365 = 436 lies beyond 2024 as well.
    // With 956 the rest is 592; less the 335 days before December that is 257, which cut to eight
    // bits would pass for 1.
    const ShiftRow rows[] = {
        {"after 31 December 9999", 1, Shift::Forward, Date(9999, 12, 31), {}},
        {"before 1 January of year 1", 1, Shift::Back, Date(1, 1, 1), {}},
        {"forward past the next year", 800, Shift::Forward, Date(2023, 1, 1), {}},
        {"back past the year before", 800, Shift::Back, Date(2023, 12, 31), {}},
        {"day beyond the next year", 800, Shift::ToDayOfYear, Date(2023, 6, 1), {}},
        // Day 257 of December is not 1 December.
        {"past the next year onto a day of 257", 956, Shift::Forward, Date(2023, 1, 1), {}},
    };
    for (const ShiftRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A date returned, or an exception of another type, fails the row, and the loop goes on to
        // the next.
        EXPECT_THROW(ShiftDate(row.count, row.shift, row.date), EConvertError);
    }
}

} // namespace
