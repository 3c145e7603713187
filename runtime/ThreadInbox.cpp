// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/ThreadInbox.h"

#include "runtime/ErrorGuard.h"

#include <QMetaObject>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

// Hands calls posted from other threads to this object's event loop. post queues under the mutex,
// and only a call that finds the queue empty sends a wake-up, through an eventfd or, failing that,
// a queued invocation. deliver then runs the whole batch in posting order.
ThreadInbox::ThreadInbox(QObject* parent) : QObject(parent)
{
    m_wakeUp = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wakeUp < 0)
        return;
    m_notifier = new QSocketNotifier(m_wakeUp, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ThreadInbox::deliver);
}

ThreadInbox::~ThreadInbox()
{
    delete m_notifier;
    if (m_wakeUp >= 0)
        ::close(m_wakeUp);
}

void ThreadInbox::post(std::function<void()> call)
{
    bool first = false;
    {
        const std::lock_guard lock(m_mutex);
        first = m_calls.empty();
        m_calls.push_back(std::move(call));
    }
    // One wake-up for calls that come faster than they are run.
    if (!first)
        return;
    if (m_wakeUp < 0) {
        QMetaObject::invokeMethod(this, &ThreadInbox::deliver, Qt::QueuedConnection);
        return;
    }
    const std::uint64_t one = 1;
    while (::write(m_wakeUp, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void ThreadInbox::deliver()
{
    // The counter is cleared before the queue is taken; in the reverse order, a wake-up arriving
    // in between would be lost.
    if (m_wakeUp >= 0) {
        std::uint64_t count = 0;
        while (::read(m_wakeUp, &count, sizeof count) < 0 && errno == EINTR) {
        }
    }
    std::vector<std::function<void()>> calls;
    {
        const std::lock_guard lock(m_mutex);
        // Calls run outside the lock, so one of them may post again without deadlock.
        calls.swap(m_calls);
    }
    for (const std::function<void()>& call : calls)
        RunGuarded(call);
}
