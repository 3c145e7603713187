// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/PageIndex.h"
#include "search/SearchHit.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

// The side of DiaryIndex that runs on its thread and alone touches the
// index. An update goes a batch at a time, so that queries and saved pages
// get in between: the thread reads the next batch whenever no request waits.
class IndexWorker
{
public:
    // Called on the worker's thread.
    struct Reports {
        std::function<void(int done, int total)> progress;
        std::function<void(const QString& words, const QList<SearchHit>& hits)> found;
    };

    IndexWorker(QString folder, QString indexPath, PageReaders readers, std::stop_token stop,
                std::shared_ptr<std::atomic<quint64>> latestQuery, Reports reports);

    // Compares the folder with the index: from a reading of the folder made
    // elsewhere, or from one of its own.
    void refresh();
    void folderRead(const QList<PageFileSeen>& pageFiles);
    void pageSaved(Day day);
    void find(quint64 query, const QString& words);

    // Whether an update is under way, whose next batch updateBatch() reads.
    bool updating() const { return m_updating; }
    void updateBatch();
    // After a batch that failed: the update stops there, and the next look
    // at the folder starts it again, rather than failing over and over.
    void dropUpdate();

private:
    PageIndex& index();
    // An update left to finish (a damaged index being rebuilt) goes on.
    void continueUpdate();
    void beginUpdate(const std::optional<QList<PageFileSeen>>& pageFiles);

    QString m_folder;
    QString m_indexPath;
    PageReaders m_readers;
    std::stop_token m_stop;
    std::shared_ptr<std::atomic<quint64>> m_latestQuery;
    Reports m_reports;
    // Opened at the first request, on the worker's thread.
    std::optional<PageIndex> m_index;
    bool m_updating = false;
    bool m_dropped = false;
    bool m_refreshAgain = false;
    // What the look asked during an update compares: a reading, or none for
    // one of its own.
    std::optional<QList<PageFileSeen>> m_againFiles;
    // Whether the folder was ever compared with the index.
    bool m_looked = false;
};
