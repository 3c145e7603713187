// SPDX-License-Identifier: GPL-3.0-or-later
#include "DateValues.h"
#include "calendar/Calendar.h"

#include <gtest/gtest.h>

namespace
{

struct DayNumberRow {
    const char* name;
    Day date;
    std::uint16_t expected;
};

TEST(DayOfYear, CountsFromFirstJanuaryWithTheLeapCorrection)
{
    const DayNumberRow rows[] = {
        {"1 January", Date(2024, 1, 1), 1},
        {"29 February 2024", Date(2024, 2, 29), 60},
        {"1 March 2023, common", Date(2023, 3, 1), 60},
        {"1 March 1900, common century", Date(1900, 3, 1), 60},
        {"1 March 2000, leap century", Date(2000, 3, 1), 61},
        {"1 March 2024, leap", Date(2024, 3, 1), 61},
        {"31 December 2023", Date(2023, 12, 31), 365},
        {"31 December 2024", Date(2024, 12, 31), 366},
        {"before 1899", Date(1700, 3, 1), 60},
    };
    for (const DayNumberRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DayOfYear(row.date), row.expected);
    }
}

TEST(WeekNumber, FollowsTheFirstMondayAndCarriesTheLastWeekOver)
{
    const DayNumberRow rows[] = {
        // 2018 begins on a Monday and ends on one: week 53 holds 31 December.
        {"Monday 1 January 2018", Date(2018, 1, 1), 1},
        {"Sunday 7 January 2018", Date(2018, 1, 7), 1},
        {"Monday 8 January 2018", Date(2018, 1, 8), 2},
        {"Monday 31 December 2018", Date(2018, 12, 31), 53},
        {"Tuesday 1 January 2019", Date(2019, 1, 1), 53},
        {"Sunday 6 January 2019", Date(2019, 1, 6), 53},
        {"Monday 7 January 2019", Date(2019, 1, 7), 1},
        // Leap year beginning on a Monday: week 53 holds 30 and 31 December.
        {"Sunday 29 December 2024", Date(2024, 12, 29), 52},
        {"Monday 30 December 2024", Date(2024, 12, 30), 53},
        {"Tuesday 31 December 2024", Date(2024, 12, 31), 53},
        {"Wednesday 1 January 2025", Date(2025, 1, 1), 53},
        {"Sunday 5 January 2025", Date(2025, 1, 5), 53},
        {"Monday 6 January 2025", Date(2025, 1, 6), 1},
        // Leap year beginning on a Sunday.
        {"Sunday 1 January 1928", Date(1928, 1, 1), 52},
        {"Monday 2 January 1928", Date(1928, 1, 2), 1},
        {"Monday 31 December 1928", Date(1928, 12, 31), 53},
        {"Tuesday 1 January 1929", Date(1929, 1, 1), 53},
        // Not ISO 8601: a Thursday 1 January is still in the old year's week.
        {"Thursday 1 January 2026", Date(2026, 1, 1), 52},
        {"Sunday 4 January 2026", Date(2026, 1, 4), 52},
        {"Monday 5 January 2026", Date(2026, 1, 5), 1},
        // 2019 began on a Tuesday and has no week 53.
        {"Wednesday 1 January 2020", Date(2020, 1, 1), 52},
        {"Monday 6 January 2020", Date(2020, 1, 6), 1},
        {"Saturday 1 January 2022", Date(2022, 1, 1), 52},
        {"Friday 1 January 2021", Date(2021, 1, 1), 52},
        // The ends of the calendar.
        {"Monday 1 January of year 1", Date(1, 1, 1), 1},
        {"Friday 31 December 9999", Date(9999, 12, 31), 52},
    };
    for (const DayNumberRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WeekNumber(row.date), row.expected);
    }
}

} // namespace
