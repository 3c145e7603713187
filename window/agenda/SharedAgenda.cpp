// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/SharedAgenda.h"

#include "runtime/Clock.h"
#include "runtime/ErrorGuard.h"
#include "runtime/SystemReasons.h"
#include "runtime/ThreadInbox.h"
#include "window/InotifyEvents.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

namespace
{

// A calendar's write is a temporary, then a rename; vdirsyncer writes a
// whole sync's files in a row: one request once the burst is over.
constexpr int SettleMs = 150;

constexpr std::uint32_t VdirEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                     IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR |
                                     IN_EXCL_UNLINK;

} // namespace

// The requests wait under a std::mutex rather than in a Qt event queue, as
// the index's do: ThreadSanitizer sees them pass.
struct SharedAgenda::Thread {
    std::mutex mutex;
    std::condition_variable_any wake;
    // With whether it is carried out after the stop: a save is, so that
    // the last one, at the close, reaches the vdir; a change of the vdir is
    // taken in by the next start's reading.
    struct Queued {
        Request request;
        bool afterStop = false; // carried out even once the stop is asked
    };
    std::deque<Queued> requests;
    // Last: its stop and join come before the rest goes.
    std::jthread thread;

    void run(std::stop_token stop, AgendaWork& work)
    {
        std::unique_lock lock(mutex);
        for (;;) {
            if (requests.empty()) {
                if (stop.stop_requested())
                    return;
                wake.wait(lock, stop, [this] { return !requests.empty(); });
                continue;
            }
            Queued next = std::move(requests.front());
            requests.pop_front();
            if (stop.stop_requested() && !next.afterStop)
                continue;
            lock.unlock();
            RunGuardedOnWorker("agenda", [&] { next.request(work); });
            lock.lock();
        }
    }
};

SharedAgenda::SharedAgenda(AgendaMaker maker, DiaryFolder diary, QString vdir, QObject* parent)
    : QObject(parent), m_maker(std::move(maker)), m_diary(std::move(diary)),
      m_vdir(std::move(vdir)), m_inbox(new ThreadInbox(this)), m_settle(new QTimer(this)),
      m_thread(std::make_unique<Thread>())
{
    m_settle->setSingleShot(true);
    m_settle->setInterval(SettleMs);
    connect(m_settle, &QTimer::timeout, this, guarded([this] { settled(); }));
    m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify < 0)
        return;
    m_notifier = new QSocketNotifier(m_inotify, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, guarded([this] { readEvents(); }));
}

SharedAgenda::~SharedAgenda()
{
    if (m_thread->thread.joinable()) {
        m_thread->thread.request_stop();
        m_thread->thread.join();
    }
    if (m_inotify >= 0)
        ::close(m_inotify);
}

void SharedAgenda::begin(Day today, std::optional<QList<Day>> slotDays)
{
    if (m_begun)
        return;
    m_begun = true;
    auto post = [inbox = m_inbox, this](AgendaReport report) {
        inbox->post([this, report = std::move(report)] { emit reported(report); });
    };
    m_thread->thread = std::jthread([thread = m_thread.get(), maker = m_maker, diary = m_diary,
                                     vdir = m_vdir, inotify = m_inotify, inbox = m_inbox, this,
                                     today, post,
                                     slotDays = std::move(slotDays)](std::stop_token stop) {
        std::unique_ptr<AgendaWork> work;
        RunGuardedOnWorker("agenda", [&] {
            // The watch first: what changes while the vdir is read is in
            // both, and nothing falls between. A vdir with many entries
            // costs its watch a walk of them: here, not in the window.
            const int watch =
                inotify < 0
                    ? -1
                    : ::inotify_add_watch(inotify, QFile::encodeName(vdir).constData(), VdirEvents);
            const QString reason = watch < 0 ? FrenchSystemReason(errno) : QString();
            inbox->post([this, watch, reason] {
                m_watch = watch;
                if (watch < 0)
                    emit watchFailed(reason);
            });
            work = maker(diary, vdir);
            if (slotDays)
                work->takeSlotDays(*slotDays);
            post(work->start(today, stop));
        });
        if (work)
            thread->run(stop, *work);
    });
}

void SharedAgenda::ask(Request request, bool afterStop)
{
    {
        const std::lock_guard lock(m_thread->mutex);
        m_thread->requests.push_back({std::move(request), afterStop});
    }
    m_thread->wake.notify_one();
}

void SharedAgenda::pageSaved(Day day, Day today)
{
    ask(
        [day, today, inbox = m_inbox, this](AgendaWork& work) {
            AgendaReport report = work.pageSaved(day, today);
            inbox->post([this, report = std::move(report)] { emit reported(report); });
        },
        true);
}

void SharedAgenda::removeWithheld(Day today)
{
    ask([today, inbox = m_inbox, this](AgendaWork& work) {
        AgendaReport report = work.removeWithheld(today);
        inbox->post([this, report = std::move(report)] { emit reported(report); });
    });
}

void SharedAgenda::lookAgain(const DiaryFolder& diary)
{
    if (!(diary == m_diary)) {
        m_diary = diary;
        ask([diary](AgendaWork& work) { work.setDiaryFolder(diary); }, true);
    }
    if (m_begun && m_inotify >= 0 && m_watch < 0)
        setWatch();
}

void SharedAgenda::setWatch()
{
    m_watch = ::inotify_add_watch(m_inotify, QFile::encodeName(m_vdir).constData(), VdirEvents);
    if (m_watch < 0)
        return;
    // What changed while it was not watched.
    m_lost = true;
    m_settle->start();
}

void SharedAgenda::readEvents()
{
    ReadInotifyEvents(m_inotify, [this](const inotify_event& event) {
        if (event.mask & IN_Q_OVERFLOW) {
            m_lost = true;
        } else if (event.len > 0) {
            // The one watch of this inotify: its number may not have
            // come back from the worker yet.
            if (!(event.mask & IN_ISDIR))
                m_changed.insert(QFile::decodeName(event.name));
        } else if (event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
            // The vdir went: watched again by its path at the next tick.
            ::inotify_rm_watch(m_inotify, m_watch);
            m_watch = -1;
        }
    });
    if (m_lost || !m_changed.isEmpty())
        m_settle->start();
}

void SharedAgenda::settled()
{
    // An empty list reads the whole vdir.
    const QStringList names =
        m_lost ? QStringList() : QStringList(m_changed.begin(), m_changed.end());
    m_changed.clear();
    m_lost = false;
    ask([names, today = Now().day, inbox = m_inbox, this](AgendaWork& work) {
        AgendaReport report = work.vdirChanged(today, names);
        inbox->post([this, report = std::move(report)] { emit reported(report); });
    });
}
