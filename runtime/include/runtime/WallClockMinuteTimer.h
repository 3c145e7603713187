// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"

#include <QObject>
#include <chrono>
#include <cstdint>
#include <optional>

class QSocketNotifier;
class QTimer;

// How far past the whole minute a tick is armed, so that the tick reads the
// new minute even when the timer comes a little early.
inline constexpr std::chrono::milliseconds MinuteMargin{50};

// The wait from now (as the clock reads it) to just past the next whole
// minute: from 10:30:45.200, 14 850 ms; exactly on a minute, the next one.
std::chrono::milliseconds DelayToNextMinute(const LocalMoment& now);

// A tick at each whole minute of the wall clock (runtime/Clock.h), not every
// 60 s from the start: a timer armed anew for the next minute after each
// tick. The system's clock being set and the machine waking from sleep are
// watched too, since the timer counts a clock that stops while the machine
// sleeps and ignores the clock's changes: either brings the tick within the
// same turn of the event loop. Whichever comes first ticks; a wall minute
// has one tick at most, and every watch is armed again after it.
class WallClockMinuteTimer : public QObject
{
    Q_OBJECT
public:
    explicit WallClockMinuteTimer(QObject* parent = nullptr);
    ~WallClockMinuteTimer() override;

    // Arms the tick for the next whole minute.
    void start();
    void stop();
    bool isActive() const;
    // The wait armed last.
    std::chrono::milliseconds interval() const;

    // What the watch of the system runs when the clock was set or the
    // machine woke: the tick now, unless this wall minute already had it.
    void wallClockMoved();

signals:
    void minuteDue();

private:
    void due();
    void arm(std::chrono::milliseconds delay);
    void clockSetReadable();
    void asleepReadable();
    void stopWatch(int& fd, QSocketNotifier*& notifier);

    QTimer* m_timer;
    bool m_active = false;
    // CLOCK_REALTIME, cancelled when the clock is set (and on a wake).
    int m_clockSetFd = -1;
    QSocketNotifier* m_clockSet = nullptr;
    // CLOCK_BOOTTIME, armed with the timer's wait: it runs on while the
    // machine sleeps, so it expires at the wake.
    int m_asleepFd = -1;
    QSocketNotifier* m_asleep = nullptr;
    // The wall minute of the last tick, so that a minute ticks once.
    std::optional<std::int64_t> m_lastMinute;
    // Set while the tick runs (a box may run an event loop inside it): what
    // comes meanwhile waits for its end, like a timer that does not fire
    // again while its own slot runs.
    bool m_ticking = false;
    bool m_cameWhileTicking = false;
};
