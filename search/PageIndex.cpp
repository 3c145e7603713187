// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/PageIndex.h"

#include "SearchWords.h"
#include "Sqlite.h"
#include "runtime/Errors.h"
#include "storage/DayFiles.h"
#include "storage/PageFileNames.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <sys/stat.h>

namespace
{

// Around each word found in a line; private-use characters, which no
// Windows-1252 byte decodes to, so that no page text holds them.
constexpr char16_t MarkStart = u'\uE000';
constexpr char16_t MarkEnd = u'\uE001';

// A page is one text: the 26 slot lines, then the lines of the notes.
constexpr int MemoFirstLine = kSlotCount;

qint64 DayNumber(TDateTime day)
{
    return static_cast<qint64>(DateOf(day));
}

// What tells one version of a file from another without reading it: its
// inode, size, time of change and time of status change, in nanoseconds.
// More than the quick stamp of runtime/ (size and time of change): a sync
// engine gives the file it brings the other machine's time of change, but
// it renames a new file into place, which shows in the inode and the status
// time. By hand with stat() because QFileInfo (Qt 6.4) gives times to the
// millisecond and no inode. Kept as one 64-bit mix of those numbers, so
// that comparing 100 000 pages takes a few megabytes; 0 is no file.
qint64 VersionOf(const QString& path)
{
    struct stat status {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return 0;
    // The steps of splitmix64, a well-known 64-bit mix.
    std::uint64_t mix = 0;
    for (const std::uint64_t part :
         {std::uint64_t(status.st_ino), std::uint64_t(status.st_size),
          std::uint64_t(status.st_mtim.tv_sec), std::uint64_t(status.st_mtim.tv_nsec),
          std::uint64_t(status.st_ctim.tv_sec), std::uint64_t(status.st_ctim.tv_nsec)}) {
        mix += part + 0x9E3779B97F4A7C15ULL;
        mix = (mix ^ (mix >> 30)) * 0xBF58476D1CE4E5B9ULL;
        mix = (mix ^ (mix >> 27)) * 0x94D049BB133111EBULL;
        mix ^= mix >> 31;
    }
    return mix == 0 ? 1 : static_cast<qint64>(mix);
}

// The marked lines of a page as the index gives it back with its words
// marked, one hit for each line holding a mark.
QList<SearchHit> HitsOfPage(TDateTime day, QStringView marked)
{
    QList<SearchHit> hits;
    SearchHit line;
    line.day = day;
    int lineNumber = 0;
    bool inMark = false;
    const auto endLine = [&] {
        if (inMark)
            line.marks.back().length = line.text.size() - line.marks.back().start;
        if (!line.marks.isEmpty()) {
            line.slot = lineNumber < MemoFirstLine ? lineNumber + 1 : 0;
            line.memoLine = lineNumber < MemoFirstLine ? 0 : lineNumber - MemoFirstLine;
            hits.append(line);
        }
        line.text.clear();
        line.marks.clear();
        ++lineNumber;
        // A phrase over a line end goes on being marked on the next line.
        if (inMark)
            line.marks.append({0, 0});
    };
    for (QChar ch : marked) {
        if (ch == MarkStart) {
            inMark = true;
            line.marks.append({line.text.size(), 0});
        } else if (ch == MarkEnd) {
            inMark = false;
            line.marks.back().length = line.text.size() - line.marks.back().start;
        } else if (ch == u'\n') {
            endLine();
        } else {
            line.text.append(ch);
        }
    }
    endLine();
    return hits;
}

int StopWhenSuperseded(void* superseded)
{
    return (*static_cast<const std::function<bool()>*>(superseded))() ? 1 : 0;
}

void RemoveIndexFiles(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

// The statements that write one page, prepared once for a batch of pages.
struct PageWriter {
    explicit PageWriter(SqliteDatabase& db)
        : dropText(db, "DELETE FROM page_text WHERE rowid = ?1"),
          addText(db, "INSERT INTO page_text (rowid, body) VALUES (?1, ?2)"),
          keepStamps(db, "INSERT OR REPLACE INTO page (day, slots, memo) VALUES (?1, ?2, ?3)"),
          dropStamps(db, "DELETE FROM page WHERE day = ?1")
    {
    }
    SqliteStatement dropText;
    SqliteStatement addText;
    SqliteStatement keepStamps;
    SqliteStatement dropStamps;
};

void Run(SqliteStatement& statement)
{
    statement.step();
    statement.reset();
}

} // namespace

PageIndex::PageIndex(const QString& folder, const QString& indexPath, PageReaders readers,
                     std::stop_token stop)
    : m_folder(folder), m_indexPath(indexPath), m_readers(std::move(readers)),
      m_stop(std::move(stop))
{
    open();
}

PageIndex::~PageIndex() = default;

void PageIndex::open()
{
    // Without the library (or with one too old) there is no index, and the
    // files of the cache are left as they are for a run that has one.
    if (!SqliteDatabase::isAvailable())
        return;
    if (!m_indexPath.isEmpty()) {
        try {
            if (QDir().mkpath(QFileInfo(m_indexPath).absolutePath())) {
                m_db = std::make_unique<SqliteDatabase>(m_indexPath, m_stop);
                if (isUsable())
                    return;
            }
        } catch (const SqliteError&) {
        }
        m_db.reset();
        RemoveIndexFiles(m_indexPath);
        try {
            m_db = std::make_unique<SqliteDatabase>(m_indexPath, m_stop);
            createTables();
            return;
        } catch (const SqliteError&) {
        }
        // The cache cannot be written: an index in memory serves this run.
        m_db.reset();
        RemoveIndexFiles(m_indexPath);
        m_indexPath.clear();
    }
    try {
        m_db = std::make_unique<SqliteDatabase>(QString(), m_stop);
        createTables();
    } catch (const SqliteError&) {
        m_db.reset();
    }
}

bool PageIndex::isUsable()
{
    // Reading the version reads the file's header: a file that is no
    // database fails here.
    const int version = m_db->value("PRAGMA user_version").toInt();
    if (version == 0 && m_db->value("SELECT count(*) FROM sqlite_schema").toInt() == 0) {
        createTables();
        return true;
    }
    if (version != Version || m_db->value("PRAGMA quick_check") != QLatin1String("ok") ||
        m_db->value("SELECT count(*) FROM sqlite_schema WHERE name IN ('diary', 'page', "
                    "'page_text')")
                .toInt() != 3)
        return false;
    m_db->exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL");
    return m_db->value("SELECT folder FROM diary") == m_folder;
}

void PageIndex::createTables()
{
    // A cache needs no sync at each commit: a damaged one is rebuilt.
    m_db->exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL");
    SqliteTransaction transaction(*m_db);
    m_db->exec(
        // Which folder the index is of.
        "CREATE TABLE diary (folder TEXT NOT NULL);"
        // The stamps of each indexed day's two files, 0 for one absent.
        "CREATE TABLE page (day INTEGER PRIMARY KEY, slots INTEGER NOT NULL, memo INTEGER NOT "
        "NULL);"
        // The text of each page that holds any, its rowid the day; the
        // prefix indexes keep the first letters typed fast.
        "CREATE VIRTUAL TABLE page_text USING fts5(body, "
        "tokenize = 'unicode61 remove_diacritics 2', prefix = '1 2 3');");
    SqliteStatement(*m_db, "INSERT INTO diary (folder) VALUES (?1)").bind(1, m_folder).step();
    m_db->exec(QByteArray("PRAGMA user_version = " + QByteArray::number(Version)).constData());
    transaction.commit();
}

bool PageIndex::stopped(const SqliteError& failure) const
{
    return failure.isInterruption() || stopped();
}

void PageIndex::startAfresh(const SqliteError& failure)
{
    m_db.reset();
    m_pending.clear();
    m_done = 0;
    if (!m_indexPath.isEmpty()) {
        RemoveIndexFiles(m_indexPath);
        if (failure.isUnwritable())
            m_indexPath.clear();
    } else if (failure.isUnwritable()) {
        return; // even memory fails: no index for this run
    }
    open();
    if (m_db)
        beginUpdate();
}

QHash<qint64, PageIndex::Stamps> PageIndex::pagesInFolder() const
{
    QHash<qint64, Stamps> pages;
    QDirIterator files(m_folder, {QStringLiteral("*.tx1"), QStringLiteral("*.tx2")},
                       QDir::Files | QDir::Hidden);
    while (files.hasNext() && !stopped()) {
        const QString path = files.next();
        const std::optional<PageFileName> name = ParsePageFileName(files.fileName());
        if (!name)
            continue;
        Stamps& stamps = pages[DayNumber(name->day)];
        (name->isMemo ? stamps.memoFile : stamps.slotFile) = VersionOf(path);
    }
    return pages;
}

QHash<qint64, PageIndex::Stamps> PageIndex::pagesInIndex()
{
    QHash<qint64, Stamps> pages;
    SqliteStatement rows(*m_db, "SELECT day, slots, memo FROM page");
    while (!stopped() && rows.step())
        pages.insert(rows.integer(0), {rows.integer(1), rows.integer(2)});
    return pages;
}

PageIndex::Stamps PageIndex::stampsOf(qint64 day) const
{
    // Its names are another day's files: the day has no page to index.
    if (!HasPageFiles(day))
        return {};
    const QDir folder(m_folder);
    return {VersionOf(folder.filePath(SlotFileName(day))),
            VersionOf(folder.filePath(MemoFileName(day)))};
}

void PageIndex::beginUpdate()
{
    m_pending.clear();
    m_done = 0;
    if (!m_db || stopped())
        return;
    try {
        const QHash<qint64, Stamps> inFolder = pagesInFolder();
        const QHash<qint64, Stamps> inIndex = pagesInIndex();
        // Both are partial once stopped.
        if (stopped())
            return;
        for (auto page = inFolder.cbegin(); page != inFolder.cend(); ++page) {
            const auto indexed = inIndex.constFind(page.key());
            if (indexed == inIndex.cend() || !(*indexed == page.value()))
                m_pending.append(page.key());
        }
        for (auto page = inIndex.cbegin(); page != inIndex.cend(); ++page) {
            if (!inFolder.contains(page.key()))
                m_pending.append(page.key());
        }
        // The latest days first: they are the ones most looked for while a
        // first build is still under way.
        std::sort(m_pending.begin(), m_pending.end(), std::greater<>());
    } catch (const SqliteError& error) {
        m_pending.clear();
        if (!stopped(error))
            startAfresh(error);
    }
}

bool PageIndex::updateSome(int maxPages)
{
    if (!m_db || m_done >= m_pending.size() || stopped())
        return false;
    try {
        SqliteTransaction transaction(*m_db);
        PageWriter writer(*m_db);
        const int end = std::min(m_done + maxPages, static_cast<int>(m_pending.size()));
        int n = m_done;
        for (; n < end && !stopped(); ++n) {
            const qint64 day = m_pending.at(n);
            const Stamps stamps = stampsOf(day);
            if (stamps.slotFile == 0 && stamps.memoFile == 0) {
                writer.dropText.bind(1, day);
                Run(writer.dropText);
                writer.dropStamps.bind(1, day);
                Run(writer.dropStamps);
                continue;
            }
            const QDir folder(m_folder);
            Stamps read = stamps;
            SlotTexts slotTexts;
            QString memo;
            // A page that cannot be read is indexed without that half, and
            // its file is tried again at the next update.
            try {
                if (stamps.slotFile != 0)
                    slotTexts = m_readers.readSlots(folder.filePath(SlotFileName(day)));
            } catch (const EPlatformError&) {
                read.slotFile = 0;
            }
            try {
                if (stamps.memoFile != 0)
                    memo = m_readers.readMemo(folder.filePath(MemoFileName(day)));
            } catch (const EPlatformError&) {
                read.memoFile = 0;
            }
            const bool hasText =
                !memo.isEmpty() || std::any_of(slotTexts.cbegin(), slotTexts.cend(),
                                               [](const QString& s) { return !s.isEmpty(); });
            writer.dropText.bind(1, day);
            Run(writer.dropText);
            if (hasText) {
                QStringList lines(slotTexts.cbegin(), slotTexts.cend());
                lines.append(memo);
                writer.addText.bind(1, day).bind(2, lines.join(u'\n'));
                Run(writer.addText);
            }
            writer.keepStamps.bind(1, day).bind(2, read.slotFile).bind(3, read.memoFile);
            Run(writer.keepStamps);
        }
        // Stopped, it leaves the batch: the pages read before it are kept.
        if (stopped())
            return false;
        transaction.commit();
        m_done = n;
    } catch (const SqliteError& error) {
        if (!stopped(error))
            startAfresh(error);
    }
    return m_done < m_pending.size() && !stopped();
}

void PageIndex::update()
{
    beginUpdate();
    while (updateSome(1000)) {
    }
}

void PageIndex::updatePage(TDateTime day)
{
    if (!m_db || stopped())
        return;
    const qint64 number = DayNumber(day);
    // A save that wrote nothing leaves the page as it was indexed.
    try {
        SqliteStatement known(*m_db, "SELECT slots, memo FROM page WHERE day = ?1");
        known.bind(1, number);
        const Stamps indexed = known.step() ? Stamps{known.integer(0), known.integer(1)} : Stamps{};
        if (indexed == stampsOf(number))
            return;
    } catch (const SqliteError& error) {
        if (!stopped(error))
            startAfresh(error);
        return;
    }
    // Read by itself as one pending page of its own, then the update under
    // way goes on where it was.
    const QList<qint64> pending = std::exchange(m_pending, {number});
    const int done = std::exchange(m_done, 0);
    try {
        updateSome(1);
    } catch (...) {
        m_pending = pending;
        m_done = done;
        throw;
    }
    if (m_done == 1) {
        m_pending = pending;
        m_done = done;
    }
}

QList<SearchHit> PageIndex::find(const QString& words, int maxPages,
                                 const std::function<bool()>& superseded)
{
    const QString query = FullTextQuery(words);
    if (!m_db || query.isEmpty() || stopped())
        return {};
    QList<SearchHit> hits;
    if (superseded) {
        m_db->setProgressHandler(1000, StopWhenSuperseded,
                                 const_cast<std::function<bool()>*>(&superseded));
    }
    try {
        SqliteStatement rows(*m_db,
                             "SELECT rowid, highlight(page_text, 0, char(57344), char(57345)) "
                             "FROM page_text WHERE page_text MATCH ?1 ORDER BY rowid DESC "
                             "LIMIT ?2");
        rows.bind(1, query).bind(2, maxPages);
        while (rows.step())
            hits.append(HitsOfPage(static_cast<TDateTime>(rows.integer(0)), rows.text(1)));
    } catch (const SqliteError& error) {
        hits.clear();
        if (!stopped(error))
            startAfresh(error);
    }
    if (m_db)
        m_db->setProgressHandler(0, nullptr, nullptr);
    return hits;
}
