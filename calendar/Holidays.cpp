// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/Holidays.h"

#include "calendar/Calendar.h"
#include "runtime/DateTime.h"

#include <array>
#include <cstdint>

namespace
{

// Twelve lunations, and one lunation, in days. The moon's walk is kept in
// fractional day counts (runtime/DateTime.h): its rounding is the rule.
constexpr double kLunarYear = 354.366667;
constexpr double kLunation = 29.53055555;

// Easter-based holidays can only fall in this part of the year, and the
// approximation starts from a full moon in 1988.
constexpr std::uint16_t kFirstEasterDay = 80;
constexpr std::uint16_t kLastEasterDay = 168;
constexpr std::uint16_t kFirstEasterYear = 90;

struct FixedHoliday {
    std::uint16_t commonYearDay; // day of the year in a common year
    bool afterFebruary;          // a leap year moves it one day on
    const char16_t* name;
};

// Tested in this order; the last match wins.
constexpr std::array<FixedHoliday, 8> kFixedHolidays = {{
    {1, false, u"Nouvelle An"},
    {121, true, u"Fête du travail"},
    {128, true, u"Victoire 1945"},
    {195, true, u"Fête Nationale"},
    {227, true, u"Assomption"},
    {305, true, u"Toussaint"},
    {315, true, u"Armistice 1918"},
    {359, true, u"Noël"},
}};

// The approximate first full moon of the year on or after 21 March, walked
// from the full moon of 2 April 1988 at 08:00 by twelve lunations a year, or
// thirteen when twelve would fall short of 21 March. The moment keeps its
// time of day from year to year, and the 21 March threshold keeps the leap
// correction of the year asked for in every pass: the shown dates depend on
// both. The walk always takes one step, so any year up to 1989 gives the
// full moon of 1989.
Day SpringFullMoon(std::uint16_t year, std::uint16_t leap)
{
    double moon = EncodeDate(1988, 4, 2) + EncodeTime(8, 0, 0, 0);
    do {
        moon += kLunarYear;
        if (DayOfYear(DayOf(moon)) < leap + 80)
            moon += kLunation;
    } while (YearOf(DayOf(moon)) < year);
    return DayOf(moon);
}

// The Monday after the first Sunday strictly after the full moon: a full
// moon on a Sunday waits a week.
Day EasterMonday(std::uint16_t year, std::uint16_t leap)
{
    Day sunday = SpringFullMoon(year, leap);
    do {
        sunday = ShiftDate(1, Shift::Forward, sunday);
    } while (sunday.weekday() != std::chrono::Sunday);
    return ShiftDate(1, Shift::Forward, sunday);
}

// The walk from 1988 takes some 8000 steps for the last years of the
// calendar, and each day of a year's Easter weeks asks for the same Easter
// again: the Easter Monday of the year last asked is kept. It depends on the
// year alone (the leap correction is the year's own).
Day EasterMondayOf(std::uint16_t year, std::uint16_t leap)
{
    struct Known {
        std::uint16_t year = 0;
        Day easterMonday;
    };
    thread_local Known last;
    if (last.year != year)
        last = {year, EasterMonday(year, leap)};
    return last.easterMonday;
}

} // namespace

QString HolidayName(Day day)
{
    const std::uint16_t year = YearOf(day);
    const std::uint16_t dayOfYear = DayOfYear(day);
    const std::uint16_t leap = IsLeapYear(year);

    QString name;
    if (dayOfYear >= kFirstEasterDay && dayOfYear <= kLastEasterDay && year >= kFirstEasterYear) {
        const Day easterMonday = EasterMondayOf(year, leap);
        if (day == easterMonday)
            name = QStringLiteral("L.Pâques");
        if (day == ShiftDate(38, Shift::Forward, easterMonday))
            name = QStringLiteral("Ascension");
        if (day == ShiftDate(49, Shift::Forward, easterMonday))
            name = QStringLiteral("L.Pentecôte");
    }
    for (const FixedHoliday& holiday : kFixedHolidays) {
        if (dayOfYear == holiday.commonYearDay + (holiday.afterFebruary ? leap : 0))
            name = QString::fromUtf16(holiday.name);
    }
    return name;
}
