// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/DateTime.h"

#include <cstdint>

// Midnight of a date.
inline TDateTime Date(std::uint16_t year, std::uint16_t month, std::uint16_t day)
{
    return EncodeDate(year, month, day);
}

// A date at a time of day. Before 30 December 1899 the value is negative and
// the time of day counts away from zero, so it is subtracted there.
inline TDateTime At(TDateTime date, std::uint16_t hour, std::uint16_t minute)
{
    const TDateTime time = EncodeTime(hour, minute, 0, 0);
    return date < 0 ? date - time : date + time;
}
