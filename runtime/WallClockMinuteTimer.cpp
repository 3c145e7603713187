// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/WallClockMinuteTimer.h"

#include "runtime/Clock.h"
#include "runtime/ErrorGuard.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cmath>
#include <ctime>
#include <limits>
#include <sys/syscall.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace
{

constexpr std::int64_t MsPerMinute = 60'000;
constexpr std::int64_t MsPerDay = 86'400'000;

// The wall minute a time falls in, counted from the clock's epoch.
std::int64_t MinuteOf(const LocalMoment& now)
{
    return std::chrono::floor<std::chrono::minutes>(now.day.days() + now.time)
        .time_since_epoch()
        .count();
}

// Straight to the kernel: libfaketime (under which the end-to-end tests run
// the clock 60 times faster) rewrites the times given to timerfd_settime,
// and turns the far-off expiry of the watch of the clock into one long past,
// which would fire without end.
bool SetTimerFd(int fd, int flags, const itimerspec& expiry)
{
    return ::syscall(SYS_timerfd_settime, fd, flags, &expiry, nullptr) == 0;
}

// Never expires; only the clock being set (or a wake) makes it readable.
bool WatchClockSet(int fd)
{
    itimerspec expiry{};
    expiry.it_value.tv_sec = std::numeric_limits<time_t>::max();
    return SetTimerFd(fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, expiry);
}

enum class FdRead { Nothing, Expired, Cancelled, Failed };

FdRead ReadTimerFd(int fd)
{
    for (;;) {
        std::uint64_t expirations = 0;
        const ssize_t got = ::read(fd, &expirations, sizeof expirations);
        if (got == static_cast<ssize_t>(sizeof expirations))
            return FdRead::Expired;
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return FdRead::Nothing;
        if (got < 0 && errno == ECANCELED)
            return FdRead::Cancelled;
        return FdRead::Failed;
    }
}

// Clears, on leaving, the mark of a tick running, even if a handler threw.
struct TickingMark {
    bool& ticking;
    explicit TickingMark(bool& flag) : ticking(flag) { ticking = true; }
    ~TickingMark() { ticking = false; }
    TickingMark(const TickingMark&) = delete;
    TickingMark& operator=(const TickingMark&) = delete;
};

} // namespace

std::chrono::milliseconds DelayToNextMinute(const LocalMoment& now)
{
    const std::int64_t msOfDay = now.time.count() % MsPerDay;
    return std::chrono::milliseconds(MsPerMinute - msOfDay % MsPerMinute) + MinuteMargin;
}

WallClockMinuteTimer::WallClockMinuteTimer(QObject* parent)
    : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, guarded([this] { due(); }));

    // Without these watches (a system that lacks them) the timer alone still
    // ticks on the minute while the machine is awake.
    m_clockSetFd = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_clockSetFd >= 0 && WatchClockSet(m_clockSetFd)) {
        m_clockSet = new QSocketNotifier(m_clockSetFd, QSocketNotifier::Read, this);
        connect(m_clockSet, &QSocketNotifier::activated, this,
                guarded([this] { clockSetReadable(); }));
    } else {
        stopWatch(m_clockSetFd, m_clockSet);
    }
    m_asleepFd = ::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_asleepFd >= 0) {
        m_asleep = new QSocketNotifier(m_asleepFd, QSocketNotifier::Read, this);
        connect(m_asleep, &QSocketNotifier::activated, this, guarded([this] { asleepReadable(); }));
    }
}

WallClockMinuteTimer::~WallClockMinuteTimer()
{
    stopWatch(m_clockSetFd, m_clockSet);
    stopWatch(m_asleepFd, m_asleep);
}

void WallClockMinuteTimer::start()
{
    m_active = true;
    arm(DelayToNextMinute(Now()));
}

void WallClockMinuteTimer::stop()
{
    m_active = false;
    m_timer->stop();
    if (m_asleepFd >= 0)
        SetTimerFd(m_asleepFd, 0, itimerspec{});
}

bool WallClockMinuteTimer::isActive() const
{
    return m_active;
}

std::chrono::milliseconds WallClockMinuteTimer::interval() const
{
    return m_timer->intervalAsDuration();
}

void WallClockMinuteTimer::wallClockMoved()
{
    due();
}

void WallClockMinuteTimer::due()
{
    if (!m_active)
        return;
    if (m_ticking) {
        m_cameWhileTicking = true;
        return;
    }
    m_cameWhileTicking = false;
    const std::int64_t minute = MinuteOf(Now());
    if (minute != m_lastMinute) {
        m_lastMinute = minute;
        const TickingMark mark(m_ticking);
        emit minuteDue();
    }
    // The tick may have stopped the timer (the window closing).
    if (!m_active)
        return;
    // What came during the tick is looked at once it is over.
    arm(m_cameWhileTicking ? std::chrono::milliseconds(0) : DelayToNextMinute(Now()));
    m_cameWhileTicking = false;
}

void WallClockMinuteTimer::arm(std::chrono::milliseconds delay)
{
    m_timer->start(delay);
    if (m_asleepFd < 0)
        return;
    itimerspec expiry{};
    expiry.it_value.tv_sec = static_cast<time_t>(delay.count() / 1000);
    expiry.it_value.tv_nsec = static_cast<long>(delay.count() % 1000 * 1'000'000);
    // A zero wait would disarm it; the timer comes at once anyway.
    if (!SetTimerFd(m_asleepFd, 0, expiry))
        stopWatch(m_asleepFd, m_asleep);
}

void WallClockMinuteTimer::clockSetReadable()
{
    switch (ReadTimerFd(m_clockSetFd)) {
    case FdRead::Nothing:
        return;
    case FdRead::Cancelled:
        // Readable until armed again.
        if (!WatchClockSet(m_clockSetFd))
            stopWatch(m_clockSetFd, m_clockSet);
        break;
    case FdRead::Expired:
    case FdRead::Failed:
        // Never expected: dropped rather than fire without end.
        stopWatch(m_clockSetFd, m_clockSet);
        break;
    }
    wallClockMoved();
}

void WallClockMinuteTimer::asleepReadable()
{
    switch (ReadTimerFd(m_asleepFd)) {
    case FdRead::Nothing:
        return;
    case FdRead::Expired:
        break;
    case FdRead::Cancelled:
    case FdRead::Failed:
        stopWatch(m_asleepFd, m_asleep);
        break;
    }
    due();
}

void WallClockMinuteTimer::stopWatch(int& fd, QSocketNotifier*& notifier)
{
    // The notifier leaves the event loop before its descriptor is closed; it
    // may be the one whose signal runs now.
    if (notifier) {
        notifier->setEnabled(false);
        notifier->deleteLater();
    }
    notifier = nullptr;
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}
