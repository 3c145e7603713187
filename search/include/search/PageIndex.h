// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/DateTime.h"
#include "search/SearchHit.h"
#include "storage/DayFiles.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <stop_token>

class SqliteDatabase;
class SqliteError;

// How the index reads a day's two files (storage/DayFiles.h); the tests put
// readers of their own in.
struct PageReaders {
    std::function<SlotTexts(const QString& path)> readSlots = [](const QString& path) {
        return ReadSlotFile(path);
    };
    std::function<QString(const QString& path)> readMemo = [](const QString& path) {
        return ReadMemoFile(path);
    };
};

// The full-text index of the pages of one diary folder, kept in one SQLite
// file outside it (or in memory). The files are the truth: the index only
// says which pages hold which words, and whatever is wrong with it (missing,
// damaged, of another version or of another folder) is answered by starting
// it afresh. A cache that cannot be written is replaced by one in memory for
// the rest of the run. No member throws, but for what the readers throw
// besides the errors of storage/.
//
// Used from one thread at a time, and stopped from any: once stop is asked,
// the statement running stops, an update ends at its next page (keeping the
// batches written before) and nothing more is done, so that closing never
// waits on a first build.
class PageIndex
{
public:
    // Changed when the stored tables or their meaning change: an index of
    // another version is started afresh.
    static constexpr int Version = 2;

    // folder: the diary. indexPath: the index file, empty for one in memory.
    PageIndex(const QString& folder, const QString& indexPath, PageReaders readers = {},
              std::stop_token stop = {});
    ~PageIndex();
    PageIndex(const PageIndex&) = delete;
    PageIndex& operator=(const PageIndex&) = delete;

    // Compares the folder with the index: the pages whose files were added,
    // changed or removed since they were read become pending.
    void beginUpdate();
    // Reads up to maxPages pending pages into the index, in one transaction.
    // False once none is pending.
    bool updateSome(int maxPages);
    // What the update under way has read, out of how many pages.
    int updatedPages() const { return m_done; }
    int pagesToUpdate() const { return static_cast<int>(m_pending.size()); }
    // Both at once.
    void update();

    // Reads the page of that day again, as its files are now (after a save).
    void updatePage(TDateTime day);

    // The lines of the pages that hold all the words (as FullTextQuery reads
    // them), newest day first, from at most maxPages pages. superseded, when
    // given, is asked now and then during the query; once it says yes the
    // query stops and gives nothing.
    QList<SearchHit> find(const QString& words, int maxPages,
                          const std::function<bool()>& superseded = {});

    // Where the index is now: the file, or the empty text once in memory.
    QString indexPath() const { return m_indexPath; }

private:
    // Stamps of a day's two files as found in the folder; 0 for a file
    // that is not there.
    struct Stamps {
        qint64 slotFile = 0;
        qint64 memoFile = 0;
        bool operator==(const Stamps&) const = default;
    };
    void open();
    bool isUsable();
    void createTables();
    // After a failure of the index: a new file, or one in memory when the
    // file cannot be written; then every page is read again.
    void startAfresh(const SqliteError& failure);
    // The failure only says that the work was stopped: the index is sound.
    bool stopped(const SqliteError& failure) const;
    bool stopped() const { return m_stop.stop_requested(); }
    QHash<qint64, Stamps> pagesInFolder() const;
    QHash<qint64, Stamps> pagesInIndex();
    Stamps stampsOf(qint64 day) const;

    QString m_folder;
    QString m_indexPath;
    PageReaders m_readers;
    std::stop_token m_stop;
    std::unique_ptr<SqliteDatabase> m_db;
    // The update under way: the days to read again, in this order.
    QList<qint64> m_pending;
    int m_done = 0;
};
