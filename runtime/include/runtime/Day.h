// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// <compare> comes with <chrono>: naming it here trips moc, which parses
// what a header includes.
#include <chrono>
#include <optional>

// A day of the diary's calendar, without a time of day: the proleptic
// Gregorian calendar of years 1 to 9999. Everything above runtime/ speaks in
// days and times of day; the day counts from 1899 (DateTime.h) stay below.
class Day
{
public:
    // 30 December 1899, the zero of the day counts: what a page that was
    // never given a day holds.
    constexpr Day() = default;
    constexpr explicit Day(std::chrono::sys_days days) : m_days(days) {}
    constexpr explicit Day(std::chrono::year_month_day date) : m_days(date) {}

    // The day of that date, or none for an impossible date or one outside
    // years 1 to 9999.
    static std::optional<Day> FromDate(int year, int month, int dayOfMonth);

    constexpr std::chrono::sys_days days() const { return m_days; }
    constexpr std::chrono::year_month_day date() const
    {
        return std::chrono::year_month_day{m_days};
    }
    constexpr int year() const { return static_cast<int>(date().year()); }
    constexpr int month() const { return static_cast<int>(static_cast<unsigned>(date().month())); }
    constexpr int dayOfMonth() const
    {
        return static_cast<int>(static_cast<unsigned>(date().day()));
    }
    constexpr std::chrono::weekday weekday() const { return std::chrono::weekday{m_days}; }

    // Whether the day lies in years 1 to 9999, where the calendar holds.
    constexpr bool inCalendar() const { return m_days >= kFirst && m_days <= kLast; }

    constexpr Day operator+(std::chrono::days count) const { return Day{m_days + count}; }
    constexpr Day operator-(std::chrono::days count) const { return Day{m_days - count}; }
    constexpr std::chrono::days operator-(Day other) const { return m_days - other.m_days; }
    friend constexpr auto operator<=>(Day, Day) = default;

    static constexpr std::chrono::sys_days kFirst{std::chrono::year{1} / std::chrono::January / 1};
    static constexpr std::chrono::sys_days kLast{std::chrono::year{9999} / std::chrono::December /
                                                 31};

private:
    std::chrono::sys_days m_days{std::chrono::year{1899} / std::chrono::December / 30};
};

// A time of day, from midnight; below one day.
using TimeOfDay = std::chrono::milliseconds;

// A local date and time of day, as the clock reads it.
struct LocalMoment {
    Day day;
    TimeOfDay time{0};

    friend constexpr auto operator<=>(const LocalMoment&, const LocalMoment&) = default;
};

// The moment `step` later (earlier when negative), carried across midnight.
constexpr LocalMoment Later(const LocalMoment& moment, std::chrono::milliseconds step)
{
    const auto moved = moment.day.days() + moment.time + step;
    const auto day = std::chrono::floor<std::chrono::days>(moved);
    return {Day{day}, moved - day};
}

// The time of day `hours`:`minutes`.
constexpr TimeOfDay TimeOfDayAt(int hours, int minutes)
{
    return std::chrono::hours{hours} + std::chrono::minutes{minutes};
}
