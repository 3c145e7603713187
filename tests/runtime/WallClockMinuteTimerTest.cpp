// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/WallClockMinuteTimer.h"
#include "runtime/Clock.h"

#include "Days.h"

#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{

// Checks how long the minute timer waits and when it ticks, against a clock that the tests set by
// hand. At builds moments of May 2024, which go straight to DelayToNextMinute or into a Bench that
// starts a timer on them. The tests then move the clock and either report the move with
// wallClockMoved or run an event loop until the real timer expires. The number of ticks and the
// interval armed afterwards tell what the timer decided.
LocalMoment At(int day, int hour, int minute, int second, int millisecond)
{
    return {DayAt(2024, 5, day), MomentAt(2024, 5, day, hour, minute, second).time +
                                     std::chrono::milliseconds{millisecond}};
}

TEST(DelayToNextMinute, ArmsJustPastTheNextWholeMinute)
{
    // Each delay is what is left of the minute plus a margin of 50 ms, so the timer expires after
    // the minute has changed: at 45.200 s, 14 800 + 50 = 14 850 ms. A moment 60 ms into a minute
    // still waits for the next one: 59 940 + 50 = 59 990 ms.
    const struct {
        const char* name;
        LocalMoment now;
        std::chrono::milliseconds delay;
    } rows[] = {
        {"mid-minute", At(15, 10, 30, 45, 200), 14'850ms},
        {"exactly on a minute waits for the next", At(15, 10, 30, 0, 0), 60'050ms},
        {"just past the margin of a minute", At(15, 10, 30, 0, 60), 59'990ms},
        {"a millisecond before the minute", At(15, 10, 30, 59, 999), 51ms},
        {"just before midnight", At(15, 23, 59, 59, 990), 60ms},
        {"midnight", At(16, 0, 0, 0, 0), 60'050ms},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DelayToNextMinute(row.now), row.delay);
    }
}

// A started timer at a fixed time, its ticks counted; what a tick does to
// the clock is up to the test.
struct Bench {
    explicit Bench(LocalMoment now) : clock(now)
    {
        QObject::connect(&timer, &WallClockMinuteTimer::minuteDue, [this] {
            if (onTick)
                onTick();
        });
        timer.start();
    }
    // Declared before the timer, so the set time is in place when the timer starts and until after
    // it is destroyed.
    ScopedClock clock;
    WallClockMinuteTimer timer;
    // The spy connects while the members are built, before the constructor body connects onTick.
    // Qt calls slots in the order of connection, so a tick is already counted when onTick runs.
    QSignalSpy ticks{&timer, &WallClockMinuteTimer::minuteDue};
    std::function<void()> onTick;
};

TEST(WallClockMinuteTimer, TicksAtTheWallMinuteAndArmsAgainFromTheClockAfterEachTick)
{
    Bench bench(At(15, 10, 30, 45, 200));
    EXPECT_TRUE(bench.timer.isActive());
    EXPECT_EQ(bench.timer.interval(), 14'850ms);

    // The real timer, close to the minute; the tick takes 100 ms of the clock.
    bench.clock.set(At(15, 10, 30, 59, 990));
    bench.timer.start();
    EXPECT_EQ(bench.timer.interval(), 60ms);
    // The new delay must be taken after the handler returns: from 10:31:00.150 it is 59 850 + 50 =
    // 59 900 ms. Taken before the handler ran, it would miss the time the tick used.
    bench.onTick = [&] { bench.clock.set(At(15, 10, 31, 0, 150)); };
    ASSERT_TRUE(bench.ticks.wait(10'000));
    EXPECT_EQ(bench.ticks.size(), 1);
    EXPECT_EQ(bench.timer.interval(), 59'900ms);
    EXPECT_TRUE(bench.timer.isActive());
}

TEST(WallClockMinuteTimer, ATimerThatComesEarlyGivesNoSecondTickForTheSameMinute)
{
    // The clock stays a little before the minute: the timer and the watch of
    // sleep armed with it expire again and again within the minute that
    // already ticked.
    Bench bench(At(15, 10, 30, 59, 990));
    int expiries = 0;
    for (auto* timer : bench.timer.findChildren<QTimer*>())
        QObject::connect(timer, &QTimer::timeout, [&] { ++expiries; });
    for (auto* watch : bench.timer.findChildren<QSocketNotifier*>())
        QObject::connect(watch, &QSocketNotifier::activated, [&] { ++expiries; });
    // Two expiries could both belong to one arming, one from the timer and one from the watch, so
    // the test waits for a third.
    ASSERT_TRUE(QTest::qWaitFor([&] { return expiries >= 3; }, 10'000));
    EXPECT_EQ(bench.ticks.size(), 1);
    EXPECT_EQ(bench.timer.interval(), 60ms);
    EXPECT_TRUE(bench.timer.isActive());
}

TEST(WallClockMinuteTimer, AClockSetOrAWakeTicksAtOnceUnlessTheMinuteHadItsTick)
{
    // The ticks include the first one, given for 10:30 before the clock moves: 2 means that the
    // move ticked, 1 that it did not. An earlier minute ticks like a later one, since only the
    // minute that already ticked is held back.
    const struct {
        const char* name;
        LocalMoment to;
        qsizetype ticks;
        std::chrono::milliseconds armed;
    } rows[] = {
        {"set forward", At(15, 11, 45, 20, 0), 2, 40'050ms},
        {"awake the next day", At(16, 8, 0, 1, 0), 2, 59'050ms},
        {"set back", At(15, 9, 59, 30, 0), 2, 30'050ms},
        {"moved within the minute that ticked", At(15, 10, 30, 40, 0), 1, 20'050ms},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Bench bench(At(15, 10, 30, 10, 0));
        bench.timer.wallClockMoved();
        ASSERT_EQ(bench.ticks.size(), 1);

        bench.clock.set(row.to);
        bench.timer.wallClockMoved();
        EXPECT_EQ(bench.ticks.size(), row.ticks);
        EXPECT_EQ(bench.timer.interval(), row.armed);
    }
}

TEST(WallClockMinuteTimer, WhatComesDuringATickWaitsForItsEnd)
{
    // The clock is set while the tick's box runs an event loop: no tick
    // inside the tick, the next one as soon as it returned.
    Bench bench(At(15, 10, 30, 10, 0));
    bench.onTick = [&] {
        bench.onTick = nullptr;
        bench.clock.set(At(15, 10, 45, 0, 0));
        bench.timer.wallClockMoved();
        EXPECT_EQ(bench.ticks.size(), 1);
    };
    // No tick was given for 10:30 yet, so this call ticks at once and runs the handler above
    // before it returns.
    bench.timer.wallClockMoved();
    EXPECT_EQ(bench.ticks.size(), 1);
    // The move reported during the tick is kept, not dropped: an interval of 0 brings the second
    // tick on the next turn of the event loop.
    EXPECT_EQ(bench.timer.interval(), 0ms);
    ASSERT_TRUE(bench.ticks.wait(10'000));
    EXPECT_EQ(bench.ticks.size(), 2);
    EXPECT_EQ(bench.timer.interval(), 60'050ms);
}

TEST(WallClockMinuteTimer, AStoppedTimerStaysStoppedEvenWhenStoppedByItsTick)
{
    Bench bench(At(15, 10, 30, 10, 0));
    // Arming again comes after the handler, so it must respect a stop made inside it, or the timer
    // would come back to life.
    bench.onTick = [&] { bench.timer.stop(); };
    bench.timer.wallClockMoved();
    EXPECT_EQ(bench.ticks.size(), 1);
    EXPECT_FALSE(bench.timer.isActive());
    EXPECT_FALSE(bench.timer.findChild<QTimer*>()->isActive());

    // 10:40 is a minute without a tick, so only the stopped state can hold this one back.
    bench.clock.set(At(15, 10, 40, 0, 0));
    bench.timer.wallClockMoved();
    EXPECT_EQ(bench.ticks.size(), 1);
}

} // namespace
