// SPDX-License-Identifier: GPL-3.0-or-later
#include "AgendaStore.h"

#include "AgendaStateFile.h"

#include "runtime/AtomicFileWriter.h"
#include "runtime/Errors.h"
#include "runtime/TextFile.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <vector>

// Keeps the agenda's records in memory, found by key, by day and by vdir file, and mirrors them in
// a folder with one state file per year and a common one for the rest. Loading fills the records
// and their indexes from those files, falling back on the copy kept beside a damaged one, or
// starting a rebuild from the vdir. Each change marks the files it concerns, and a save writes
// only those whose bytes differ from the last ones known. A vdir file's stamp is saved with the
// years of its records, or in the common file when it has none, so changes that give a file its
// first record or take its last also mark the common file. Several processes may share the folder:
// the caller takes its lock, reloads if the files changed, works, then saves.
int DayNumber(Day day)
{
    return day.days().time_since_epoch().count();
}

// The inverse of DayNumber, counted from 1 January 1970: 0 is that day, 31 is 1 February 1970.
Day DayOfNumber(int number)
{
    return Day{std::chrono::sys_days{std::chrono::days{number}}};
}

namespace
{

// Removes the one entry that pairs this key with this uid; the key's other entries stay, and a
// pair not there changes nothing.
template <typename Key>
void EraseIndex(std::multimap<Key, QString>& index, const Key& key, const QString& uid)
{
    auto [first, last] = index.equal_range(key);
    for (auto it = first; it != last; ++it)
        if (it->second == uid) {
            index.erase(it);
            return;
        }
}

} // namespace

AgendaStore::AgendaStore(QString folder) : m_folder(std::move(folder))
{
    load();
}

// Leaves the rebuilding flag and the marks of what is to be saved to the caller. With the last
// bytes forgotten, no later write is skipped as unchanged; with the stamps on disk forgotten,
// reloadIfChanged reads any state files again until a save has written them.
void AgendaStore::clear()
{
    m_records.clear();
    m_byDay.clear();
    m_byFile.clear();
    m_files.clear();
    m_told.clear();
    m_series.clear();
    m_slotBases.clear();
    m_placedPages.clear();
    m_lastBytes.clear();
    m_damaged.clear();
    m_onDisk.clear();
}

// The name "2027.state.previous" does not match "*.state", so load() never takes the copy for a
// state file of its own.
QString AgendaStore::previousPath(const QString& name) const
{
    return QDir(m_folder).filePath(name + QStringLiteral(".previous"));
}

void AgendaStore::load()
{
    const QStringList names = QDir(m_folder).entryList({QStringLiteral("*.state")}, QDir::Files);
    // Taken before the bytes: a file replaced between the two is read again
    // at the next call.
    m_onDisk.clear();
    for (const QString& name : names)
        m_onDisk[name] = QuickStampOf(QDir(m_folder).filePath(name));
    // Gathered apart, because the marks made while loading are cleared after the loop.
    QStringList repaired;
    for (const QString& name : names) {
        // A damaged file is rebuilt from the one before it; the next save
        // writes it again.
        std::optional<QByteArray> bytes = ReadStateFile(QDir(m_folder).filePath(name));
        std::optional<StateFile> parsed = bytes ? ParseStateFile(*bytes) : std::nullopt;
        if (!parsed) {
            bytes = ReadStateFile(previousPath(name));
            parsed = bytes ? ParseStateFile(*bytes) : std::nullopt;
            repaired << name;
            // The bytes kept below are then those of the copy, not of the file: without this mark
            // writeFile would find them unchanged and leave the damaged file in place.
            m_damaged.insert(name);
        }
        if (!parsed && !YearOfStateFile(name)) {
            // The notices told and the stamps of files that hold no event:
            // without them a few notices are told again and those files
            // read again.
            continue;
        }
        if (!parsed) {
            // Neither can be read: the state is built again from the vdir,
            // which neither takes anything out of the pages nor adds to them
            // what they hold already, and adopts the diary's own files.
            clear();
            // Set after clear(), which does not touch it; it holds until the whole vdir was read.
            m_rebuilding = true;
            // The files loaded before this one have already marked years through add(); only the
            // years that have a file are wanted here.
            m_dirtyYears.clear();
            m_dirtyCommon = true;
            // Each file of the damaged state is written again or removed.
            for (const QString& each : names)
                if (const std::optional<int> year = YearOfStateFile(each))
                    m_dirtyYears.insert(*year);
            return;
        }
        m_lastBytes[name] = *bytes;
        // A vdir file with events in several years has its stamp in each of those years' files;
        // setStamp keeps them alike.
        for (auto& [file, stamp] : parsed->stamps)
            m_files[file] = stamp;
        for (Record& record : parsed->records)
            add(std::move(record));
        for (auto& [place, text] : parsed->bases)
            m_slotBases[place] = std::move(text);
        for (auto& [day, page] : parsed->placed)
            m_placedPages[day] = std::move(page);
        m_told.unite(QSet<QString>(parsed->told.begin(), parsed->told.end()));
    }
    // Needs the notices of the common file, where the series are kept.
    loadSeries();
    // add() marks what it adds as changed; what was just read has no need to be written back.
    m_dirtyYears.clear();
    m_dirtyCommon = false;
    for (const QString& name : repaired) {
        if (const std::optional<int> year = YearOfStateFile(name))
            m_dirtyYears.insert(*year);
        else
            m_dirtyCommon = true;
    }
}

