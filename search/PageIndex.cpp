// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/PageIndex.h"

#include "Folding.h"
#include "SearchWords.h"
#include "Sqlite.h"
#include "runtime/DateTime.h"
#include "runtime/Errors.h"
#include "storage/DayFiles.h"
#include "storage/PageFileNames.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <malloc.h>
#include <sqlite3.h>

namespace
{

// A page is one text: the 26 slot lines, then the lines of the notes.
constexpr int MemoFirstLine = kSlotCount;

// A row of the text table is the day in its high bits and the reading of
// the page in the low ones, so that the rows come newest day first.
constexpr int ReadingBits = 24;
constexpr qint64 ReadingMask = (qint64(1) << ReadingBits) - 1;

// The dead rows are cleared by building the index afresh once they pass a
// quarter of all rows, and not before there are this many: a small diary
// costs nothing to keep.
constexpr qint64 FewDeadRows = 100;

qint32 KeyOf(Day day)
{
    return static_cast<qint32>((day.days() - Day::kFirst).count());
}

Day DayOfKey(qint32 key)
{
    return Day{Day::kFirst + std::chrono::days{key}};
}

// One file's version as the sum of versions counts it: the sum of all files
// tells the index's versions from the folder's without comparing them one by
// one. The steps of splitmix64, a well-known 64-bit mix. Unsigned, so that
// the sums wrap around as they are meant to.
std::uint64_t VersionTerm(qint32 key, bool isMemo, qint64 version)
{
    if (version == 0)
        return 0;
    std::uint64_t mix = (std::uint64_t(std::uint32_t(key)) << 1 | (isMemo ? 1 : 0)) ^
                        std::uint64_t(version) * 0x9E3779B97F4A7C15ULL;
    mix = (mix ^ (mix >> 30)) * 0xBF58476D1CE4E5B9ULL;
    mix = (mix ^ (mix >> 27)) * 0x94D049BB133111EBULL;
    mix ^= mix >> 31;
    return mix;
}

qint32 KeyOfRow(qint64 row)
{
    return static_cast<qint32>(row >> ReadingBits);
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

bool IsDamage(const SqliteError& failure)
{
    const int code = failure.code() & 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

void Run(SqliteStatement& statement)
{
    statement.step();
    statement.reset();
}

// The text of a page as one string, a line a slot and then the notes.
QString PageText(const SlotTexts& slotTexts, const QString& memo)
{
    QStringList lines(slotTexts.cbegin(), slotTexts.cend());
    lines.append(memo);
    return lines.join(u'\n');
}

// The text of a page as the text table is given it: PageText with the
// ligatures spelled out, in UTF-8, made in one buffer (a first build makes
// 100 000 of them).
QByteArray IndexedText(const SlotTexts& slotTexts, const QString& memo)
{
    qsizetype length = memo.size();
    for (const QString& slot : slotTexts)
        length += slot.size() + 1;
    QString text;
    text.reserve(length);
    for (const QString& slot : slotTexts) {
        text += slot;
        text += u'\n';
    }
    text += memo;
    return SpellOutLigatures(std::move(text)).toUtf8();
}

// The lines of the page that hold the words, each word marked wherever it
// is; nothing unless every word is somewhere in the page.
QList<SearchHit> HitsOfPage(Day day, const QString& text, const QList<QStringList>& words)
{
    const QList<FoldedWord> pageWords = FoldedWords(text);
    struct Span {
        qsizetype start;
        qsizetype end;
    };
    QList<Span> spans;
    for (const QStringList& word : words) {
        const qsizetype parts = word.size();
        bool found = false;
        for (qsizetype at = 0; at + parts <= pageWords.size(); ++at) {
            bool matches = true;
            for (qsizetype part = 0; part < parts && matches; ++part) {
                const QString& written = pageWords.at(at + part).folded;
                matches = part == parts - 1 ? written.startsWith(word.at(part))
                                            : written == word.at(part);
            }
            if (matches) {
                spans.append({pageWords.at(at).start, pageWords.at(at + parts - 1).end});
                found = true;
            }
        }
        if (!found)
            return {};
    }
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.start < b.start; });
    // The same word asked twice is marked once.
    QList<Span> merged;
    for (const Span& span : spans) {
        if (!merged.isEmpty() && span.start < merged.last().end)
            merged.last().end = std::max(merged.last().end, span.end);
        else
            merged.append(span);
    }

    QList<SearchHit> hits;
    qsizetype lineStart = 0;
    int lineNumber = 0;
    auto span = merged.cbegin();
    while (lineStart <= text.size() && span != merged.cend()) {
        qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        SearchHit hit;
        // A part over a line end goes on being marked on the next line.
        for (auto mark = span; mark != merged.cend() && mark->start < lineEnd; ++mark) {
            const qsizetype start = std::max(mark->start, lineStart);
            const qsizetype end = std::min(mark->end, lineEnd);
            if (start < end)
                hit.marks.append({start - lineStart, end - start});
        }
        while (span != merged.cend() && span->end <= lineEnd)
            ++span;
        if (!hit.marks.isEmpty()) {
            hit.day = day;
            hit.slot = lineNumber < MemoFirstLine ? lineNumber + 1 : 0;
            hit.memoLine = lineNumber < MemoFirstLine ? 0 : lineNumber - MemoFirstLine;
            hit.text = text.mid(lineStart, lineEnd - lineStart);
            hits.append(hit);
        }
        lineStart = lineEnd + 1;
        ++lineNumber;
    }
    return hits;
}

} // namespace

