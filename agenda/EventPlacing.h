// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ICalendar.h"
#include "runtime/Day.h"
#include "storage/PageTexts.h"

#include <QString>

// How an event of iCalendar goes into a page, the same for the vdir and for
// one whole file taken in from the shell.

// A slot is one line, and so is a line of the memo.
QString OneLine(QString text);

// What to do with the spaces around what Storable() cut.
enum class CutSpacing {
    Single,             // made single wherever something was cut
    KeptWhenSpacesOnly, // left as they were when only spaces were cut
};

// What a page can hold of a text: its characters of Windows-1252.
QString Storable(const QString& text, CutSpacing spacing);

// Where an event's text goes in a page.
struct Place {
    Day day;
    int slot = -1; // 0 to 25, or -1 for the memo
    bool operator==(const Place&) const = default;
};

// What an event puts in a page: its slot, or a memo line.
struct Placing {
    Place place;
    QString kept;    // what the page can hold of the summary
    QString text;    // what the page holds of it: kept, after its time in the memo
    QString summary; // all the event said, on one line
    bool unstorable = false;
};

// A start from 07:00 to before 20:00 goes into its half-hour's slot
// (SlotAtMinute, storage/PageTexts.h); another time into the memo after its
// "HH:MM ", a whole day into the memo as it is.
Placing PlacingOf(const EventStart& start, const QString& rawSummary, CutSpacing spacing);