// Empty bytes mean that the file has nothing left to hold and is deleted. Gives true when the disk
// holds what was asked, false after telling the failure.
bool AgendaStore::writeFile(const QString& name, const QByteArray& bytes,
                            const std::function<void(const QString&)>& fail)
{
    const QString path = QDir(m_folder).filePath(name);
    const auto last = m_lastBytes.find(name);
    // Years are marked generously, so the bytes decide: a record changed and changed back costs no
    // write.
    if (last != m_lastBytes.end() && last->second == bytes && !m_damaged.contains(name))
        return true;
    try {
        if (bytes.isEmpty()) {
            QFile::remove(previousPath(name));
            DeleteFileOrThrow(path);
            m_lastBytes.erase(name);
            m_onDisk.erase(name);
            m_damaged.remove(name);
            return true;
        }
        // The file before it is kept beside it, sound, for a damaged one to
        // be rebuilt from.
        if (last != m_lastBytes.end()) {
            // Written from the bytes in memory, known to parse, rather than copied from the disk,
            // where the file may be the damaged one.
            AtomicFileWriter previous(previousPath(name));
            previous.writeBytes(last->second);
            previous.commit();
        } else {
            // No sound bytes are known for this name: an older copy left there would belong to
            // another state.
            QFile::remove(previousPath(name));
        }
        AtomicFileWriter file(path);
        file.writeBytes(bytes);
        file.commit();
        // Only after the commit: a failed write leaves the old bytes known, so the next save tries
        // again.
        m_lastBytes[name] = bytes;
        // Without the new stamp, reloadIfChanged would take the agenda's own write for another
        // process's.
        m_onDisk[name] = QuickStampOf(path);
        m_damaged.remove(name);
        return true;
    } catch (const EInOutError& error) {
        fail(QStringLiteral("L'état de l'agenda ne peut pas être écrit dans « %1 » : %2")
                 .arg(path, error.reason()));
        return false;
    }
}