PageIndex::PageIndex(const QString& folder, const QString& indexPath, PageReaders readers,
                     std::stop_token stop)
    : m_folder(folder), m_indexPath(indexPath), m_readers(std::move(readers)),
      m_stop(std::move(stop))
{
    open();
}

PageIndex::~PageIndex()
{
    // The log goes back into the file, and the file it was is emptied, so
    // that the cache takes no more room than the index.
    if (m_db && !m_building && !m_indexPath.isEmpty()) {
        try {
            m_db->exec("PRAGMA wal_checkpoint(TRUNCATE)");
        } catch (const SqliteError&) {
        }
    }
}

QString PageIndex::buildPath() const
{
    return m_indexPath + QStringLiteral(".build");
}

void PageIndex::open()
{
    m_findEntry.reset();
    m_db.reset();
    m_entries.clear();
    m_entriesLoaded = false;
    m_deadRows = 0;
    m_liveRows = 0;
    m_versionSum = 0;
    m_building = false;
    // Without the library (or with one too old) there is no index, and the
    // files of the cache are left as they are for a run that has one.
    if (!SqliteDatabase::isAvailable())
        return;
    if (!m_indexPath.isEmpty()) {
        try {
            if (QDir().mkpath(QFileInfo(m_indexPath).absolutePath())) {
                if (QFile::exists(m_indexPath) && openComplete())
                    return;
                m_db.reset();
                RemoveIndexFiles(m_indexPath);
                openBuild();
                return;
            }
        } catch (const SqliteError&) {
        }
        // The cache cannot be written: an index in memory serves this run.
        m_db.reset();
        m_entries.clear();
        RemoveIndexFiles(m_indexPath);
        RemoveIndexFiles(buildPath());
        m_indexPath.clear();
    }
    try {
        m_db = std::make_unique<SqliteDatabase>(QString(), m_stop);
        createTables();
    } catch (const SqliteError&) {
        m_db.reset();
    }
}

bool PageIndex::isOurs(int userVersion)
{
    // Reading the version reads the file's header: a file that is no
    // database fails here. The rest reads the first page only: the index's
    // own pages are checked as they are read, and SQLite reports damage.
    if (m_db->value("PRAGMA user_version").toInt() != userVersion ||
        m_db->value("SELECT count(*) FROM sqlite_schema WHERE name IN ('diary', 'page', "
                    "'page_text')")
                .toInt() != 3)
        return false;
    SqliteStatement diary(*m_db, "SELECT folder, version, dead, versions FROM diary");
    if (!diary.step() || diary.text(0) != m_folder || diary.integer(1) != Version)
        return false;
    m_deadRows = diary.integer(2);
    m_versionSum = diary.integer(3);
    return true;
}

