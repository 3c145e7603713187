// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"

#include <chrono>
#include <cstdio>
#include <ostream>

// Days and moments as the tests write them: dates the test knows to lie in
// the calendar.

constexpr Day DayAt(int year, int month, int dayOfMonth)
{
    return Day{std::chrono::year{year} / month / dayOfMonth};
}

constexpr LocalMoment MomentAt(int year, int month, int dayOfMonth, int hour = 0, int minute = 0,
                               int second = 0)
{
    return {DayAt(year, month, dayOfMonth),
            std::chrono::hours{hour} + std::chrono::minutes{minute} + std::chrono::seconds{second}};
}

// How a failed check shows them: "2024-05-15", "2024-05-15 10:12:00.000".
inline void PrintTo(const Day& day, std::ostream* out)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.year(), day.month(), day.dayOfMonth());
    *out << text;
}

inline void PrintTo(const LocalMoment& moment, std::ostream* out)
{
    PrintTo(moment.day, out);
    const std::chrono::hh_mm_ss time{moment.time};
    char text[16];
    std::snprintf(text, sizeof text, " %02d:%02d:%02d.%03d", static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()),
                  static_cast<int>(time.subseconds().count()));
    *out << text;
}