// Stops at the first failure with the marks kept. The next save goes through the same years again,
// and writeFile passes over those already written.
void AgendaStore::save(const std::function<void(const QString&)>& fail)
{
    if (m_dirtyYears.empty() && !m_dirtyCommon)
        return;
    QDir().mkpath(m_folder);
    for (const int year : m_dirtyYears) {
        std::vector<const Record*> kept;
        std::vector<std::pair<QString, FileStamp>> stamps;
        // A series has many records in one file; its stamp is written once a year file.
        QSet<QString> named;
        const int first = DayNumber(Day{std::chrono::year{year} / 1 / 1});
        const int last = DayNumber(Day{std::chrono::year{year} / 12 / 31});
        // The index holds iterators into m_records, hence the two steps to reach the record.
        for (auto it = m_byDay.lower_bound(first); it != m_byDay.end() && it->first <= last; ++it) {
            const Record& record = it->second->second;
            kept.push_back(&record);
            const auto stamp = m_files.find(record.file);
            if (stamp != m_files.end() && !named.contains(record.file)) {
                named.insert(record.file);
                stamps.emplace_back(record.file, stamp->second);
            }
        }
        std::vector<SlotBase> bases;
        // Pairs are ordered by day, then slot: starting from -1 takes in slot 0 of 1 January.
        for (auto it = m_slotBases.lower_bound({first, -1});
             it != m_slotBases.end() && it->first.first <= last; ++it)
            bases.emplace_back(it->first, it->second);
        std::vector<std::pair<int, PlacedPage>> placed;
        for (auto it = m_placedPages.lower_bound(first);
             it != m_placedPages.end() && it->first <= last; ++it)
            placed.emplace_back(it->first, it->second);
        // The stamps are not tested, as they are only gathered with records.
        const QByteArray bytes = kept.empty() && bases.empty() && placed.empty()
                                     ? QByteArray()
                                     : StateBytes({}, stamps, kept, bases, placed);
        if (!writeFile(QString::number(year) + QStringLiteral(".state"), bytes, fail))
            return;
    }
    m_dirtyYears.clear();
    if (m_dirtyCommon) {
        // Both are in the order of the names: one walk of the two, not a
        // search of the index for each of the vdir's files.
        std::vector<std::pair<QString, FileStamp>> stamps;
        // With files a, b and c, and records in a, a and c: at b, held passes both a's and stops
        // at c, so b alone goes to the common file.
        auto held = m_byFile.begin();
        for (const auto& [name, stamp] : m_files) {
            while (held != m_byFile.end() && held->first < name)
                ++held;
            if (held == m_byFile.end() || held->first != name)
                stamps.emplace_back(name, stamp);
        }
        const QList<QString> told(m_told.begin(), m_told.end());
        const QByteArray bytes =
            stamps.empty() && told.isEmpty() ? QByteArray() : StateBytes(told, stamps, {});
        if (!writeFile(QStringLiteral("common.state"), bytes, fail))
            return;
    }
    m_dirtyCommon = false;
}

// To be called before a call changes anything: when the files differ, what is in memory and not
// saved is dropped for what they say. Gives true when they were read again.
bool AgendaStore::reloadIfChanged()
{
    const QStringList names = QDir(m_folder).entryList({QStringLiteral("*.state")}, QDir::Files);
    // As many files as known, and each of them known with the same stamp: none was added, removed
    // or replaced.
    bool same = qsizetype(m_onDisk.size()) == names.size();
    for (qsizetype i = 0; same && i < names.size(); ++i) {
        const auto known = m_onDisk.find(names[i]);
        same = known != m_onDisk.end() &&
               known->second == QuickStampOf(QDir(m_folder).filePath(names[i]));
    }
    if (same)
        return false;
    clear();
    // Reset first, since load() only ever sets it, when the files cannot be read.
    m_rebuilding = false;
    load();
    return true;
}

Record* AgendaStore::find(const QString& uid)
{
    const auto found = m_records.find(uid);
    return found == m_records.end() ? nullptr : &found->second;
}

// The key must not be recorded yet: both indexes gain an entry without a look for an older one.
Record& AgendaStore::add(Record record)
{
    // Taken before the record is moved from below.
    const QString uid = record.key();
    m_byFile.emplace(record.file, uid);
    touch(record);
    // The file's first record: its stamp moves from the common file. Asked
    // of the index itself, since a series' file holds hundreds of records.
    const auto [first, last] = m_byFile.equal_range(record.file);
    if (first != last && std::next(first) == last)
        m_dirtyCommon = true;
    const auto added = m_records.insert_or_assign(uid, std::move(record)).first;
    m_byDay.emplace(DayNumber(added->second.day), added);
    return added->second;
}

void AgendaStore::erase(const QString& uid)
{
    const auto found = m_records.find(uid);
    if (found == m_records.end())
        return;
    touch(found->second);
    // A copy, as the record it belongs to is gone when the index is asked again.
    const QString file = found->second.file;
    // The indexes go before the record: the day index is searched by the iterator, which erasing
    // the record would invalidate.
    eraseDayIndex(DayNumber(found->second.day), found);
    EraseIndex(m_byFile, file, uid);
    m_records.erase(found);
    // The last record of its file is gone: the stamp goes back to the common file.
    if (m_byFile.find(file) == m_byFile.end())
        m_dirtyCommon = true;
}