bool PageIndex::openComplete()
{
    m_db = std::make_unique<SqliteDatabase>(m_indexPath, m_stop);
    try {
        if (!isOurs(Version))
            return false;
        m_db->exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL");
        // The days' entries are loaded when an update needs them: a start
        // whose folder matches the sum of versions needs none.
        return true;
    } catch (const SqliteError& failure) {
        if (stopped(failure) || failure.isUnwritable())
            throw;
        return false;
    }
}

void PageIndex::openBuild()
{
    // A cache needs no journal on disk nor any sync while it is built: a
    // build cut short is taken up again, and one found damaged is begun
    // again. The journal in memory still takes a batch back when it stops.
    const auto build = [this] {
        m_db->exec("PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF; "
                   "PRAGMA cache_size = -32768");
    };
    m_building = true;
    if (QFile::exists(buildPath())) {
        m_db = std::make_unique<SqliteDatabase>(buildPath(), m_stop);
        try {
            if (isOurs(0)) {
                build();
                loadEntries();
                return;
            }
        } catch (const SqliteError& failure) {
            if (stopped(failure) || failure.isUnwritable())
                throw;
        }
        m_db.reset();
        m_entries.clear();
        m_deadRows = 0;
        m_liveRows = 0;
        RemoveIndexFiles(buildPath());
    }
    m_db = std::make_unique<SqliteDatabase>(buildPath(), m_stop);
    build();
    createTables();
}

void PageIndex::createTables()
{
    SqliteTransaction transaction(*m_db);
    m_db->exec(
        // Which folder the index is of, in which version, and how many
        // rows of the text table no day holds any more.
        "CREATE TABLE diary (folder TEXT NOT NULL, version INTEGER NOT NULL, dead INTEGER NOT "
        "NULL, versions INTEGER NOT NULL);"
        // What the index holds of each day whose files it read: their
        // versions, 0 for one absent, and the row of its text (the last
        // row it had, when live is 0).
        "CREATE TABLE page (day INTEGER PRIMARY KEY, slots INTEGER NOT NULL, memo INTEGER NOT "
        "NULL, row INTEGER NOT NULL, live INTEGER NOT NULL);"
        // Which rows hold which words, and nothing more: no text, no place
        // of a word, no length. The index of first letters answers the
        // first key typed at once; longer prefixes are fast enough without
        // one, which would double the table.
        "CREATE VIRTUAL TABLE page_text USING fts5(body, content = '', detail = none, "
        "tokenize = 'unicode61 remove_diacritics 2', columnsize = 0, prefix = '1');");
    // A segment of the text table is merged with others once there are
    // sixteen of a size, not four: a first build writes each page's words
    // fewer times.
    m_db->exec("INSERT INTO page_text (page_text, rank) VALUES ('automerge', 16)");
    SqliteStatement(*m_db,
                    "INSERT INTO diary (folder, version, dead, versions) VALUES (?1, ?2, 0, 0)")
        .bind(1, m_folder)
        .bind(2, Version)
        .step();
    // An index in memory is complete from the start: it is never renamed.
    if (!m_building)
        m_db->exec(QByteArray("PRAGMA user_version = " + QByteArray::number(Version)).constData());
    transaction.commit();
}

void PageIndex::loadEntries()
{
    m_entries.clear();
    m_liveRows = 0;
    std::uint64_t versionSum = 0;
    SqliteStatement rows(*m_db, "SELECT day, slots, memo, row, live FROM page");
    while (rows.step()) {
        const qint32 key = static_cast<qint32>(rows.integer(0));
        const Entry entry{rows.integer(1), rows.integer(2), rows.integer(3), rows.integer(4) != 0};
        m_entries.insert(key, entry);
        m_liveRows += entry.live ? 1 : 0;
        versionSum +=
            VersionTerm(key, false, entry.slotFile) + VersionTerm(key, true, entry.memoFile);
    }
    m_versionSum = static_cast<qint64>(versionSum);
    m_entriesLoaded = true;
}

