// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"
#include "storage/PageStore.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One iCalendar file out of the pages and into them, for the command line:
// the same events as the vdir's (agenda/Agenda.h), without its state. The
// file is the caller's to read and write; the pages go through PageStore.

struct CalendarExport {
    // One VCALENDAR: the zone's VTIMEZONE, then a VEVENT for each slot with
    // text, under the UID and SUMMARY the vdir gives that slot's own event.
    QByteArray bytes;
    int events = 0;
    // Pages that could not be read, in French: the file would lack them.
    QStringList failures;
};

// The slots of the days from first to last (both included), in the IANA
// zone timeZone (empty: the user's zone). Opens only those days' files; the
// memo is not exported.
CalendarExport ExportCalendar(const PageStore& pages, Day first, Day last,
                              const QString& timeZone = {});

struct CalendarImport {
    // The bytes were an iCalendar object; nothing is written otherwise.
    bool valid = false;
    // Events whose text went into a page (not those the page held already).
    int added = 0;
    QList<Day> changedDays;
    // The UIDs of the events a page holds now, added or held already: for
    // the shared agenda to know those its vdir has (Agenda::daysChanged).
    QStringList uids;
    // What was left out or cut, in French: repeated events, characters a
    // page cannot hold, days without pages, a page kept beside a change.
    QStringList notes;
    // Pages that could not be read or written, in French.
    QStringList failures;
};

// Every event of the file into its page, as the vdir's are taken in: a
// timed event from 07:00 to 19:59 into the slot of its start (rounded down
// to the half hour), joined after the slot's text (storage/SlotMerge.h); any
// other as a line of the memo, "HH:MM SUMMARY" or "SUMMARY" for a whole day.
// A text a page holds already is not added again.
CalendarImport ImportCalendar(const PageStore& pages, const QByteArray& bytes,
                              const QString& timeZone = {});
