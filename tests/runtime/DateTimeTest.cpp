// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/DateTime.h"
#include "runtime/Errors.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace
{

// Pins down the day counts in which whole numbers are days from 30 December 1899 and the fraction
// is the time of day. The table of dates is run through the numeric functions and the Day type
// side by side, so that both must give the same answers. Other tests cover refused input, values
// before the epoch, weekdays and the precision of times, where a double could round into the
// neighbouring minute or day.
struct DateRow {
    const char* name;
    std::uint16_t year, month, day;
    double value;
};

// Day numbers checked against an independent day count.
const DateRow dates[] = {
    {"epoch", 1899, 12, 30, 0},
    {"day before epoch", 1899, 12, 29, -1},
    {"1 Jan 1900 (no 1900 leap day)", 1900, 1, 1, 2},
    {"1 Mar 1900", 1900, 3, 1, 61},
    {"29 Feb 2000", 2000, 2, 29, 36585},
    {"15 May 2024", 2024, 5, 15, 45427},
    {"first day of year 1", 1, 1, 1, -693593},
    {"last day of 9999", 9999, 12, 31, 2958465},
};

TEST(DateTime, EncodeAndDecodeDates)
{
    for (const DateRow& row : dates) {
        SCOPED_TRACE(row.name);
        // Whole day numbers of this size are exact in a double, so plain equality is right. For 1
        // March 1900 the count is 2 for 1 January, plus 31 and 28, which makes 61.
        EXPECT_EQ(EncodeDate(row.year, row.month, row.day), row.value);
        std::uint16_t y = 0, m = 0, d = 0;
        DecodeDate(row.value, y, m, d);
        EXPECT_EQ(y, row.year);
        EXPECT_EQ(m, row.month);
        EXPECT_EQ(d, row.day);

        const std::optional<Day> day = Day::FromDate(row.year, row.month, row.day);
        // The optional is dereferenced from here on, so an empty one must end the test.
        ASSERT_TRUE(day);
        EXPECT_EQ(DateTimeOf(*day), row.value);
        EXPECT_EQ(DayOf(row.value), *day);
        EXPECT_EQ(day->year(), row.year);
        EXPECT_EQ(day->month(), row.month);
        EXPECT_EQ(day->dayOfMonth(), row.day);
        EXPECT_TRUE(day->inCalendar());
    }
    EXPECT_EQ(DateTimeOf(Day{}), 0) << "a day never given is the zero of the counts";
}

// EncodeDate throws where Day::FromDate returns an empty optional, and both must refuse the same
// dates. The values 257 would pass as 1 if a part were narrowed to eight bits before its range
// check.
TEST(DateTime, ImpossibleDatesThrow)
{
    struct Row {
        const char* name;
        std::uint16_t year, month, day;
    };
    const Row rows[] = {
        {"29 Feb of a common year", 2023, 2, 29},
        {"29 Feb 1900", 1900, 2, 29},
        {"31 April", 2024, 4, 31},
        {"month 13", 2024, 13, 1},
        {"month 0", 2024, 0, 1},
        {"day 0", 2024, 1, 0},
        {"day 32", 2024, 1, 32},
        {"year 0", 0, 1, 1},
        {"year 10000", 10000, 1, 1},
        {"month 257, 1 in its low byte", 2024, 257, 1},
        {"day 257, 1 in its low byte", 2024, 1, 257},
        {"day 65535", 2024, 1, 65535},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            EncodeDate(row.year, row.month, row.day);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Date incorrecte"));
        }
        EXPECT_FALSE(Day::FromDate(row.year, row.month, row.day));
    }
}

// The fraction counts forward from midnight even when the value is negative. In -1.25 the whole
// part -1 gives 29 December and the 0.25 gives 06:00, not six hours before that midnight.
TEST(DateTime, NegativeValuesKeepTheWholePartAsDayAndTheFractionAsTime)
{
    struct Row {
        const char* name;
        double value;
        std::uint16_t day, hour;
    };
    const Row rows[] = {
        {"-0.5 is noon of 30 Dec", -0.5, 30, 12},
        {"-1.25 is 06:00 of 29 Dec", -1.25, 29, 6},
        {"-1.75 is 18:00 of 29 Dec", -1.75, 29, 18},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::uint16_t y = 0, m = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
        DecodeDate(row.value, y, m, d);
        DecodeTime(row.value, h, mi, s, ms);
        EXPECT_EQ(y, 1899);
        EXPECT_EQ(m, 12);
        EXPECT_EQ(d, row.day);
        EXPECT_EQ(h, row.hour);
        EXPECT_EQ(mi, 0);
        // Truncation goes towards zero: -1.75 belongs to day -1, where rounding down would give
        // -2.
        EXPECT_EQ(DateOf(row.value), std::trunc(row.value));

        const LocalMoment moment = MomentOf(row.value);
        EXPECT_EQ(moment.day.dayOfMonth(), row.day);
        EXPECT_EQ(moment.time, TimeOfDayAt(row.hour, 0));
        // Going back to a double must restore the sign rule too, or a moment before the epoch
        // would return as another one.
        EXPECT_EQ(MomentOf(DateTimeOf(moment)), moment);
    }
}

