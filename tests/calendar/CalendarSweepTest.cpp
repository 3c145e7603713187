// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/Calendar.h"

#include "Days.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{

using namespace std::chrono;

constexpr sys_days kFirst = year{1} / January / 1;
constexpr sys_days kLast = year{9999} / December / 31;

// Every date from 1 January of year 1 to 31 December 9999 against <chrono>:
// the leap years, the day of the year, one day on and one day back, and the
// week number, which goes up by one each Monday, back to 1 on the first
// Monday of the year, and holds until the Sunday after.
TEST(CalendarSweep, AgreesWithChronoOnEveryDate)
{
    for (int y = 1; y <= 9999; ++y)
        ASSERT_EQ(IsLeapYear(static_cast<std::uint16_t>(y)) == 1, year{y}.is_leap()) << y;

    int failures = 0;
    auto fail = [&failures](const year_month_day& date) {
        ++failures;
        return ::testing::Message()
               << static_cast<int>(date.year()) << "-" << static_cast<unsigned>(date.month()) << "-"
               << static_cast<unsigned>(date.day());
    };
    int mondayWeek = 0; // the week of the last Monday; year 1 begins on one
    for (sys_days day = kFirst; day <= kLast && failures < 20; day += days{1}) {
        const year_month_day date{day};
        const Day value{day};

        const int expectedDay = (day - sys_days{date.year() / January / 1}).count() + 1;
        if (DayOfYear(value) != expectedDay)
            ADD_FAILURE() << fail(date) << " day of the year " << DayOfYear(value) << ", expected "
                          << expectedDay;

        if (day < kLast && ShiftDate(1, Shift::Forward, value) != value + days{1})
            ADD_FAILURE() << fail(date) << " one day on gives "
                          << ::testing::PrintToString(ShiftDate(1, Shift::Forward, value));
        if (day > kFirst && ShiftDate(1, Shift::Back, value) != value - days{1})
            ADD_FAILURE() << fail(date) << " one day back gives "
                          << ::testing::PrintToString(ShiftDate(1, Shift::Back, value));

        // Week numbers change only between a Sunday and a Monday, so both
        // sides of every change and each 1 January are checked.
        const bool monday = weekday{day} == Monday;
        const bool firstJanuary = date.month() == January && date.day() == 1d;
        if (monday || weekday{day} == Sunday || firstJanuary) {
            const int weekNumber = WeekNumber(value);
            int expectedWeek = mondayWeek;
            if (monday)
                expectedWeek = date.month() == January && date.day() <= 7d ? 1 : mondayWeek + 1;
            if (weekNumber != expectedWeek)
                ADD_FAILURE() << fail(date) << " week " << weekNumber << ", expected "
                              << expectedWeek;
            if (monday)
                mondayWeek = weekNumber;
        }
    }
}

} // namespace
