// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>
#include <mutex>
#include <vector>

class QSocketNotifier;

// Calls that a worker's thread hands to the thread of the inbox, run there in
// the order they came, each under the guard. Qt's queued calls would carry
// them too, but ThreadSanitizer cannot see them pass between threads (Qt's
// own locks are not instrumented) and takes every one for a race, which
// would hide the real ones: here they wait under a std::mutex, and an
// eventfd wakes the inbox's thread.
class ThreadInbox : public QObject
{
    Q_OBJECT
public:
    explicit ThreadInbox(QObject* parent = nullptr);
    // The workers that post here must have ended: calls still waiting are
    // dropped.
    ~ThreadInbox() override;

    // From any thread.
    void post(std::function<void()> call);

private:
    void deliver();

    std::mutex m_mutex;
    std::vector<std::function<void()>> m_calls;
    // -1 when no eventfd could be made: a queued call of Qt's wakes it then.
    int m_wakeUp = -1;
    QSocketNotifier* m_notifier = nullptr;
};
