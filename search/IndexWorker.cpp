// SPDX-License-Identifier: GPL-3.0-or-later
#include "IndexWorker.h"

#include "search/DiaryIndex.h"

namespace
{

// Small enough that a query waits at most a few tens of milliseconds for a
// batch of a first build to end.
constexpr int PagesPerBatch = 200;

} // namespace

IndexWorker::IndexWorker(QString folder, QString indexPath, PageReaders readers,
                         std::stop_token stop, std::shared_ptr<std::atomic<quint64>> latestQuery,
                         Reports reports)
    : m_folder(std::move(folder)), m_indexPath(std::move(indexPath)), m_readers(std::move(readers)),
      m_stop(std::move(stop)), m_latestQuery(std::move(latestQuery)), m_reports(std::move(reports))
{
}

PageIndex& IndexWorker::index()
{
    if (!m_index)
        m_index.emplace(m_folder, m_indexPath, m_readers, m_stop);
    return *m_index;
}

void IndexWorker::refresh()
{
    // One update at a time: a look asked for during one comes after it.
    if (m_updating) {
        m_refreshAgain = true;
        return;
    }
    m_dropped = false;
    index().beginUpdate();
    m_reports.progress(index().updatedPages(), index().pagesToUpdate());
    // The first batch at once: the few pages a look usually finds changed
    // are then read before any query asked after it.
    m_updating = true;
    updateBatch();
}

void IndexWorker::continueUpdate()
{
    if (!m_dropped)
        m_updating = index().updatedPages() < index().pagesToUpdate();
}

void IndexWorker::updateBatch()
{
    m_updating = index().updateSome(PagesPerBatch);
    m_reports.progress(index().updatedPages(), index().pagesToUpdate());
    if (!m_updating && m_refreshAgain) {
        m_refreshAgain = false;
        refresh();
    }
}

void IndexWorker::dropUpdate()
{
    m_updating = false;
    m_refreshAgain = false;
    m_dropped = true;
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
        m_reports.found(words, hits);
    continueUpdate();
}
