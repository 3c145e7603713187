// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/DateTime.h"

#include "runtime/Errors.h"

#include <chrono>
#include <cmath>

namespace
{

using namespace std::chrono;

constexpr sys_days epoch = sys_days{year{1899} / December / 30};
constexpr double msPerDay = 86'400'000.0;

// The first and last day the calendar covers, as day numbers.
constexpr int firstDay = (sys_days{year{1} / January / 1} - epoch).count();
constexpr int lastDay = (sys_days{year{9999} / December / 31} - epoch).count();

[[noreturn]] void throwBadDate()
{
    throw EConvertError(QStringLiteral("Date incorrecte"));
}

// The day of a value: its whole part, truncated toward zero.
sys_days dayOf(TDateTime value)
{
    if (!std::isfinite(value))
        throwBadDate();
    const double whole = std::trunc(value);
    if (whole < firstDay || whole > lastDay)
        throwBadDate();
    return epoch + days{static_cast<int>(whole)};
}

} // namespace

TDateTime EncodeDate(std::uint16_t y, std::uint16_t m, std::uint16_t d)
{
    // Checked before <chrono> sees them: month and day keep only 8 bits
    // there, so month 257 or day 257 would pass as 1.
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31)
        throwBadDate();
    const year_month_day date{year{y}, month{m}, day{d}};
    if (!date.ok())
        throwBadDate();
    return static_cast<TDateTime>((sys_days{date} - epoch).count());
}

void DecodeDate(TDateTime value, std::uint16_t& y, std::uint16_t& m, std::uint16_t& d)
{
    const year_month_day date{dayOf(value)};
    y = static_cast<std::uint16_t>(static_cast<int>(date.year()));
    m = static_cast<std::uint16_t>(static_cast<unsigned>(date.month()));
    d = static_cast<std::uint16_t>(static_cast<unsigned>(date.day()));
}

int DayOfWeek(TDateTime value)
{
    return static_cast<int>(weekday{dayOf(value)}.c_encoding()) + 1;
}

TDateTime EncodeTime(std::uint16_t hour, std::uint16_t minute, std::uint16_t second,
                     std::uint16_t millisecond)
{
    if (hour > 23 || minute > 59 || second > 59 || millisecond > 999)
        throw EConvertError(QStringLiteral("Heure incorrecte"));
    const long long ms = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
    return static_cast<double>(ms) / msPerDay;
}

void DecodeTime(TDateTime value, std::uint16_t& hour, std::uint16_t& minute, std::uint16_t& second,
                std::uint16_t& millisecond)
{
    if (!std::isfinite(value))
        throw EConvertError(QStringLiteral("Heure incorrecte"));
    // Rounded to the millisecond, so that a value built from 08:00 never
    // reads back as 07:59:59.999 through the error of the double.
    const double fraction = std::fabs(value - std::trunc(value));
    long long ms = std::llround(fraction * msPerDay);
    if (ms >= static_cast<long long>(msPerDay))
        ms = static_cast<long long>(msPerDay) - 1;
    millisecond = static_cast<std::uint16_t>(ms % 1000);
    ms /= 1000;
    second = static_cast<std::uint16_t>(ms % 60);
    ms /= 60;
    minute = static_cast<std::uint16_t>(ms % 60);
    hour = static_cast<std::uint16_t>(ms / 60);
}

Day DayOf(TDateTime value)
{
    return Day{dayOf(value)};
}

Day CalendarDay(Day day)
{
    if (!day.inCalendar())
        throwBadDate();
    return day;
}

LocalMoment MomentOf(TDateTime value)
{
    std::uint16_t hour = 0, minute = 0, second = 0, ms = 0;
    DecodeTime(value, hour, minute, second, ms);
    return {DayOf(value), hours{hour} + minutes{minute} + seconds{second} + milliseconds{ms}};
}

TDateTime DateTimeOf(Day day)
{
    return static_cast<TDateTime>((day.days() - epoch).count());
}

TDateTime DateTimeOf(const LocalMoment& moment)
{
    const double fraction = static_cast<double>(moment.time.count()) / msPerDay;
    const TDateTime whole = DateTimeOf(moment.day);
    // Before 1899 the fraction is the absolute time of day (see DateTime.h).
    return whole < 0 ? whole - fraction : whole + fraction;
}

TDateTime DateOf(TDateTime value)
{
    return std::trunc(value);
}