void PageIndex::needEntries()
{
    if (!m_entriesLoaded)
        loadEntries();
}

PageIndex::Entry PageIndex::entryOf(qint32 key)
{
    if (m_entriesLoaded)
        return m_entries.value(key);
    // Before the load, m_entries holds the days read in this run (a day gone
    // as an entry of nothing), and the table the rest.
    const auto read = m_entries.constFind(key);
    if (read != m_entries.cend())
        return *read;
    if (!m_findEntry)
        m_findEntry = std::make_unique<SqliteStatement>(
            *m_db, "SELECT slots, memo, row, live FROM page WHERE day = ?1");
    m_findEntry->bind(1, key);
    Entry entry;
    if (m_findEntry->step())
        entry = {m_findEntry->integer(0), m_findEntry->integer(1), m_findEntry->integer(2),
                 m_findEntry->integer(3) != 0};
    m_findEntry->reset();
    return entry;
}

qint64 PageIndex::VersionSum(const QList<PageFileSeen>& pageFiles)
{
    std::uint64_t sum = 0;
    for (const PageFileSeen& file : pageFiles) {
        if (file.day.inCalendar())
            sum += VersionTerm(KeyOf(file.day), file.isMemo, file.version);
    }
    return static_cast<qint64>(sum);
}

void PageIndex::finishBuild()
{
    m_findEntry.reset();
    // The mark of a complete index comes last, then its name.
    m_db->exec(QByteArray("PRAGMA user_version = " + QByteArray::number(Version)).constData());
    m_db.reset();
    if (std::rename(QFile::encodeName(buildPath()).constData(),
                    QFile::encodeName(m_indexPath).constData()) != 0)
        throw SqliteError(SQLITE_CANTOPEN, QStringLiteral("the index cannot be put in place"));
    m_building = false;
    m_db = std::make_unique<SqliteDatabase>(m_indexPath, m_stop);
    m_db->exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL");
    // What the build held goes back to the system: the days' entries stay
    // in the table (their sum says the index is whole), and the build's page
    // cache went with its connection. malloc_trim() because glibc keeps
    // freed memory for the process.
    m_entries = {};
    m_entriesLoaded = false;
    m_pendingStamps = {};
    ::malloc_trim(0);
}

bool PageIndex::stopped(const SqliteError& failure) const
{
    return failure.isInterruption() || stopped();
}

void PageIndex::startAfresh(const SqliteError& failure)
{
    m_findEntry.reset();
    m_db.reset();
    m_pending.clear();
    m_done = 0;
    if (!m_indexPath.isEmpty()) {
        RemoveIndexFiles(m_indexPath);
        RemoveIndexFiles(buildPath());
        if (failure.isUnwritable())
            m_indexPath.clear();
    } else if (failure.isUnwritable()) {
        m_entries.clear();
        return; // even memory fails: no index for this run
    }
    open();
    if (m_db)
        beginUpdate();
}

void PageIndex::failed(const SqliteError& failure)
{
    if (!stopped(failure))
        startAfresh(failure);
}

PageIndex::Stamps PageIndex::stampsOf(qint32 key) const
{
    const Day day = DayOfKey(key);
    // Its names are another day's files: the day has no page to index.
    if (!HasPageFiles(day))
        return {};
    const QDir folder(m_folder);
    return {FileVersion(folder.filePath(SlotFileName(day))),
            FileVersion(folder.filePath(MemoFileName(day)))};
}

void PageIndex::beginUpdate()
{
    if (!m_db || stopped())
        return;
    beginUpdate(ScanFolder(m_folder, m_stop).pageFiles);
}

