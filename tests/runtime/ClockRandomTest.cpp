// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/Clock.h"
#include "runtime/Random.h"

#include <QDateTime>

#include "Days.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

LocalMoment at(int hour, int minute)
{
    return MomentAt(2024, 5, 15, hour, minute);
}

TEST(Clock, ScopedClockFixesAndMovesTheTimeAndRestoresTheOuterClock)
{
    ScopedClock outer(at(7, 50));
    EXPECT_EQ(Now(), at(7, 50));
    {
        // The inner clock is given a function instead of a moment. It goes out of scope at the
        // closing brace, and the outer time must then be back unchanged.
        ScopedClock inner([] { return at(12, 0); });
        EXPECT_EQ(Now(), at(12, 0));
    }
    EXPECT_EQ(Now(), at(7, 50));

    outer.advanceMinutes(10);
    EXPECT_EQ(Now(), at(8, 0));
    // Across midnight, minute by minute: no error piles up.
    for (int i = 0; i < 16 * 60; ++i)
        outer.advanceMinutes(1);
    // 16 * 60 steps of one minute from 08:00 land exactly on 00:00 of the next day.
    EXPECT_EQ(Now(), MomentAt(2024, 5, 16));
    outer.set(at(19, 30));
    EXPECT_EQ(Now().time, TimeOfDayAt(19, 30));
    // And back across midnight.
    outer.set(MomentAt(2024, 5, 16, 0, 5));
    outer.advanceMinutes(-10);
    EXPECT_EQ(Now(), MomentAt(2024, 5, 15, 23, 55));
}

TEST(Clock, SystemNowIsTheLocalTime)
{
    const auto toValue = [](const QDateTime& t) {
        return LocalMoment{DayAt(t.date().year(), t.date().month(), t.date().day()),
                           std::chrono::milliseconds{t.time().msecsSinceStartOfDay()}};
    };
    // The system time is read before and after through Qt, so SystemNow() must fall between the
    // two and no tolerance is needed.
    const LocalMoment before = toValue(QDateTime::currentDateTime());
    const LocalMoment now = SystemNow();
    const LocalMoment after = toValue(QDateTime::currentDateTime());
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

TEST(Random, DrawsStayInRangeAndAScopedSourceReplacesThem)
{
    Randomize();
    for (int i = 0; i < 1000; ++i) {
        const int draw = Random(7);
        ASSERT_GE(draw, 0);
        ASSERT_LT(draw, 7);
    }
    // A range of 1 leaves only 0 to draw, and a range of 0 gives 0 too instead of failing.
    EXPECT_EQ(Random(1), 0);
    EXPECT_EQ(Random(0), 0);

    std::vector<int> ranges;
    {
        ScopedRandom scripted([&ranges](int range) {
            ranges.push_back(range);
            return range - 1;
        });
        EXPECT_EQ(Random(16777216), 16777215);
    }
    EXPECT_EQ(ranges, std::vector<int>{16777216});
    EXPECT_LT(Random(3), 3);
    // Still one entry: the draw just above, made after the scope ended, did not reach the scripted
    // source.
    EXPECT_EQ(ranges.size(), 1u);
}

} // namespace
