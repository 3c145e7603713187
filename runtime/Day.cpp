// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/Day.h"

std::optional<Day> Day::FromDate(int year, int month, int dayOfMonth)
{
    // Checked before <chrono> sees them: month and day keep only 8 bits
    // there, so month 257 or day 257 would pass as 1.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || dayOfMonth < 1 || dayOfMonth > 31)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{year},
                                           std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(dayOfMonth)}};
    if (!date.ok())
        return std::nullopt;
    return Day{date};
}