void PageIndex::beginUpdate(const QList<PageFileSeen>& pageFiles)
{
    m_pending.clear();
    m_pendingStamps.clear();
    m_done = 0;
    if (!m_db || stopped())
        return;
    // The folder as the index last read it: nothing to compare, nor any
    // entry to load.
    if (!m_building && !m_entriesLoaded && VersionSum(pageFiles) == m_versionSum)
        return;
    try {
        needEntries();
    } catch (const SqliteError& failure) {
        failed(failure);
        return;
    }
    // One look-up a file: each file found marks its half of the day as seen
    // (a pass of its own, so that the marks of the last update count for
    // nothing); a half known and not seen, or seen in another version, is
    // to be read again.
    const quint8 pass = ++m_pass == 0 ? ++m_pass : m_pass;
    for (const PageFileSeen& file : pageFiles) {
        // A name that reads as a page names a day that has page files.
        if (!file.day.inCalendar())
            continue;
        const qint32 key = KeyOf(file.day);
        const auto known = m_entries.find(key);
        if (known == m_entries.end()) {
            m_pending.append(key);
            continue;
        }
        if (known->pass != pass) {
            known->pass = pass;
            known->seen = 0;
        }
        known->seen |= file.isMemo ? 2 : 1;
        if ((file.isMemo ? known->memoFile : known->slotFile) != file.version)
            m_pending.append(key);
    }
    for (auto known = m_entries.cbegin(); known != m_entries.cend(); ++known) {
        const quint8 seen = known->pass == pass ? known->seen : 0;
        if ((known->slotFile != 0 && !(seen & 1)) || (known->memoFile != 0 && !(seen & 2)))
            m_pending.append(known.key());
    }
    // The latest days first: they are the ones most looked for while a
    // first build is still under way.
    std::sort(m_pending.begin(), m_pending.end(), std::greater<>());
    m_pending.erase(std::unique(m_pending.begin(), m_pending.end()), m_pending.end());
    // The versions the reading found are those the pages are read as: a
    // file changed since is newer than its version, and read again at the
    // next look.
    if (!m_pending.isEmpty()) {
        m_pendingStamps.reserve(m_pending.size());
        for (const qint32 key : std::as_const(m_pending))
            m_pendingStamps.insert(key, {});
        for (const PageFileSeen& file : pageFiles) {
            if (!file.day.inCalendar())
                continue;
            const auto stamps = m_pendingStamps.find(KeyOf(file.day));
            if (stamps != m_pendingStamps.end())
                (file.isMemo ? stamps->memoFile : stamps->slotFile) = file.version;
        }
    }
    if (m_pending.isEmpty() && m_building) {
        try {
            finishBuild();
        } catch (const SqliteError& failure) {
            failed(failure);
        }
    }
}

bool PageIndex::updateSome(int maxPages)
{
    if (!m_db || m_done >= m_pending.size() || stopped())
        return false;
    try {
        if (!readBatch(maxPages, false))
            return false;
        if (m_done == m_pending.size()) {
            m_pendingStamps = {};
            if (m_building) {
                finishBuild();
            } else if (m_deadRows > FewDeadRows && m_deadRows * 3 > m_liveRows) {
                // Every page is read again into a new build.
                startAfresh(SqliteError(SQLITE_OK, QStringLiteral("too many dead rows")));
            }
        }
    } catch (const SqliteError& failure) {
        failed(failure);
    }
    return m_done < m_pending.size() && !stopped();
}

