// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/DiaryIndex.h"

#include "IndexWorker.h"
#include "runtime/ErrorGuard.h"
#include "runtime/ThreadInbox.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// The requests wait here for the worker's thread, under a std::mutex rather
// than in a Qt event queue: ThreadSanitizer sees them pass, and the thread
// reads the next batch of an update whenever none waits.
struct DiaryIndex::Thread {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::deque<Request> requests;
    // Last: its stop and join come before the rest goes.
    std::jthread thread;

    void run(std::stop_token stop, IndexWorker& worker);
};

void DiaryIndex::Thread::run(std::stop_token stop, IndexWorker& worker)
{
    std::unique_lock lock(mutex);
    while (!stop.stop_requested()) {
        if (!requests.empty()) {
            const Request request = std::move(requests.front());
            requests.pop_front();
            lock.unlock();
            // What failed may have been a batch of the update under way.
            if (!RunGuardedOnWorker("index", [&] { request(worker); }))
                worker.dropUpdate();
            lock.lock();
        } else if (worker.updating()) {
            lock.unlock();
            if (!RunGuardedOnWorker("index", [&] { worker.updateBatch(); }))
                worker.dropUpdate();
            lock.lock();
        } else {
            wake.wait(lock, stop, [this] { return !requests.empty(); });
        }
    }
}

DiaryIndex::DiaryIndex(const QString& folder, const QString& indexPath, QObject* parent)
    : DiaryIndex(folder, indexPath, PageReaders(), parent)
{
}

DiaryIndex::DiaryIndex(const QString& folder, const QString& indexPath, PageReaders readers,
                       QObject* parent)
    : QObject(parent), m_folder(folder), m_indexPath(indexPath), m_readers(std::move(readers)),
      m_inbox(new ThreadInbox(this)), m_latestQuery(std::make_shared<std::atomic<quint64>>(0))
{
    qRegisterMetaType<QList<SearchHit>>();
}

DiaryIndex::~DiaryIndex()
{
    if (!m_thread)
        return;
    // The stop interrupts the SQLite call under way and ends an update at
    // its next page; no query is wanted any more either.
    ++*m_latestQuery;
    m_thread->thread.request_stop();
    m_thread->thread.join();
}

void DiaryIndex::ask(Request request)
{
    // The thread starts here, at the first look, and not with the program.
    if (!m_thread) {
        m_thread = std::make_unique<Thread>();
        IndexWorker::Reports reports;
        reports.progress = [inbox = m_inbox, this](int done, int total) {
            inbox->post([this, done, total] { emit progress(done, total); });
        };
        reports.found = [inbox = m_inbox, this](const QString& words,
                                                const QList<SearchHit>& hits) {
            inbox->post([this, words, hits] { emit found(words, hits); });
        };
        m_thread->thread =
            std::jthread([thread = m_thread.get(), folder = m_folder, indexPath = m_indexPath,
                          readers = m_readers, latestQuery = m_latestQuery,
                          reports = std::move(reports)](std::stop_token stop) {
                IndexWorker worker(folder, indexPath, readers, stop, latestQuery, reports);
                thread->run(stop, worker);
            });
    }
    {
        const std::lock_guard lock(m_thread->mutex);
        // The look that waited comes first.
        if (std::exchange(m_emptyLookWaits, false))
            m_thread->requests.push_back([](IndexWorker& worker) { worker.folderRead({}); });
        m_thread->requests.push_back(std::move(request));
    }
    m_thread->wake.notify_one();
}

void DiaryIndex::refresh()
{
    ask([](IndexWorker& worker) { worker.refresh(); });
}

void DiaryIndex::folderRead(const QList<PageFileSeen>& pageFiles)
{
    if (!m_thread && pageFiles.isEmpty()) {
        m_emptyLookWaits = true;
        return;
    }
    ask([pageFiles](IndexWorker& worker) { worker.folderRead(pageFiles); });
}

void DiaryIndex::pageSaved(Day day)
{
    // Before the first look the index knows no page: that look reads this one.
    if (!m_thread && !m_emptyLookWaits)
        return;
    ask([day](IndexWorker& worker) { worker.pageSaved(day); });
}

void DiaryIndex::find(const QString& words)
{
    const quint64 query = ++*m_latestQuery;
    ask([query, words](IndexWorker& worker) { worker.find(query, words); });
}
