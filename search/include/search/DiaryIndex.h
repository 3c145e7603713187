// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/DateTime.h"
#include "search/SearchHit.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>
#include <memory>

class IndexWorker;

// The index of a diary folder, kept up to date and asked on a thread of its
// own, so that neither a first build nor a query ever holds up the window.
// Requests are carried out in the order they are made: a query made after
// pageSaved() sees the page as saved. Results and progress come back as
// signals on the thread that made the index.
class DiaryIndex : public QObject
{
    Q_OBJECT
public:
    // At most this many days come back for one query, the latest ones.
    static constexpr int MaxDays = 200;

    // folder: the diary; indexPath: the index file, empty for one in
    // memory. No thread runs and nothing is opened or read before the first
    // refresh() or find().
    DiaryIndex(const QString& folder, const QString& indexPath, QObject* parent = nullptr);
    // Waits for the page being read, not for the rest of an update.
    ~DiaryIndex() override;

    // Looks at the folder for pages added, changed or removed since the last
    // look (the first look builds the whole index) and reads them, a few at
    // a time, with progress() after each few.
    void refresh();
    // The page of that day was just saved (or emptied): read it again now.
    // Before the first look at the folder, nothing: that look reads it.
    void pageSaved(TDateTime day);
    // Looks for the words; found() answers. A query made before this one's
    // answer is dropped.
    void find(const QString& words);

signals:
    // pages read of total while the index catches up with the folder; done
    // equals total once it has.
    void progress(int done, int total);
    void found(const QString& words, const QList<SearchHit>& hits);

private:
    QThread m_thread;
    IndexWorker* m_worker = nullptr;
    std::shared_ptr<std::atomic<quint64>> m_latestQuery;
};
