// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/DateTime.h"

#include <functional>

// Every reading of the clock goes through here, so that a test can fix the time.
using ClockSource = std::function<TDateTime()>;

// The local date and time of day.
TDateTime Now();
// The local time of day alone.
TDateTime Time();

// The system clock (local time, as QDateTime::currentDateTime gives it).
TDateTime SystemNow();

// Replaces the clock for as long as the object lives.
class ScopedClock
{
public:
    explicit ScopedClock(TDateTime fixed);
    explicit ScopedClock(ClockSource source);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

    // Moves a fixed clock (only when built from a fixed time).
    void set(TDateTime fixed);
    void advanceMinutes(int minutes);

private:
    TDateTime m_fixed = 0;
    ClockSource m_previous;
};