bool PageIndex::readBatch(int maxPages, bool statFiles)
{
    {
        const int end = std::min(m_done + maxPages, static_cast<int>(m_pending.size()));
        // Rows go into the text table in rising order within a transaction,
        // or it writes what it gathered at each one that goes back.
        QList<qint32> batch(m_pending.cbegin() + m_done, m_pending.cbegin() + end);
        std::sort(batch.begin(), batch.end());

        SqliteTransaction transaction(*m_db);
        SqliteStatement addText(*m_db, "INSERT INTO page_text (rowid, body) VALUES (?1, ?2)");
        SqliteStatement keep(*m_db, "INSERT OR REPLACE INTO page (day, slots, memo, row, live) "
                                    "VALUES (?1, ?2, ?3, ?4, ?5)");
        SqliteStatement drop(*m_db, "DELETE FROM page WHERE day = ?1");
        // Each day's new entry and the one it had.
        // (The batch holds each day once.)
        struct Change {
            qint32 key;
            Entry entry;
            Entry known;
        };
        QList<Change> changed;
        changed.reserve(batch.size());
        qint64 dead = m_deadRows;
        auto versionSum = static_cast<std::uint64_t>(m_versionSum);
        const QDir folder(m_folder);
        for (const qint32 key : batch) {
            if (stopped())
                break;
            const Entry known = entryOf(key);
            const Stamps stamps = statFiles ? stampsOf(key) : m_pendingStamps.value(key);
            Entry entry{stamps.slotFile, stamps.memoFile, known.row};
            if (known.live)
                ++dead;
            if (stamps.slotFile != 0 || stamps.memoFile != 0) {
                const Day day = DayOfKey(key);
                SlotTexts slotTexts;
                QString memo;
                // A page that cannot be read is indexed without that half,
                // and its file is tried again at the next update.
                try {
                    if (stamps.slotFile != 0)
                        slotTexts = m_readers.readSlots(folder.filePath(SlotFileName(day)));
                } catch (const EPlatformError&) {
                    entry.slotFile = 0;
                }
                try {
                    if (stamps.memoFile != 0)
                        memo = m_readers.readMemo(folder.filePath(MemoFileName(day)));
                } catch (const EPlatformError&) {
                    entry.memoFile = 0;
                }
                const bool hasText =
                    !memo.isEmpty() || std::any_of(slotTexts.cbegin(), slotTexts.cend(),
                                                   [](const QString& s) { return !s.isEmpty(); });
                if (hasText) {
                    entry.row = known.row == 0
                                    ? qint64(key) << ReadingBits
                                    : (known.row & ~ReadingMask) | ((known.row + 1) & ReadingMask);
                    entry.live = true;
                    const QByteArray text = IndexedText(slotTexts, memo);
                    addText.bind(1, entry.row).bindUtf8(2, text);
                    Run(addText);
                }
            }
            if (entry.row == 0 && entry.slotFile == 0 && entry.memoFile == 0) {
                drop.bind(1, key);
                Run(drop);
            } else {
                keep.bind(1, key)
                    .bind(2, entry.slotFile)
                    .bind(3, entry.memoFile)
                    .bind(4, entry.row)
                    .bind(5, entry.live ? 1 : 0);
                Run(keep);
            }
            versionSum +=
                VersionTerm(key, false, entry.slotFile) + VersionTerm(key, true, entry.memoFile) -
                VersionTerm(key, false, known.slotFile) - VersionTerm(key, true, known.memoFile);
            changed.append({key, entry, known});
        }
        // Stopped, it leaves the batch: the pages read before it are kept.
        if (stopped())
            return false;
        if (dead != m_deadRows || static_cast<qint64>(versionSum) != m_versionSum) {
            SqliteStatement(*m_db, "UPDATE diary SET dead = ?1, versions = ?2")
                .bind(1, dead)
                .bind(2, static_cast<qint64>(versionSum))
                .step();
        }
        transaction.commit();
        m_deadRows = dead;
        m_versionSum = static_cast<qint64>(versionSum);
        for (const Change& change : std::as_const(changed)) {
            const Entry& entry = change.entry;
            m_liveRows += (entry.live ? 1 : 0) - (change.known.live ? 1 : 0);
            // Before the entries are loaded, a day gone stays as an entry of
            // nothing, so that the table's row, deleted, is not looked for.
            if (m_entriesLoaded && entry.row == 0 && entry.slotFile == 0 && entry.memoFile == 0)
                m_entries.remove(change.key);
            else
                m_entries.insert(change.key, entry);
        }
        m_done = end;
    }
    return true;
}

int PageIndex::batchSize() const
{
    constexpr int PagesPerBatch = 200;
    constexpr int MostPagesPerBuildBatch = 20000;
    if (!m_building)
        return PagesPerBatch;
    return std::clamp(m_done / 2, PagesPerBatch, MostPagesPerBuildBatch);
}

