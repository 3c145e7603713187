// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ICalendar.h"
#include "runtime/Day.h"
#include "storage/PageTexts.h"

#include <QString>
#include <optional>
#include <vector>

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
    // Where it stands among the events of its place: the minutes of its
    // start, or -1 for a whole day and for a day it goes on into.
    int minutes = -1;
};

// A start from 07:00 to before 20:00 goes into its half-hour's slot
// (SlotAtMinute, storage/PageTexts.h); another time into the memo after its
// "HH:MM ", a whole day into the memo as it is.
Placing PlacingOf(const EventStart& start, const QString& rawSummary, CutSpacing spacing);

// The most days after its first that an event is shown on.
inline constexpr int kMostFollowingDays = 366;

// The days after its first that an event covers, each a memo line that says
// it goes on: "SUMMARY (suite)", and on a last day it ends within,
// "SUMMARY (jusqu'à HH:MM)". The n-th is the n-th day after the start's;
// none for an event of one day, or one that ends at midnight after it.
std::vector<Placing> FollowingDays(const EventStart& start, const std::optional<EventStart>& end,
                                   const QString& rawSummary, CutSpacing spacing);
