// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"

#include <chrono>
#include <functional>

// Every reading of the clock goes through here, so that a test can fix the time.
using ClockSource = std::function<LocalMoment()>;

// The local date and time of day.
LocalMoment Now();

// The system clock (local time, as QDateTime::currentDateTime gives it).
LocalMoment SystemNow();

// Replaces the clock for as long as the object lives.
class ScopedClock
{
public:
    explicit ScopedClock(LocalMoment fixed);
    explicit ScopedClock(ClockSource source);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

    // Moves a fixed clock (only when built from a fixed time).
    void set(LocalMoment fixed);
    void advanceMinutes(int minutes);

private:
    LocalMoment m_fixed;
    ClockSource m_previous;
};

// The clock that only goes forward, for waits of a few seconds (a pause in
// the typing): a setting of the wall clock never moves it. A test replaces it.
using SteadyTime = std::chrono::steady_clock::time_point;
SteadyTime SteadyNow();

// Replaces the steady clock by one that moves only when told, for as long as
// the object lives.
class ScopedSteadyClock
{
public:
    ScopedSteadyClock();
    ~ScopedSteadyClock();
    ScopedSteadyClock(const ScopedSteadyClock&) = delete;
    ScopedSteadyClock& operator=(const ScopedSteadyClock&) = delete;

    void advance(std::chrono::milliseconds step) { m_now += step; }

private:
    SteadyTime m_now;
    std::function<SteadyTime()> m_previous;
};
