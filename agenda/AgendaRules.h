// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AgendaNotices.h"
#include "AgendaStore.h"
#include "EventPlacing.h"
#include "ICalendar.h"
#include "PageCache.h"
#include "VdirFiles.h"

#include <initializer_list>
#include <map>
#include <optional>
#include <vector>

// The agenda's rules both ways, over the parts one call works with.

// Only the days from so many days ago on have their slots exported.
inline constexpr int kExportedDaysBack = 31;
// A series' occurrences are placed from that many days ago to so many ahead.
inline constexpr int kPlacedDaysAhead = 366;

// A reading that finds more events gone than this (and more than a quarter of
// those recorded) removes none until the user says so.
inline constexpr int kWithheldAbove = 5;

struct AgendaParts {
    AgendaStore& store;
    VdirFiles& vdir;
    PageCache& pages;
    AgendaNotices& notices;
    const AgendaZone& zone;
    Day today;

    // The slot's text that is no other recorded event's.
    QString ownText(Day day, int slot);
    // The days a series' occurrences are placed on.
    Horizon horizon() const
    {
        return {today - std::chrono::days{kExportedDaysBack},
                today + std::chrono::days{kPlacedDaysAhead}};
    }
};

// From the vdir to the pages: an event written elsewhere is copied into the
// page of its day, moved or renamed there when it changes, taken out when it
// goes.
class VdirToPages
{
public:
    explicit VdirToPages(AgendaParts& parts) : m(parts) {}

    // again: read through even when its bytes are those read last (the
    // horizon of its series moved).
    void takeInFile(const QString& name, bool again = false);
    void takeInWholeVdir();
    // The series whose occurrences were placed for another day than today
    // are placed again: new occurrences come into the horizon.
    void followHorizon();

    // One call of the agenda (its reading of the vdir, and the files read
    // again before a write): the events it finds gone are only gathered,
    // then removed together at its end, or none of them when they look like
    // a vdir emptied or put in another's place rather than events deleted
    // (a mount not there yet, a folder made anew and filled over minutes):
    // more than kWithheldAbove of them, or more than one and more than a
    // quarter of those recorded, or any from a folder that is not the one
    // read last. Those
    // in confirmed are removed whatever their number. Gives the keys of the
    // events withheld; their files are read again at the next reading. A
    // call that did not read the whole vdir keeps those withheld before; a
    // whole reading weighs them all again.
    void beginReading();
    QStringList endReading(bool whole, bool otherFolder, const QSet<QString>& confirmed);
    // After the pages were written: what went into a page that could not be
    // written is undone, its file left for the next reading.
    void pagesWritten(const QList<Day>& failed);

private:
    // A record's change that is only true once the pages of days are
    // written: the record as it was (none for one new).
    struct Undo {
        QString uid;
        std::optional<Record> before;
    };
    void noteChange(const QString& uid, const Record* before, std::initializer_list<Day> days);
    // The file is read again at the next reading, whatever it holds.
    void readAgainLater(const QString& name);

    void takeIn(const ReadEvent& event, const QString& uid, int part, const QString& name,
                const Placing& placing);
    // The text put among the other events' texts of its place in the order
    // of their starts: before the first that starts later (in the memo only
    // among the events' lines that end it), else at the end.
    void placeText(const QString& key, const Placing& placing);
    void changedElsewhere(Record& record, const QString& name, const Placing& placing);
    void eventGone(Record& record);
    void fileGone(const QString& name);
    void tellUnstorable(const QString& uid, const Placing& placing);

    AgendaParts& m;
    std::map<int, std::vector<Undo>> m_undo; // by day number
    bool m_gathering = false;
    QSet<QString> m_gone;     // keys
    QStringList m_goneFiles;  // files found gone
    QSet<QString> m_withheld; // keys
};

// From the pages to the vdir: each slot's own text is an event of the
// diary's own, written, changed or removed with it; a foreign event's text
// edited alone in its slot changes its SUMMARY in place; one taken out of the
// page is told, never removed.
class PagesToVdir
{
public:
    PagesToVdir(AgendaParts& parts, VdirToPages& fromVdir) : m(parts), m_fromVdir(fromVdir) {}

    void exportDay(Day day);
    // The slots the vdir's changes wrote into may now hold another text of
    // their own.
    void exportTouched();
    // Names the new files waiting; a name another program took meanwhile
    // holds its file, which is taken in.
    void commitBatch();

private:
    void exportSlot(Day day, int slot);
    // The slot's own text, the events of records whose texts are not in it
    // any more added to missing (a renamed one is not missing).
    QString ownTextByParts(Day day, int slot, const QList<Record*>& records,
                           QList<Record*>& missing);
    QString ownTextAgainstBase(Day day, int slot, const QString& base,
                               const QList<Record*>& records, QList<Record*>& missing);
    void exportMemo(Day day);
    void writeOwn(Day day, int slot, const QString& text);
    void removeOwn(Record& own);
    bool editSummary(Record& record, const QString& text);
    void tellRemoved(Record& record);
    // A file changed elsewhere is taken in before the agenda writes it.
    bool readyToWrite(const QString& name);
    // Written, or taken in when it had changed. `fresh` as VdirFiles::write.
    enum class Write { Done, Failed, TakenIn };
    Write write(const QString& name, const QByteArray& bytes, bool fresh = false);

    AgendaParts& m;
    VdirToPages& m_fromVdir;
};
