// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/DiaryIndex.h"

#include "IndexWorker.h"

#include <QMetaObject>

DiaryIndex::DiaryIndex(const QString& folder, const QString& indexPath, QObject* parent)
    : QObject(parent), m_latestQuery(std::make_shared<std::atomic<quint64>>(0))
{
    qRegisterMetaType<QList<SearchHit>>();
    m_worker = new IndexWorker(folder, indexPath, m_latestQuery);
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &IndexWorker::progress, this, &DiaryIndex::progress);
    connect(m_worker, &IndexWorker::found, this, &DiaryIndex::found);
}

DiaryIndex::~DiaryIndex()
{
    if (!m_thread.isRunning()) {
        delete m_worker;
        return;
    }
    // No query is wanted any more: one under way stops.
    ++*m_latestQuery;
    m_thread.quit();
    m_thread.wait();
}

void DiaryIndex::refresh()
{
    // The thread starts here, at the first look, and not with the program.
    if (!m_thread.isRunning())
        m_thread.start(QThread::LowPriority);
    QMetaObject::invokeMethod(m_worker, &IndexWorker::refresh, Qt::QueuedConnection);
}

void DiaryIndex::pageSaved(TDateTime day)
{
    // Before the first look the index knows no page: that look reads this one.
    if (!m_thread.isRunning())
        return;
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, day] { worker->pageSaved(day); }, Qt::QueuedConnection);
}

void DiaryIndex::find(const QString& words)
{
    if (!m_thread.isRunning())
        m_thread.start(QThread::LowPriority);
    const quint64 query = ++*m_latestQuery;
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, query, words] { worker->find(query, words); },
        Qt::QueuedConnection);
}
