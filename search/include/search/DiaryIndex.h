// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"
#include "search/PageIndex.h"
#include "search/SearchHit.h"

#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

class IndexWorker;
class ThreadInbox;

// The index of a diary folder, kept up to date and asked on a thread of its
// own, so that neither a first build nor a query ever holds up the window.
// Requests are carried out in the order they are made: a query made after
// pageSaved() sees the page as saved. Results and progress come back as
// signals on the thread that made the index. What a request throws is
// written to the error output, and the next request is carried out.
class DiaryIndex : public QObject
{
    Q_OBJECT
public:
    // At most this many days come back for one query, the latest ones.
    static constexpr int MaxDays = 200;

    // folder: the diary; indexPath: the index file, empty for one in
    // memory. No thread runs and nothing is opened or read before the first
    // refresh() or find(). readers: how the pages' files are read.
    DiaryIndex(const QString& folder, const QString& indexPath, QObject* parent = nullptr);
    DiaryIndex(const QString& folder, const QString& indexPath, PageReaders readers,
               QObject* parent = nullptr);
    // Asks the thread to stop and joins it. Requests still waiting are
    // dropped, a query under way is dropped too, the SQLite call under way is
    // interrupted, and an update ends at its next page or file of the folder,
    // its batch under way rolled back (the batches before it are kept). So it
    // waits for the page being read, if any, and for the index to close, not
    // for the rest of an update. No signal comes after it: answers not yet
    // delivered are dropped.
    ~DiaryIndex() override;

    // Looks at the folder for pages added, changed or removed since the last
    // look (the first look builds the whole index) and reads them, a few at
    // a time, with progress() after each few. folderRead() takes the page
    // files from a reading of the folder made elsewhere (the folder's
    // watch); refresh() reads the folder itself. A query asked before either
    // makes the index read the folder. A reading of a folder without pages
    // waits, the index unopened (SQLite not even loaded), for the first
    // request that needs it: a page saved, a query.
    void refresh();
    void folderRead(const QList<PageFileSeen>& pageFiles);
    // The page of that day was just saved (or emptied), or changed on disk:
    // read it again now. Before the first look at the folder, nothing: that
    // look reads it.
    void pageSaved(Day day);
    // Looks for the words; found() answers. A query made before this one's
    // answer is dropped.
    void find(const QString& words);

signals:
    // pages read of total while the index catches up with the folder; done
    // equals total once it has.
    void progress(int done, int total);
    void found(const QString& words, const QList<SearchHit>& hits);

private:
    struct Thread;
    using Request = std::function<void(IndexWorker&)>;
    // Starts the thread at the first request.
    void ask(Request request);

    QString m_folder;
    QString m_indexPath;
    PageReaders m_readers;
    ThreadInbox* m_inbox;
    std::shared_ptr<std::atomic<quint64>> m_latestQuery;
    std::unique_ptr<Thread> m_thread;
    // A reading of a folder without pages came before the thread.
    bool m_emptyLookWaits = false;
};
