// SPDX-License-Identifier: GPL-3.0-or-later
#include "IndexWorker.h"

#include "search/DiaryIndex.h"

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
    beginUpdate(std::nullopt);
}

void IndexWorker::folderRead(const QList<PageFileSeen>& pageFiles)
{
    beginUpdate(pageFiles);
}

void IndexWorker::beginUpdate(const std::optional<QList<PageFileSeen>>& pageFiles)
{
    // One update at a time: a look asked for during one comes after it.
    if (m_updating) {
        m_refreshAgain = true;
        m_againFiles = pageFiles;
        return;
    }
    m_dropped = false;
    m_looked = true;
    if (pageFiles)
        index().beginUpdate(*pageFiles);
    else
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
    m_updating = index().updateSome(index().batchSize());
    m_reports.progress(index().updatedPages(), index().pagesToUpdate());
    if (!m_updating && m_refreshAgain) {
        m_refreshAgain = false;
        beginUpdate(std::exchange(m_againFiles, std::nullopt));
    }
}

void IndexWorker::dropUpdate()
{
    m_updating = false;
    m_refreshAgain = false;
    m_againFiles.reset();
    m_dropped = true;
}

void IndexWorker::pageSaved(Day day)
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
    // Asked before any reading of the folder came (none could be made): the
    // index looks at the folder itself.
    if (!m_looked)
        refresh();
    const QList<SearchHit> hits = index().find(words, DiaryIndex::MaxDays, superseded);
    if (!superseded())
        m_reports.found(words, hits);
    continueUpdate();
}
