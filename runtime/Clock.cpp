// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/Clock.h"

#include <QDateTime>

#include <cmath>
#include <utility>

namespace
{

ClockSource& clockSource()
{
    static ClockSource source = SystemNow;
    return source;
}

std::function<SteadyTime()>& steadySource()
{
    static std::function<SteadyTime()> source = [] { return std::chrono::steady_clock::now(); };
    return source;
}

} // namespace

TDateTime Now()
{
    return clockSource()();
}

TDateTime Time()
{
    const TDateTime now = Now();
    return std::fabs(now - std::trunc(now));
}

TDateTime SystemNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    return EncodeDate(static_cast<std::uint16_t>(date.year()),
                      static_cast<std::uint16_t>(date.month()),
                      static_cast<std::uint16_t>(date.day())) +
           now.time().msecsSinceStartOfDay() / 86'400'000.0;
}

ScopedClock::ScopedClock(TDateTime fixed)
    : m_fixed(fixed), m_previous(std::exchange(clockSource(), [this] { return m_fixed; }))
{
}

ScopedClock::ScopedClock(ClockSource source)
    : m_previous(std::exchange(clockSource(), std::move(source)))
{
}

ScopedClock::~ScopedClock()
{
    clockSource() = std::move(m_previous);
}

void ScopedClock::set(TDateTime fixed)
{
    m_fixed = fixed;
}

void ScopedClock::advanceMinutes(int minutes)
{
    // Kept on whole milliseconds so that many small steps add up exactly.
    m_fixed = std::round((m_fixed + minutes / 1440.0) * 86'400'000.0) / 86'400'000.0;
}

SteadyTime SteadyNow()
{
    return steadySource()();
}

ScopedSteadyClock::ScopedSteadyClock()
    : m_now(std::chrono::steady_clock::now()),
      m_previous(std::exchange(steadySource(), [this] { return m_now; }))
{
}

ScopedSteadyClock::~ScopedSteadyClock()
{
    steadySource() = std::move(m_previous);
}
