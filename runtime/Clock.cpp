// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/Clock.h"

#include <QDateTime>

#include <utility>

namespace
{

// Tells the time through two replaceable sources, one for the local wall clock and one for the
// steady clock, each starting as the system's. Now and SteadyNow call whatever source is
// installed. A scoped clock swaps in its own and puts back the one it found when it ends, so
// nested scopes must end in reverse order of construction.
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

LocalMoment Now()
{
    return clockSource()();
}

LocalMoment SystemNow()
{
    // One reading gives both date and time: two could straddle midnight and pair the old day with
    // 00:00.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    return {Day{std::chrono::year{date.year()} / date.month() / date.day()},
            TimeOfDay{now.time().msecsSinceStartOfDay()}};
}

// The installed function reads m_fixed through this at each call, so set and advanceMinutes show
// at once, and the object must stay at its address while installed.
ScopedClock::ScopedClock(LocalMoment fixed)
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

void ScopedClock::set(LocalMoment fixed)
{
    m_fixed = fixed;
}

void ScopedClock::advanceMinutes(int minutes)
{
    m_fixed = Later(m_fixed, std::chrono::minutes{minutes});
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