TEST(DateTime, ValuesOutsideTheCalendarThrowInsteadOfDecodingGarbage)
{
    // The first two values lie one day outside each end of the calendar. The others cannot be
    // turned into a day number at all, so the range has to be checked before any conversion to an
    // integer.
    const double rows[] = {-693594, 2958466, 1e300, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()};
    for (const double value : rows) {
        SCOPED_TRACE(value);
        std::uint16_t y = 0, m = 0, d = 0;
        EXPECT_THROW(DecodeDate(value, y, m, d), EConvertError);
        EXPECT_THROW(DayOfWeek(value), EConvertError);
        EXPECT_THROW(DayOf(value), EConvertError);
        EXPECT_THROW(MomentOf(value), EConvertError);
    }
    // Arithmetic on a Day may step past either end without throwing; inCalendar() is what tells.
    EXPECT_FALSE((Day{Day::kFirst} - std::chrono::days{1}).inCalendar());
    EXPECT_FALSE((Day{Day::kLast} + std::chrono::days{1}).inCalendar());
}

// Sunday is 1 and Saturday 7. As day 1 is a Sunday, the weekday is the remainder of (day - 1) by
// 7, plus 1: for 45427, 45426 leaves 3, hence 4, Wednesday. The time must be dropped towards zero
// first, so -1.9 counts as day -1.
TEST(DateTime, DayOfWeekCountsFromSunday)
{
    struct Row {
        const char* name;
        double value;
        int weekday;
    };
    const Row rows[] = {
        {"30 Dec 1899 Saturday", 0, 7},
        {"31 Dec 1899 Sunday", 1, 1},
        {"1 Jan 1900 Monday", 2, 2},
        {"29 Dec 1899 Friday, negative with a time", -1.9, 6},
        {"15 May 2024 Wednesday at 23:59", 45427 + 1439.0 / 1440, 4},
        {"1 Jan of year 1 Monday", -693593, 2},
        {"31 Dec 9999 Friday", 2958465, 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DayOfWeek(row.value), row.weekday);
    }
}

// Every minute of a day, added to dates near both ends of the calendar,
// decodes to exactly that minute: the double's error never shows.
TEST(DateTime, EveryMinuteOfTheDayReadsBackExactly)
{
    // The larger the day number, the fewer bits are left for the time. At 2958465 neighbouring
    // doubles are about 40 microseconds apart, still well below the millisecond that decoding
    // returns.
    for (const double day : {0.0, 45427.0, 2958465.0}) {
        for (std::uint16_t minute = 0; minute < 1440; ++minute) {
            const double value = day + EncodeTime(minute / 60, minute % 60, 0, 0);
            // Starting from 99, seconds or milliseconds left unwritten would fail the checks for
            // zero.
            std::uint16_t h = 99, m = 99, s = 99, ms = 99;
            DecodeTime(value, h, m, s, ms);
            // ASSERT ends the test at the first wrong minute; EXPECT could repeat the failure for
            // all 4320 combinations.
            ASSERT_EQ(h * 60 + m, minute) << "day " << day;
            ASSERT_EQ(s, 0);
            ASSERT_EQ(ms, 0);
            ASSERT_EQ(DateOf(value), day);
            const LocalMoment moment = MomentOf(value);
            ASSERT_EQ(moment.time, std::chrono::minutes{minute});
            ASSERT_EQ(DateTimeOf(moment.day), day);
        }
    }
}

TEST(DateTime, EncodeTimeBoundsAndMilliseconds)
{
    // Half a day is exact in binary, so no tolerance is needed.
    EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    std::uint16_t h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(45427 + EncodeTime(23, 59, 59, 999), h, m, s, ms);
    EXPECT_EQ((std::array<int, 4>{h, m, s, ms}), (std::array<int, 4>{23, 59, 59, 999}));
    // A hair below midnight stays on the same day's last millisecond.
    DecodeTime(std::nextafter(45428.0, 0.0), h, m, s, ms);
    // The value is less than a microsecond short of midnight. Rounding to the nearest millisecond
    // would give 00:00 and lose the day it belongs to.
    EXPECT_EQ((std::array<int, 4>{h, m, s, ms}), (std::array<int, 4>{23, 59, 59, 999}));

    // Each call puts one part just past its range; nothing is carried over into the next larger
    // part.
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 60, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
}

} // namespace