void AgendaStore::move(Record& record, Day day, int slot)
{
    // Touched before and after the change: a move from 31 December to 1 January concerns two
    // years' files, and the first must lose the record. The record must be one held by the store,
    // not a copy.
    touch(record);
    if (record.day != day) {
        const auto found = m_records.find(record.key());
        eraseDayIndex(DayNumber(record.day), found);
        m_byDay.emplace(DayNumber(day), found);
    }
    record.day = day;
    record.slot = slot;
    touch(record);
}

void AgendaStore::setFile(Record& record, const QString& file)
{
    if (record.file == file)
        return;
    EraseIndex(m_byFile, record.file, record.key());
    m_byFile.emplace(file, record.key());
    record.file = file;
    touch(record);
    // The old file may have lost its last record and the new one gained its first; either moves a
    // stamp into or out of the common file.
    m_dirtyCommon = true;
}

// Gives keys, so an occurrence of a series has its own. The list is a copy: the caller may move or
// erase records while going through it.
QStringList AgendaStore::uidsOfDay(Day day) const
{
    QStringList uids;
    auto [first, last] = m_byDay.equal_range(DayNumber(day));
    for (auto it = first; it != last; ++it)
        uids << it->second->first;
    return uids;
}

// The pointers lead to the store's own records and hold until those are erased. A change of day or
// file must go through move() or setFile(), or the indexes no longer agree.
std::vector<Record*> AgendaStore::recordsOfDay(Day day) const
{
    std::vector<Record*> records;
    auto [first, last] = m_byDay.equal_range(DayNumber(day));
    for (auto it = first; it != last; ++it)
        records.push_back(&it->second->second);
    return records;
}

void AgendaStore::eraseDayIndex(int number, Records::iterator record)
{
    auto [first, last] = m_byDay.equal_range(number);
    for (auto it = first; it != last; ++it)
        if (it->second == record) {
            m_byDay.erase(it);
            return;
        }
}

QStringList AgendaStore::uidsOfFile(const QString& file) const
{
    QStringList uids;
    auto [first, last] = m_byFile.equal_range(file);
    for (auto it = first; it != last; ++it)
        uids << it->second;
    return uids;
}

// The first own record of the slot, or null; foreign events in the same slot are passed over.
Record* AgendaStore::ownRecord(Day day, int slot)
{
    auto [first, last] = m_byDay.equal_range(DayNumber(day));
    for (auto it = first; it != last; ++it) {
        Record& record = it->second->second;
        if (record.own && record.slot == slot)
            return &record;
    }
    return nullptr;
}

const FileStamp* AgendaStore::stampOf(const QString& name) const
{
    const auto found = m_files.find(name);
    return found == m_files.end() ? nullptr : &found->second;
}

// A file with events on 31 December 2026 and 1 January 2027 has its stamp in both years' files,
// and both must be written.
void AgendaStore::touchFile(const QString& name)
{
    const QStringList uids = uidsOfFile(name);
    for (const QString& uid : uids)
        touch(m_records.at(uid));
    if (uids.isEmpty())
        m_dirtyCommon = true;
}

void AgendaStore::setStamp(const QString& name, const FileStamp& stamp)
{
    m_files[name] = stamp;
    touchFile(name);
}

// The file's records are not erased here.
void AgendaStore::forgetFile(const QString& name)
{
    if (m_files.erase(name))
        m_dirtyCommon = true;
}

std::optional<QString> AgendaStore::slotBase(Day day, int slot) const
{
    const auto found = m_slotBases.find({DayNumber(day), slot});
    return found == m_slotBases.end() ? std::nullopt : std::optional<QString>(found->second);
}

void AgendaStore::setSlotBase(Day day, int slot, std::optional<QString> text)
{
    const std::pair<int, int> place{DayNumber(day), slot};
    const auto found = m_slotBases.find(place);
    // Nothing to do when the text given is the one known, or when none is given and none is known.
    // Past this line, found is valid wherever it is erased. An empty text is a base like another,
    // not the same as none.
    if (text ? found != m_slotBases.end() && found->second == *text : found == m_slotBases.end())
        return;
    if (text)
        m_slotBases[place] = std::move(*text);
    else
        m_slotBases.erase(found);
    m_dirtyYears.insert(day.year());
}

