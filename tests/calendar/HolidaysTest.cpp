// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/Holidays.h"
#include "DateValues.h"
#include "QtPrinters.h"
#include "calendar/Calendar.h"

#include <QString>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>

namespace
{

using MonthDay = std::pair<std::uint16_t, std::uint16_t>;

// The fixed holidays by calendar date, whatever the year.
const std::map<MonthDay, QString>& FixedHolidays()
{
    static const std::map<MonthDay, QString> holidays = {
        {{1, 1}, QStringLiteral("Nouvelle An")},      {{5, 1}, QStringLiteral("Fête du travail")},
        {{5, 8}, QStringLiteral("Victoire 1945")},    {{7, 14}, QStringLiteral("Fête Nationale")},
        {{8, 15}, QStringLiteral("Assomption")},      {{11, 1}, QStringLiteral("Toussaint")},
        {{11, 11}, QStringLiteral("Armistice 1918")}, {{12, 25}, QStringLiteral("Noël")},
    };
    return holidays;
}

struct HolidayYear {
    const char* name;
    std::uint16_t year;
    bool hasEaster; // false before 1989
    MonthDay easterMonday, ascension, whitMonday;
};

// Every day of each year gets exactly the expected name: the three
// Easter-based days of the approximation (which is not the Gregorian Easter),
// a fixed holiday on its calendar date in common and leap years alike, the
// fixed one where both fall on the same day, and nothing elsewhere.
TEST(HolidayName, NamesExactlyTheHolidaysOfEachDayOfTheYear)
{
    const HolidayYear years[] = {
        {"1989, full moon 22 March", 1989, true, {3, 27}, {5, 4}, {5, 15}},
        {"1997, Ascension on 8 May", 1997, true, {3, 31}, {5, 8}, {5, 19}},
        {"1998, not Gregorian 13 April", 1998, true, {4, 20}, {5, 28}, {6, 8}},
        {"2000, leap century", 2000, true, {4, 24}, {6, 1}, {6, 12}},
        {"2008, Ascension on 1 May", 2008, true, {3, 24}, {5, 1}, {5, 12}},
        {"2018, full moon on a Sunday", 2018, true, {4, 9}, {5, 17}, {5, 28}},
        {"2019, full moon 21 March", 2019, true, {3, 25}, {5, 2}, {5, 13}},
        {"2024, leap", 2024, true, {4, 1}, {5, 9}, {5, 20}},
        {"2025", 2025, true, {4, 21}, {5, 29}, {6, 9}},
        {"2026", 2026, true, {4, 6}, {5, 14}, {5, 25}},
        {"2038, not Gregorian 26 April", 2038, true, {3, 29}, {5, 6}, {5, 17}},
        // Thousands of steps from 1988 the time of day of the moving full
        // moon decides its day; these agree with the walk in wider arithmetic.
        {"5000, Ascension on 8 May", 5000, true, {3, 31}, {5, 8}, {5, 19}},
        {"9999, the last year", 9999, true, {3, 29}, {5, 6}, {5, 17}},
        {"1988, before the approximation", 1988, false, {}, {}, {}},
        {"1900, common century", 1900, false, {}, {}, {}},
        {"1600, leap century", 1600, false, {}, {}, {}},
        {"89, below the Easter years", 89, false, {}, {}, {}},
        {"year 1", 1, false, {}, {}, {}},
    };
    for (const HolidayYear& row : years) {
        SCOPED_TRACE(row.name);
        const Day last = Date(row.year, 12, 31);
        for (Day day = Date(row.year, 1, 1); day <= last; day = day + std::chrono::days{1}) {
            const auto month = static_cast<std::uint16_t>(day.month());
            const auto dayOfMonth = static_cast<std::uint16_t>(day.dayOfMonth());
            const MonthDay monthDay{month, dayOfMonth};
            QString expected;
            if (row.hasEaster && monthDay == row.easterMonday)
                expected = QStringLiteral("L.Pâques");
            if (row.hasEaster && monthDay == row.ascension)
                expected = QStringLiteral("Ascension");
            if (row.hasEaster && monthDay == row.whitMonday)
                expected = QStringLiteral("L.Pentecôte");
            if (const auto fixed = FixedHolidays().find(monthDay); fixed != FixedHolidays().end())
                expected = fixed->second;
            EXPECT_EQ(HolidayName(day), expected) << month << "/" << dayOfMonth;
        }
    }
}

TEST(HolidayName, IgnoresTheTimeOfDay)
{
    const struct {
        const char* name;
        Day date;
        QString expected;
    } rows[] = {
        {"Easter Monday", Date(2024, 4, 1), QStringLiteral("L.Pâques")},
        {"Ascension", Date(2024, 5, 9), QStringLiteral("Ascension")},
        {"Whit Monday", Date(2024, 5, 20), QStringLiteral("L.Pentecôte")},
        {"help page", Date(1900, 1, 1), QStringLiteral("Nouvelle An")},
        {"Christmas before 1899", Date(1700, 12, 25), QStringLiteral("Noël")},
        {"day before Christmas", Date(2024, 12, 24), QString()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HolidayName(row.date), row.expected);
    }
}

} // namespace
