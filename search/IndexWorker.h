// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/PageIndex.h"
#include "search/SearchHit.h"

#include <QObject>
#include <atomic>
#include <memory>
#include <optional>

// The side of DiaryIndex that runs on its thread and alone touches the
// index. An update goes a batch at a time, each batch a queued call of its
// own, so that queries and saved pages get in between.
class IndexWorker : public QObject
{
    Q_OBJECT
public:
    IndexWorker(QString folder, QString indexPath,
                std::shared_ptr<std::atomic<quint64>> latestQuery);

    void refresh();
    void pageSaved(TDateTime day);
    void find(quint64 query, const QString& words);

signals:
    void progress(int done, int total);
    void found(const QString& words, const QList<SearchHit>& hits);

private:
    PageIndex& index();
    void updateBatch();
    // Queues the next batch unless one is queued already.
    void continueUpdate();

    QString m_folder;
    QString m_indexPath;
    std::shared_ptr<std::atomic<quint64>> m_latestQuery;
    // Opened at the first request, on the worker's thread.
    std::optional<PageIndex> m_index;
    bool m_batchQueued = false;
    bool m_refreshAgain = false;
};
