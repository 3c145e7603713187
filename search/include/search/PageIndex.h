// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"
#include "search/SearchHit.h"
#include "storage/DayFiles.h"
#include "storage/FolderScan.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class SqliteDatabase;
class SqliteStatement;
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
// says which pages may hold which words, each hit is checked against the
// page as its files are now, and whatever is wrong with the index (missing,
// reported damaged by SQLite, of another version or of another folder) is
// answered by building it afresh. A first build goes into a file of its own,
// marked complete last and then renamed into place, so that a build cut
// short is taken up again and never read as a whole index. A cache that
// cannot be written is replaced by one in memory for the rest of the run. No
// member throws, but for what the readers throw besides the errors of
// storage/.
//
// Used from one thread at a time, and stopped from any: once stop is asked,
// the statement running stops, an update ends at its next page (keeping the
// batches written before) and nothing more is done, so that closing never
// waits on a first build.
class PageIndex
{
public:
    // Changed when the stored tables or their meaning change: an index of
    // another version is built afresh.
    static constexpr int Version = 4;

    // folder: the diary. indexPath: the index file, empty for one in memory.
    PageIndex(const QString& folder, const QString& indexPath, PageReaders readers = {},
              std::stop_token stop = {});
    ~PageIndex();
    PageIndex(const PageIndex&) = delete;
    PageIndex& operator=(const PageIndex&) = delete;

    // Compares the page files of the folder with the index: the pages whose
    // files were added, changed or removed since they were read become
    // pending. Without the files, reads the folder itself. A folder whose
    // files sum to the versions the index holds (VersionSum) is as the
    // index read it: nothing more is compared, and the days' entries stay
    // on disk, looked up one by one as a search needs them.
    void beginUpdate();
    void beginUpdate(const QList<PageFileSeen>& pageFiles);
    // An order-free sum of the files' versions, each mixed with its day.
    static qint64 VersionSum(const QList<PageFileSeen>& pageFiles);
    // Reads up to maxPages pending pages into the index, in one transaction.
    // False once none is pending.
    bool updateSome(int maxPages);
    // What the update under way has read, out of how many pages.
    int updatedPages() const { return m_done; }
    int pagesToUpdate() const { return static_cast<int>(m_pending.size()); }
    // Whether the update under way builds the index from nothing.
    bool building() const { return m_building; }
    // How many pages the next batch should read: a few hundred, so that a
    // query waits at most a few tens of milliseconds for a batch to end;
    // more as a first build goes on, to a few hundred milliseconds each,
    // since each batch is a part of the text table that SQLite merges
    // later, and fewer of them write less.
    int batchSize() const;
    // Both at once.
    void update();

    // Reads the page of that day again, as its files are now (after a save).
    void updatePage(Day day);

    // The lines of the pages that hold all the words (as TypedWords reads
    // them), newest day first, from at most maxPages pages. superseded, when
    // given, is asked now and then during the query; once it says yes the
    // query stops and gives nothing.
    QList<SearchHit> find(const QString& words, int maxPages,
                          const std::function<bool()>& superseded = {});

    // Where the index is now: the file, or the empty text once in memory.
    QString indexPath() const { return m_indexPath; }

private:
    // What the index holds of a day, also kept in memory: the versions of
    // its two files when read (0 for a file absent or unreadable), and the
    // row of the text table that holds its text, if any. Each reading of a
    // page goes in under a row of its own, and the row it replaces stays
    // behind, dead: SQLite 3.40 cannot delete from a table that keeps no
    // text.
    struct Entry {
        qint64 slotFile = 0;
        qint64 memoFile = 0;
        qint64 row = 0;
        bool live = false;
        // Which of its files the comparison with the folder under way saw
        // (1 the slots, 2 the notes), in which pass.
        quint8 seen = 0;
        quint8 pass = 0;
    };
    struct Stamps {
        qint64 slotFile = 0;
        qint64 memoFile = 0;
        bool operator==(const Stamps&) const = default;
    };
    void open();
    bool openComplete();
    void openBuild();
    bool isOurs(int userVersion);
    void createTables();
    void loadEntries();
    void needEntries();
    // A day's entry, from memory or (before the load) from the table.
    Entry entryOf(qint32 key);
    std::optional<Entry> liveEntryOf(qint32 key, qint64 row)
    {
        const Entry entry = entryOf(key);
        return entry.live && entry.row == row ? std::optional(entry) : std::nullopt;
    }
    void finishBuild();
    // Reads the next pending pages, up to maxPages, in one transaction;
    // false when stopped. Throws SqliteError.
    // statFiles: the versions from the files themselves rather than from
    // the reading the update began with.
    bool readBatch(int maxPages, bool statFiles);
    // After a failure of the index: a new build, or one in memory when the
    // file cannot be written; then every page is read again.
    void startAfresh(const SqliteError& failure);
    void failed(const SqliteError& failure);
    bool stopped(const SqliteError& failure) const;
    bool stopped() const { return m_stop.stop_requested(); }
    Stamps stampsOf(qint32 key) const;
    QString buildPath() const;

    QString m_folder;
    QString m_indexPath;
    PageReaders m_readers;
    std::stop_token m_stop;
    std::unique_ptr<SqliteDatabase> m_db;
    bool m_building = false;
    // By day, counted from 1 January of year 1.
    QHash<qint32, Entry> m_entries;
    bool m_entriesLoaded = false;
    // VersionSum of the files as the index read them.
    qint64 m_versionSum = 0;
    std::unique_ptr<SqliteStatement> m_findEntry;
    qint64 m_deadRows = 0;
    qint64 m_liveRows = 0;
    quint8 m_pass = 0;
    // The update under way: the days to read again, in this order.
    QList<qint32> m_pending;
    // Their files' versions as the reading found them.
    QHash<qint32, Stamps> m_pendingStamps;
    int m_done = 0;
};