const PlacedPage* AgendaStore::placedPage(Day day) const
{
    const auto found = m_placedPages.find(DayNumber(day));
    return found == m_placedPages.end() ? nullptr : &found->second;
}

void AgendaStore::setPlacedPage(Day day, const PlacedPage& page)
{
    // A day not known yet gets an empty page here, which the comparison then takes as the old one.
    PlacedPage& known = m_placedPages[DayNumber(day)];
    if (known == page)
        return;
    known = page;
    m_dirtyYears.insert(day.year());
}

// The size of -1 is one that no file has, so the stamp cannot match the file when it is looked at
// again.
void AgendaStore::setUnread(const QString& name)
{
    FileStamp unread;
    unread.exists = true;
    unread.size = -1;
    setStamp(name, unread);
}

// True the first time only; the key is saved in the common file, so this holds for later runs and
// other processes too.
bool AgendaStore::firstTold(const QString& key)
{
    if (m_told.contains(key))
        return false;
    m_told.insert(key);
    m_dirtyCommon = true;
    return true;
}

namespace
{
// Kept among the notices told, in the common file, so that the state's
// format stays as it was: no notice key starts with it.
const QString kVdirFolderKey = QStringLiteral("vdir-folder\n");
} // namespace

namespace
{
// The series' files, kept the same way: "series\nDAY\nNAME".
const QString kSeriesKey = QStringLiteral("series\n");
// The day comes before the name, so that the name is all that follows the second line break,
// whatever it contains.
QString SeriesKey(const QString& name, int day)
{
    return kSeriesKey + QString::number(day) + u'\n' + name;
}
} // namespace

void AgendaStore::loadSeries()
{
    for (const QString& key : std::as_const(m_told)) {
        if (!key.startsWith(kSeriesKey))
            continue;
        // In "series\n19723\nfete.ics" the break is found at 12: the characters from 7 to 11 give
        // the day, those from 13 the name. A key without a second break or a readable day is
        // passed over.
        const qsizetype split = key.indexOf(u'\n', kSeriesKey.size());
        bool read = false;
        const int day = key.mid(kSeriesKey.size(), split - kSeriesKey.size()).toInt(&read);
        if (split > 0 && read)
            m_series[key.mid(split + 1)] = day;
    }
}

void AgendaStore::setSeriesFile(const QString& name, std::optional<int> placedFor)
{
    const auto found = m_series.find(name);
    if (found != m_series.end()) {
        if (placedFor && found->second == *placedFor)
            return;
        // The day is part of the key: if the old one stayed, the file would be there with two
        // days, and a later load would keep either.
        m_told.remove(SeriesKey(name, found->second));
        m_series.erase(found);
        m_dirtyCommon = true;
    }
    if (!placedFor)
        return;
    m_series[name] = *placedFor;
    m_told.insert(SeriesKey(name, *placedFor));
    m_dirtyCommon = true;
}

// Counts distinct UIDs, not records: a series with forty occurrences placed is one event.
int AgendaStore::eventCount() const
{
    QSet<QString> uids;
    for (const auto& [key, record] : m_records)
        uids.insert(record.uid);
    return int(uids.size());
}

std::optional<std::pair<quint64, quint64>> AgendaStore::vdirFolder() const
{
    for (const QString& key : m_told) {
        if (!key.startsWith(kVdirFolderKey))
            continue;
        // Expects "device:inode", both numbers; anything else counts as no folder known.
        const QStringList numbers = key.mid(kVdirFolderKey.size()).split(u':');
        bool deviceRead = false;
        bool inodeRead = false;
        if (numbers.size() == 2) {
            const quint64 device = numbers[0].toULongLong(&deviceRead);
            const quint64 inode = numbers[1].toULongLong(&inodeRead);
            if (deviceRead && inodeRead)
                return std::pair{device, inode};
        }
    }
    return std::nullopt;
}

void AgendaStore::setVdirFolder(quint64 device, quint64 inode)
{
    const QString key = kVdirFolderKey + QStringLiteral("%1:%2").arg(device).arg(inode);
    if (m_told.contains(key))
        return;
    // The old folder's key goes before the new one is added, so that at most one is there for
    // vdirFolder() to find.
    m_told.removeIf([](const QString& each) { return each.startsWith(kVdirFolderKey); });
    m_told.insert(key);
    m_dirtyCommon = true;
}
