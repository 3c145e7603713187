// SPDX-License-Identifier: GPL-3.0-or-later
#include "agenda/Agenda.h"

#include "AgendaRules.h"
#include "runtime/FileStamp.h"
#include "runtime/FolderWritersLock.h"
#include "runtime/TextFile.h"
#include "storage/DayFiles.h"
#include "storage/PageFileNames.h"
#include "storage/PageStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <set>
#include <vector>

namespace
{

// The caller's choice comes first, then XDG_STATE_HOME, then the usual place under the home
// folder. A relative XDG_STATE_HOME is ignored, as it would point elsewhere with each working
// directory.
QString StateFolderOf(const QString& chosen)
{
    if (!chosen.isEmpty())
        return chosen;
    const QString xdg = qEnvironmentVariable("XDG_STATE_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg + QStringLiteral("/quotidor");
    return QDir::homePath() + QStringLiteral("/.local/state/quotidor");
}

// Links are resolved so that two spellings of one folder lead to the same state. canonicalFilePath
// gives an empty string for a path that does not exist, hence the fallback to the absolute path.
QString RealPath(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

// One per diary and vdir.
QString StateFolderFor(const AgendaPlace& where)
{
    const QByteArray key = (RealPath(where.diary.path()) + u'\n' + RealPath(where.vdir)).toUtf8();
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
    return StateFolderOf(where.stateFolder) + QStringLiteral("/agenda-") + hash;
}

// How long a call waits for another process's call on the same state (the
// shell's beside the window's worker): neither runs on the window's thread,
// and a call holds the lock for the few files of a day, or between two
// rounds of a first export.
constexpr std::chrono::seconds kAgendaTurnWait{5};

// The rounds of a first export: at least so many days, and so long, well
// under the wait above.
constexpr int kExportRoundDays = 256;
constexpr std::chrono::milliseconds kExportRoundTime{1000};

} // namespace

// The parts of the agenda (docs/architecture.md): the state, the vdir's
// files, the pages of one call, and the rules each way.
struct Agenda::State {
    AgendaPlace where;
    PageStore pageStore;
    AgendaZone zone;
    AgendaStore store;
    AgendaNotices notices{store};
    VdirFiles vdir{where.vdir, store, notices};
    PageCache pages{pageStore, notices};
    AgendaParts parts{store, vdir, pages, notices, zone, Day{}};
    VdirToPages fromVdir{parts};
    PagesToVdir toVdir{parts, fromVdir};

    explicit State(AgendaPlace chosen)
        : where(std::move(chosen)), pageStore(where.diary),
          zone(where.timeZone.isEmpty() ? UserTimeZoneName() : where.timeZone),
          store(StateFolderFor(where))
    {
    }

    // The state's writers' lock, then the state as the last call of any
    // process left it: the window's worker and the shell take turns on the
    // records, and neither saves over the other's.
    void takeTurn()
    {
        QDir().mkpath(store.folder());
        turn =
            std::make_unique<FolderWritersLock>(DiaryFolder::open(store.folder()), kAgendaTurnWait);
        store.reloadIfChanged();
    }

    // What this call did is saved, and the lock let go.
    void endTurn()
    {
        store.save([this](const QString& text) { notices.fail(text); });
        turn.reset();
    }

    void beginCall(Day today)
    {
        takeTurn();
        parts.today = today;
        fromVdir.beginReading();
        vdir.lookUpAgain();
        fromVdir.followHorizon();
        if (store.rebuilding())
            notices.tell(QStringLiteral("state-rebuilt"),
                         QStringLiteral("L'état de l'agenda (%1) était abîmé : il est refait à "
                                        "partir du dossier de l'agenda, sans rien retirer des "
                                        "pages ; un rendez-vous retiré d'une page peut y "
                                        "revenir.")
                             .arg(store.folder()));
    }

    // The whole vdir was read: a state built again is whole.
    void wholeVdirRead() { store.rebuilt(); }

    // The vdir's folder as it is now: none when it is not there.
    std::optional<std::pair<quint64, quint64>> vdirFolderNow() const
    {
        const FileStamp folder = QuickStampOf(where.vdir);
        if (!folder.exists)
            return std::nullopt;
        return std::pair{folder.device, folder.inode};
    }

    // The events found gone in a call, by a reading or by a file read
    // again before a write, are weighed together at its end
    // (VdirToPages::endReading): removed, or withheld when they look like a
    // vdir emptied or swapped.
    void settleRemovals()
    {
        const std::optional<std::pair<quint64, quint64>> known = store.vdirFolder();
        const std::optional<std::pair<quint64, quint64>> now = vdirFolderNow();
        // A folder not there (a mount not made yet) is no more the one read.
        const bool otherFolder = known && (!now || *known != *now);
        withheld = fromVdir.endReading(wholeRead, otherFolder, confirmed);
        if (withheld.isEmpty() && wholeRead && now)
            store.setVdirFolder(now->first, now->second);
        wholeRead = false;
        confirmed.clear();
        // A series, and the days an event goes on into, are one event.
        QSet<QString> events;
        for (const QString& key : std::as_const(withheld))
            events.insert(key.section(u'\n', 0, 0));
        const qsizetype count = events.size();
        report.withheldRemovals = int(count);
        // Told again only when the number changed, not at every reading.
        if (count > 0 && count != toldWithheld)
            report.withheldNotice = QStringLiteral("L'agenda « %1 » ne contient plus %2 "
                                                   "rendez-vous : rien n'a été retiré des pages.")
                                        .arg(where.vdir)
                                        .arg(count);
        toldWithheld = count;
    }

    void readWholeVdir()
    {
        fromVdir.takeInWholeVdir();
        wholeVdirRead();
        wholeRead = true;
    }

    void writePages()
    {
        const PageCache::Written written = pages.writeAll();
        report.changedDays << written.days;
        // A page that holds a series' occurrences, exported whole in this
        // call, is known by its stamps: as long as they hold, a start has
        // nothing of it to export and does not read it.
        for (const auto& [day, placed] : written.placed) {
            if (!exported.contains(DayNumber(day)))
                continue;
            const QStringList keys = store.uidsOfDay(day);
            if (std::any_of(keys.begin(), keys.end(),
                            [&](const QString& key) { return store.at(key).series; }))
                store.setPlacedPage(day, placed);
        }
        exported.clear();
        fromVdir.pagesWritten(written.failed);
    }

    AgendaReport finish()
    {
        vdir.setBatching(false);
        settleRemovals();
        toVdir.exportTouched();
        toVdir.commitBatch();
        // Slots whose new file's name another program took meanwhile.
        toVdir.exportTouched();
        writePages();
        endTurn();
        AgendaReport done = std::move(report);
        report = {};
        done.failed = notices.failed();
        done.notices = notices.take();
        return done;
    }

    // The files of the events imported that the state does not know yet:
    // those the vdir holds already (a phone's export of its own calendar)
    // are taken in, and so recorded as read there, never exported again.
    void takeInImported(const QStringList& uids)
    {
        QSet<QString> unknown;
        for (const QString& uid : uids)
            if (!uid.isEmpty() && !store.find(uid))
                unknown.insert(uid);
        if (unknown.isEmpty() || !QDir(where.vdir).exists())
            return;
        QDirIterator entries(where.vdir, {QStringLiteral("*.ics")}, QDir::Files);
        while (entries.hasNext()) {
            const QString name = entries.nextFileInfo().fileName();
            if (!IsEventName(name) || vdir.unchanged(name))
                continue;
            const VdirFiles::Read read = vdir.read(name);
            if (read.result != VdirFiles::Read::Result::Read)
                continue;
            const ReadCalendar calendar = zone.read(read.bytes);
            if (std::any_of(calendar.events.begin(), calendar.events.end(),
                            [&](const ReadEvent& event) { return unknown.contains(event.uid); }))
                fromVdir.takeInFile(name);
        }
    }

    void exportDay(Day day)
    {
        toVdir.exportDay(day);
        exported.insert(DayNumber(day));
    }
    std::set<int> exported; // the days exported whole since the pages were last written

    // The page is as the agenda last exported it (by the status of its files
    // alone): its slots were exported then, and nothing came since.
    bool unchangedSincePlaced(Day day)
    {
        const PlacedPage* placed = store.placedPage(day);
        if (!placed || !placed->slotHalf ||
            LooksChanged(*placed->slotHalf, QuickStampOf(where.diary, SlotFileName(day))))
            return false;
        bool memoEvents = false;
        for (const QString& key : store.uidsOfDay(day))
            memoEvents |= store.at(key).slot < 0;
        return !memoEvents ||
               (placed->memoHalf &&
                !LooksChanged(*placed->memoHalf, QuickStampOf(where.diary, MemoFileName(day))));
    }

    AgendaReport report;
    QStringList withheld; // by the last call
    qsizetype toldWithheld = 0;
    // This call read the whole vdir.
    bool wholeRead = false;
    // Those withheld that the user said to remove.
    QSet<QString> confirmed;
    std::unique_ptr<FolderWritersLock> turn;
};

// Reads TZ first, without the leading colon that POSIX allows, so ":Europe/Paris" gives
// "Europe/Paris". Otherwise the zone is taken from the target of the /etc/localtime link, and UTC
// is used if that tells nothing.
QString UserTimeZoneName()
{
    QString tz = qEnvironmentVariable("TZ");
    if (tz.startsWith(u':'))
        tz = tz.mid(1);
    if (!tz.isEmpty())
        return tz;
    const QString target = QFileInfo(QStringLiteral("/etc/localtime")).symLinkTarget();
    const qsizetype zoneinfo = target.indexOf(QStringLiteral("zoneinfo/"));
    // The name starts after the 9 characters of "zoneinfo/": "/usr/share/zoneinfo/Europe/Paris"
    // gives "Europe/Paris".
    if (zoneinfo >= 0)
        return target.mid(zoneinfo + 9);
    return QStringLiteral("UTC");
}

Agenda::Agenda(AgendaPlace place) : m(std::make_unique<State>(std::move(place))) {}

Agenda::~Agenda() = default;

AgendaReport Agenda::start(Day today, std::stop_token stop,
                           const std::optional<QList<Day>>& slotDays)
{
    m->beginCall(today);
    // The temporaries of a first export killed before its batch was named.
    RemoveLeftoverTemporaries(m->where.vdir);
    m->readWholeVdir();
    m->toVdir.exportTouched();
    m->writePages();
    // Every page from 31 days ago on, found by its slot file's name, in the
    // order of the days: a round then touches the state's file of a year or
    // two, not one of every year (the folder's order is its hash's).
    const Day first = today - std::chrono::days{kExportedDaysBack};
    std::vector<Day> days;
    if (slotDays) {
        days.reserve(size_t(slotDays->size()));
        for (const Day day : *slotDays)
            if (day >= first)
                days.push_back(day);
    } else {
        const QString diary = m->where.diary.path();
        QDirIterator entries(diary.isEmpty() ? QStringLiteral(".") : diary,
                             QStringList{QStringLiteral("*.tx2")}, QDir::Files);
        while (entries.hasNext()) {
            const std::optional<PageFile> name = ParsePageFile(entries.nextFileInfo().fileName());
            if (name && !name->isMemo && name->day >= first)
                days.push_back(name->day);
        }
    }
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    m->vdir.setBatching(true);
    int since = 0;
    auto roundBegan = std::chrono::steady_clock::now();
    for (const Day day : days) {
        if (stop.stop_requested())
            break;
        if (m->unchangedSincePlaced(day))
            continue;
        m->exportDay(day);
        // The pages read are let go as the walk goes on, and the lock
        // between rounds. A round is long enough for its one sync of the
        // file system and its save of the state to cost little beside it.
        if (++since >= kExportRoundDays &&
            std::chrono::steady_clock::now() - roundBegan >= kExportRoundTime) {
            since = 0;
            m->toVdir.exportTouched();
            m->toVdir.commitBatch();
            m->writePages();
            // A shell's call waits for no more than a round.
            m->endTurn();
            m->takeTurn();
            m->vdir.setBatching(true);
            roundBegan = std::chrono::steady_clock::now();
        }
    }
    return m->finish();
}

AgendaReport Agenda::pageSaved(Day day, Day today)
{
    m->beginCall(today);
    m->exportDay(day);
    return m->finish();
}

AgendaReport Agenda::daysChanged(const QList<Day>& days, Day today, const QStringList& importedUids)
{
    m->beginCall(today);
    // The first reading: the diary's own events that another machine wrote
    // are adopted from it, never written a second time.
    if (m->store.rebuilding() || m->store.files().empty()) {
        RemoveLeftoverTemporaries(m->where.vdir);
        m->readWholeVdir();
    } else {
        m->takeInImported(importedUids);
    }
    for (const Day day : days)
        m->toVdir.exportDay(day);
    return m->finish();
}

AgendaReport Agenda::vdirChanged(Day today, const QStringList& names)
{
    m->beginCall(today);
    if (names.isEmpty()) {
        m->readWholeVdir();
    } else {
        for (const QString& name : names)
            if (IsEventName(name) && !m->vdir.unchanged(name))
                m->fromVdir.takeInFile(name);
    }
    return m->finish();
}

AgendaReport Agenda::removeWithheld(Day today)
{
    m->beginCall(today);
    m->confirmed = QSet<QString>(m->withheld.begin(), m->withheld.end());
    m->readWholeVdir();
    return m->finish();
}

void Agenda::setDiaryFolder(DiaryFolder folder)
{
    m->where.diary = folder;
    m->pageStore.setFolder(std::move(folder));
}

QString Agenda::stateFolder() const
{
    return m->store.folder();
}
