// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"
#include "runtime/FileStamp.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

// The n-th day after its first that an event goes on into has a record of
// its own, its key the event's with "\n+n".
inline QString RecordKey(const QString& uid, const QString& recurrenceId, int part = 0)
{
    QString key = recurrenceId.isEmpty() ? uid : uid + u'\n' + recurrenceId;
    if (part > 0)
        key += QStringLiteral("\n+%1").arg(part);
    return key;
}

// An event of the vdir that the agenda knows: one it wrote, or one it took
// in.
struct Record {
    QString uid;
    QString recurrenceId; // an occurrence of a series on its own
    // What the record is known by: its UID, then its RECURRENCE-ID when it
    // has one (a line break, which no UID holds, between them).
    QString key() const { return RecordKey(uid, recurrenceId, part); }
    int part = 0; // a day the event goes on into: that many after its first
    QString file;
    bool written = false;  // Quotidor made the file
    bool own = false;      // the slot's own event: the slot's text that is no other event's
    bool detached = false; // its text was taken out of the page here
    bool unstorable = false;
    QString summary; // what the event last said (one line)
    QString placed;  // what the page got of it
    Day day;
    int slot = -1;
    int minutes = -1;    // its start, for its order among the place's events; -1: none
    bool series = false; // an occurrence of a series: its file is never written
};

// A page as the agenda last wrote it: each half's stamp, when known.
struct PlacedPage {
    std::optional<FileStamp> slotHalf;
    std::optional<FileStamp> memoHalf;
    bool operator==(const PlacedPage&) const = default;
};

int DayNumber(Day day);
Day DayOfNumber(int number);

// What was taken in and written, kept between runs: the records by UID with
// their indexes by day and by file, the stamps of the vdir's files as last
// read or written, and the notices given. Kept in a folder of files, one a
// year of the events' days, so that a save rewrites the few events of its
// year and not the state of a whole diary, and one for the rest; each with
// the one before it kept beside it, for a damaged one to be rebuilt from.
class AgendaStore
{
public:
    // Reads the folder's files.
    explicit AgendaStore(QString folder);

    const QString& folder() const { return m_folder; }

    // Writes what changed since the last save; a failure is given to fail.
    void save(const std::function<void(const QString&)>& fail);

    // The folder's files read again when they are not those last read or
    // written: another process of the same diary and vdir (the shell beside
    // the window) saved its records since. Called under the agenda's lock at
    // the start of each call, when what is kept here is what was saved.
    // True when they were read again.
    bool reloadIfChanged();

    // By Record::key().
    Record* find(const QString& key);
    Record& at(const QString& key) { return m_records.at(key); }
    Record& add(Record record);
    void erase(const QString& key);
    void move(Record& record, Day day, int slot);
    void setFile(Record& record, const QString& file);
    // The record changed in place: its year is written again.
    void touch(const Record& record) { m_dirtyYears.insert(record.day.year()); }

    // The keys of the records.
    QStringList uidsOfDay(Day day) const;
    // The records of a day, valid until one is added or erased.
    std::vector<Record*> recordsOfDay(Day day) const;
    QStringList uidsOfFile(const QString& file) const;
    Record* ownRecord(Day day, int slot);

    // The text of a slot that holds events as the agenda last saw or wrote
    // it, for a change of the page to be laid part by part against it; none
    // for a slot that holds none, or not seen since.
    std::optional<QString> slotBase(Day day, int slot) const;
    void setSlotBase(Day day, int slot, std::optional<QString> text);

    // The vdir's files as last read or written.
    const std::map<QString, FileStamp>& files() const { return m_files; }
    const FileStamp* stampOf(const QString& name) const;
    void setStamp(const QString& name, const FileStamp& stamp);
    void forgetFile(const QString& name);
    // A stamp no file on disk matches: the file is read again, and taken in
    // whatever it holds.
    void setUnread(const QString& name);

    // True the first time a key is given: a notice is told once in the life
    // of the state.
    bool firstTold(const QString& key);

    // The vdir's folder as last read whole (its device and inode), for a
    // folder put in its place to be told from it; none before the first.
    std::optional<std::pair<quint64, quint64>> vdirFolder() const;
    void setVdirFolder(quint64 device, quint64 inode);

    // The pages the agenda wrote, as it wrote them: one found so at a start
    // has nothing new to export, and is not read.
    const PlacedPage* placedPage(Day day) const;
    void setPlacedPage(Day day, const PlacedPage& page);

    int recordCount() const { return int(m_records.size()); }
    // The events recorded, a series and the days an event goes on into
    // counted once.
    int eventCount() const;

    // The files that hold a series, each with the day (DayNumber) whose
    // horizon its occurrences were last placed for: as the days pass, new
    // ones come into it.
    const std::map<QString, int>& seriesFiles() const { return m_series; }
    void setSeriesFile(const QString& name, std::optional<int> placedFor);

    // The state could not be read, nor the one before it: the first reading
    // of the vdir builds it again, adopting the diary's own files.
    bool rebuilding() const { return m_rebuilding; }
    void rebuilt() { m_rebuilding = false; }

private:
    void load();
    void loadSeries();
    void clear();
    QString previousPath(const QString& name) const;
    // Writes the file, the one it replaces kept as "<name>.previous"; empty
    // bytes remove both.
    bool writeFile(const QString& name, const QByteArray& bytes,
                   const std::function<void(const QString&)>& fail);
    void touchFile(const QString& name);
    void eraseDayIndex(int number, std::map<QString, Record>::iterator record);

    QString m_folder;
    using Records = std::map<QString, Record>;
    Records m_records; // by key
    // Day number -> record: a day's records are found without a search by
    // key each, for the first export asks them of every slot of every page.
    std::multimap<int, Records::iterator> m_byDay;
    std::multimap<QString, QString> m_byFile; // file -> key
    std::map<QString, FileStamp> m_files;
    std::map<std::pair<int, int>, QString> m_slotBases; // (day number, slot) -> text
    std::map<int, PlacedPage> m_placedPages;            // by day number
    QSet<QString> m_told;
    std::map<QString, int> m_series; // kept among m_told
    // What changed since the state was last written: the years of the records
    // changed, and the common part (the notices given, files that hold no
    // event taken in).
    std::set<int> m_dirtyYears;
    bool m_dirtyCommon = false;
    // Each state file as last read or written, sound.
    std::map<QString, QByteArray> m_lastBytes;
    // Each state file's status as last read or written (a replace gives it
    // another inode), for a save of another process to be told from ours.
    std::map<QString, FileStamp> m_onDisk;
    // Files on disk that are not those bytes: rebuilt, to be written again.
    QSet<QString> m_damaged;
    bool m_rebuilding = false;
};
