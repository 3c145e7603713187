// SPDX-License-Identifier: GPL-3.0-or-later
#include "IndexWorker.h"

#include "search/DiaryIndex.h"

#include <QMetaObject>

namespace
{

// Small enough that a query waits at most a few tens of milliseconds for a
// batch of a first build to end.
constexpr int PagesPerBatch = 200;

} // namespace

IndexWorker::IndexWorker(QString folder, QString indexPath,
                         std::shared_ptr<std::atomic<quint64>> latestQuery)
    : m_folder(std::move(folder)), m_indexPath(std::move(indexPath)),
      m_latestQuery(std::move(latestQuery))
{
}

PageIndex& IndexWorker::index()
{
    if (!m_index)
        m_index.emplace(m_folder, m_indexPath);
    return *m_index;
}

void IndexWorker::refresh()
{
    // One update at a time: a look asked for during one comes after it.
    if (m_batchQueued) {
        m_refreshAgain = true;
        return;
    }
    index().beginUpdate();
    emit progress(index().updatedPages(), index().pagesToUpdate());
    // The first batch at once: the few pages a look usually finds changed
    // are then read before any query asked after it.
    m_batchQueued = true;
    updateBatch();
}

void IndexWorker::continueUpdate()
{
    if (m_batchQueued || index().updatedPages() >= index().pagesToUpdate())
        return;
    m_batchQueued = true;
    QMetaObject::invokeMethod(this, &IndexWorker::updateBatch, Qt::QueuedConnection);
}

void IndexWorker::updateBatch()
{
    m_batchQueued = false;
    const bool more = index().updateSome(PagesPerBatch);
    emit progress(index().updatedPages(), index().pagesToUpdate());
    if (more) {
        continueUpdate();
    } else if (m_refreshAgain) {
        m_refreshAgain = false;
        refresh();
    }
}

void IndexWorker::pageSaved(TDateTime day)
{
    index().updatePage(day);
    // A damaged index found here is being rebuilt.
    continueUpdate();
}

void IndexWorker::find(quint64 query, const QString& words)
{
    const auto superseded = [this, query] { return m_latestQuery->load() != query; };
    if (superseded())
        return;
    const QList<SearchHit> hits = index().find(words, DiaryIndex::MaxDays, superseded);
    if (!superseded())
        emit found(words, hits);
    continueUpdate();
}
