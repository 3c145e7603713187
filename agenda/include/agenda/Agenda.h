// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"
#include "runtime/DiaryFolder.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stop_token>

// The diary's appointments in a vdir (a folder of .ics files, one calendar
// item each, as khal and vdirsyncer keep them), both ways. Each slot with
// text of its own, from 31 days ago on, is a 30-minute event; an event
// written by another program is copied into the page of its day; a series'
// occurrences from 31 days ago to 366 ahead, its file never written; an
// event over several days on each of them. The memo is not exported. An event whose UID is the one
// the diary gives a slot's own event is that slot's own event whoever wrote it (another machine
// that shares the pages and the server): never a second event of the same text. Quotidor never
// deletes, replaces or renames a file it did not write, other than those events'; the one write
// into another's file is a SUMMARY changed in place when that event's part of its slot (between the
// " ; ") is edited, laid against the slot's text as the agenda last saw it. Each write or removal
// takes the place of exactly the version last read or written (runtime/AtomicFileWriter.h): another
// version that lands at that very moment is kept beside it under a dot name, which no reader of a
// vdir takes for an event, and told.
//
// What was taken in and written is kept in a state folder outside both
// folders ($XDG_STATE_HOME/quotidor/agenda-<hash>, by default under
// ~/.local/state/quotidor/), one per diary and vdir, so that an event seen
// again adds nothing.

struct AgendaPlace {
    // The diary: its pages are read and written through storage/PageStore.
    DiaryFolder diary;
    // The vdir's path.
    QString vdir;
    // Where the state's folder goes; empty for $XDG_STATE_HOME/quotidor or
    // ~/.local/state/quotidor.
    QString stateFolder;
    // The IANA name of the zone events are written in and read into; empty
    // for the user's zone (UserTimeZoneName()).
    QString timeZone;
};

// What one call did, for the window.
struct AgendaReport {
    // The days whose page files the agenda wrote (through PageStore, with the
    // stamp it had just read, so a page edited meanwhile is kept as
    // PageStore keeps it). The window's folder watch sees them as any other
    // change on disk; the list is for a caller that wants to know at once.
    QList<Day> changedDays;
    // French texts to show, each once (Boxes::ShowNotice): an event kept
    // beside a page's text, a removal to make in the calendar, characters a
    // page cannot hold, a series changed in a page, a file that is not iCalendar,
    // another program's version kept aside, a failure to read or write. Each is given once in the
    // life of the state file, not at every call.
    QStringList notices;
    // The events a reading found gone but did not take out of the pages: so
    // many at once (or a vdir folder that is not the one read before) look
    // like a vdir emptied or swapped rather than deleted appointments. A
    // notice says so, once for each number; removeWithheld() takes them out.
    int withheldRemovals = 0;
    // That notice, when this call tells it (apart from notices, for the
    // window to offer the removal beside it).
    QString withheldNotice;
    // A read or write of this call failed (its notice is among notices).
    bool failed = false;

    bool operator==(const AgendaReport&) const = default;
};

// $TZ when set (without a leading ':'), else the zone /etc/localtime links
// to, else "UTC".
QString UserTimeZoneName();

// One diary's agenda in one vdir. Not shared between threads: one thread at a
// time uses it (make it and call start() on a worker, then hand it over to
// the window's thread). Nothing here throws: failures come back as notices.
// Several processes may each have one on the same diary and vdir (the
// window's worker, the shell): each call takes the state's writers' lock
// (runtime/FolderWritersLock.h, named after the state's folder) and reads
// the state again when another saved it since, so that none saves over
// another's records.
class Agenda
{
public:
    // Reads the state file; touches neither folder.
    explicit Agenda(AgendaPlace place);
    ~Agenda();
    Agenda(const Agenda&) = delete;
    Agenda& operator=(const Agenda&) = delete;

    // The first reading: takes in the whole vdir, then writes the events of
    // every page from today - 31 days on that lack theirs (or whose text
    // changed while the program was away). Long on a big diary: run it on a
    // worker. Stops early (state kept as far as it went) when stop is asked.
    // slotDays: the days whose slot file the folder's one reading found
    // (the window's watch); without them the folder is walked.
    AgendaReport start(Day today, std::stop_token stop = {},
                       const std::optional<QList<Day>>& slotDays = std::nullopt);

    // After the window saved a page of day (either half): the events of its
    // slots that changed are written, removed, or changed in place. A file of
    // the day's events changed elsewhere since it was last read is taken in
    // first.
    AgendaReport pageSaved(Day day, Day today);

    // After a writer other than the window (the shell's --ajouter and
    // --importer) changed the pages of days: each is exported as after the
    // window's save. The events of importedUids that the vdir holds already
    // but the state does not know are first taken in from their files, so
    // that the page's copy of them is recorded as theirs rather than written
    // again as the slot's own. A state that has read no file of the vdir yet
    // (or is being built again) reads it whole first, as start() does.
    AgendaReport daysChanged(const QList<Day>& days, Day today,
                             const QStringList& importedUids = {});

    // After the vdir changed: names are the entries (bare file names) the
    // watch saw created, changed, moved or removed; an empty list reads the
    // whole vdir (an overflowed watch, a new start). Names that start with a
    // dot or do not end in ".ics" are ignored.
    AgendaReport vdirChanged(Day today, const QStringList& names = {});

    // The events the last reading withheld (AgendaReport::withheldRemovals)
    // taken out of the pages all the same, the user having said so: the
    // vdir is read whole again, and those of them still gone are removed.
    AgendaReport removeWithheld(Day today);

    // The diary's folder looked up again (the window's minute tick).
    void setDiaryFolder(DiaryFolder folder);

    // The state's folder (for the tests and a message).
    QString stateFolder() const;

private:
    struct State;
    std::unique_ptr<State> m;
};
