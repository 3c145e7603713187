// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"

#include <cstdint>

// 1 for a Gregorian leap year, 0 otherwise; callers add it to day counts.
std::uint16_t IsLeapYear(std::uint16_t year);

// The year of a date (1 to 9999).
std::uint16_t YearOf(Day day);

// The day of the year (1 to 366).
std::uint16_t DayOfYear(Day day);

// The program's week number: weeks run Monday to Sunday, week 1 begins on the
// first Monday of the year; the days before it carry the last week of the
// year before.
std::uint16_t WeekNumber(Day day);

enum class Shift {
    Forward,     // count days later
    Back,        // count days earlier
    ToDayOfYear, // day count of the date's own year
};

// Moves the date as `shift` says. Only the low 16 bits of a wider count reach
// here. At most one step into the year before or after: a count that would
// carry further (only possible above 365) throws EConvertError, as does a step
// out of years 1 to 9999.
Day ShiftDate(std::uint16_t count, Shift shift, Day date);