void PageIndex::update()
{
    beginUpdate();
    while (updateSome(batchSize())) {
    }
}

void PageIndex::updatePage(Day day)
{
    if (!m_db || stopped() || !day.inCalendar())
        return;
    const qint32 key = KeyOf(day);
    // A save that wrote nothing leaves the page as it was indexed.
    Entry known;
    try {
        known = entryOf(key);
    } catch (const SqliteError& failure) {
        failed(failure);
        return;
    }
    if (Stamps{known.slotFile, known.memoFile} == stampsOf(key))
        return;
    // Read by itself as one pending page of its own, then the update under
    // way goes on where it was.
    const QList<qint32> pending = std::exchange(m_pending, {key});
    const int done = std::exchange(m_done, 0);
    try {
        readBatch(1, true);
    } catch (const SqliteError& failure) {
        // Damage found here starts a build of its own.
        failed(failure);
        return;
    } catch (...) {
        m_pending = pending;
        m_done = done;
        throw;
    }
    m_pending = pending;
    m_done = done;
}

QList<SearchHit> PageIndex::find(const QString& words, int maxPages,
                                 const std::function<bool()>& superseded)
{
    const QList<QStringList> typed = TypedWords(words);
    if (!m_db || typed.isEmpty() || stopped())
        return {};
    QList<SearchHit> hits;
    if (superseded) {
        m_db->setProgressHandler(1000, StopWhenSuperseded,
                                 const_cast<std::function<bool()>*>(&superseded));
    }
    try {
        // A start of two letters ("de", "co") is the start of thousands of
        // words, whose lists of rows the text table merges before giving
        // the first one; its first letter has a list of its own, and most
        // pages that hold words of that letter hold one of those two too.
        // So the pages of the first letter are checked first, and only when
        // too few of them hold the words does the rest come from the two
        // letters asked.
        const QString exact = FullTextQuery(typed);
        const QString loose = FullTextQuery(typed, FirstLetterOfTwo);
        const int mostLooseReads = 3 * maxPages;
        SqliteStatement rows(*m_db, "SELECT rowid FROM page_text WHERE page_text MATCH ?1 "
                                    "AND rowid < ?2 ORDER BY rowid DESC");
        rows.bind(1, loose).bind(2, std::numeric_limits<qint64>::max());
        bool loosened = loose != exact;
        const QDir folder(m_folder);
        int pages = 0;
        int reads = 0;
        while (pages < maxPages) {
            if (!rows.step())
                break;
            const qint64 row = rows.integer(0);
            const std::optional<Entry> entry = liveEntryOf(KeyOfRow(row), row);
            if (!entry)
                continue;
            if (superseded && superseded()) {
                hits.clear();
                break;
            }
            if (loosened && ++reads > mostLooseReads) {
                // The rest from the words as asked, after the last row read.
                loosened = false;
                rows.reset();
                rows.bind(1, exact).bind(2, row + 1);
                continue;
            }
            // The page as its files are now: the index only said it may hold
            // the words.
            const Day day = DayOfKey(KeyOfRow(row));
            if (day == HelpPageDay)
                continue;
            SlotTexts slotTexts;
            QString memo;
            try {
                if (entry->slotFile != 0)
                    slotTexts = m_readers.readSlots(folder.filePath(SlotFileName(day)));
                if (entry->memoFile != 0)
                    memo = m_readers.readMemo(folder.filePath(MemoFileName(day)));
            } catch (const EPlatformError&) {
                continue;
            }
            const QList<SearchHit> found = HitsOfPage(day, PageText(slotTexts, memo), typed);
            if (!found.isEmpty()) {
                hits.append(found);
                ++pages;
            }
        }
    } catch (const SqliteError& failure) {
        hits.clear();
        // A query the text table refuses finds nothing; damage is rebuilt.
        if (!stopped(failure) && (IsDamage(failure) || failure.isUnwritable()))
            startAfresh(failure);
    }
    if (m_db)
        m_db->setProgressHandler(0, nullptr, nullptr);
    return hits;
}
