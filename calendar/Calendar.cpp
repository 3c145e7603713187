// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/Calendar.h"

#include "runtime/DateTime.h"

#include <array>
#include <cstdint>

namespace
{

// Days before each month in a common year; from March on the leap
// correction is added.
constexpr std::array<std::int32_t, 13> kDaysBeforeMonth = {0,   0,   31,  59,  90,  120, 151,
                                                           181, 212, 243, 273, 304, 334};

std::int32_t DaysBeforeMonth(std::uint16_t month, std::uint16_t leap)
{
    return kDaysBeforeMonth[month] + (month >= 3 ? leap : 0);
}

std::uint16_t DayOfYear(std::uint16_t year, std::uint16_t month, std::uint16_t day)
{
    return static_cast<std::uint16_t>(DaysBeforeMonth(month, IsLeapYear(year)) + day);
}

// Days from 1 January to the first Monday of the year, by the weekday of
// 1 January (1 = Sunday ... 7 = Saturday).
constexpr std::array<std::uint16_t, 8> kDaysToFirstMonday = {0, 1, 0, 6, 5, 4, 3, 2};

} // namespace

std::uint16_t IsLeapYear(std::uint16_t year)
{
    const std::uint16_t inCentury = year % 100;
    const std::uint16_t century = year / 100;
    const bool leap = inCentury % 4 == 0 && !(inCentury == 0 && century % 4 != 0);
    return leap ? 1 : 0;
}

std::uint16_t YearOf(Day day)
{
    return static_cast<std::uint16_t>(day.year());
}

std::uint16_t DayOfYear(Day day)
{
    return DayOfYear(YearOf(day), static_cast<std::uint16_t>(day.month()),
                     static_cast<std::uint16_t>(day.dayOfMonth()));
}

std::uint16_t WeekNumber(Day day)
{
    const std::uint16_t year = YearOf(day);
    const std::uint16_t dayOfYear = DayOfYear(day);
    const Day firstOfJanuary{std::chrono::year{year} / std::chrono::January / 1};
    const std::uint16_t toFirstMonday =
        kDaysToFirstMonday[firstOfJanuary.weekday().c_encoding() + 1];
    const std::uint16_t week = (dayOfYear + 6 - toFirstMonday) / 7;
    if (week == 0) {
        // Before the first Monday: still the last week of the year before,
        // whose 31 December always lies in week 52 or 53, so this goes one
        // level deep at most. Year 1 begins on a Monday and never gets here.
        return WeekNumber(firstOfJanuary - std::chrono::days{1});
    }
    return week;
}

Day ShiftDate(std::uint16_t count, Shift shift, Day date)
{
    std::uint16_t year = YearOf(date);
    const auto month = static_cast<std::uint16_t>(date.month());
    const auto day = static_cast<std::uint16_t>(date.dayOfMonth());
    std::uint16_t leap = IsLeapYear(year);
    const std::int32_t dayOfYear = DayOfYear(year, month, day);

    std::int32_t v = count;
    switch (shift) {
    case Shift::Forward:
        v = dayOfYear + count;
        break;
    case Shift::Back:
        v = dayOfYear - count;
        break;
    case Shift::ToDayOfYear:
        break;
    }

    // One step across the turn of the year at most. A count that carries
    // further (only possible above 365) leaves v outside the year in hand, so
    // it becomes day 0 of January or a day past 31 of December, and EncodeDate
    // refuses it with EConvertError, as it refuses year 0 and year 10000.
    if (v < 1) {
        --year;
        leap = IsLeapYear(year);
        v += 365 + leap;
    } else if (v > 365 + leap) {
        v -= 365 + leap;
        ++year;
        leap = IsLeapYear(year);
    }

    std::uint16_t resultMonth = 1;
    std::int32_t resultDay = 0;
    for (std::uint16_t m = 12; m >= 1; --m) {
        const std::int32_t before = DaysBeforeMonth(m, leap);
        if (v > before) {
            resultMonth = m;
            resultDay = v - before;
            break;
        }
    }
    return DayOf(EncodeDate(year, resultMonth, static_cast<std::uint16_t>(resultDay)));
}
