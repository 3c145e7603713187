// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"

#include <cstdint>

// Days since 30 December 1899; the fraction is the time of day (0.5 is noon).
// Gregorian calendar extended backwards, years 1 to 9999. For values before
// 1899 the whole part is the day and the absolute fraction the time of day.
using TDateTime = double;

// Midnight of that date. An impossible date throws EConvertError.
TDateTime EncodeDate(std::uint16_t year, std::uint16_t month, std::uint16_t day);
void DecodeDate(TDateTime value, std::uint16_t& year, std::uint16_t& month, std::uint16_t& day);

// 1 = Sunday, 2 = Monday, ..., 7 = Saturday.
int DayOfWeek(TDateTime value);

// A time of day as a fraction of a day. Out-of-range parts throw EConvertError.
TDateTime EncodeTime(std::uint16_t hour, std::uint16_t minute, std::uint16_t second,
                     std::uint16_t millisecond);
void DecodeTime(TDateTime value, std::uint16_t& hour, std::uint16_t& minute, std::uint16_t& second,
                std::uint16_t& millisecond);

// The whole date of a value, without its time of day.
TDateTime DateOf(TDateTime value);

// Between the day counts and the days and moments the layers above speak in.
// Out of years 1 to 9999, or not a number, DayOf and MomentOf throw
// EConvertError. A moment's time of day is rounded to the millisecond.
Day DayOf(TDateTime value);
// The day itself, or EConvertError as DayOf gives it when it lies outside
// years 1 to 9999.
Day CalendarDay(Day day);
LocalMoment MomentOf(TDateTime value);
TDateTime DateTimeOf(Day day);
TDateTime DateTimeOf(const LocalMoment& moment);
