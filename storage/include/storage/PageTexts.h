// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"
#include "storage/DayFiles.h"

#include <QString>
#include <QStringList>

// How a page's day, slots and notes read as text, the same for every part of
// the program that shows or adds to a page: the command line, the calendar
// import, the agenda's vdir, the search window and the clock.

// "JJ/MM/AAAA" whatever the locale, the year on four digits: "15/05/2024",
// "10/02/0202". The form the command line takes a date in, and the one its
// messages and the agenda's name a day by (the window's own texts follow
// the locale, runtime/LocaleFormats.h).
QString DayInDigits(Day day);

// Slot 1 starts at 07:00 and each of the kSlotCount slots lasts half an hour:
// slot 26 starts at 19:30, and the slots end at 20:00.
inline constexpr int kFirstSlotMinute = 7 * 60;
inline constexpr int kSlotMinutes = 30;
inline constexpr int kEndOfSlotsMinute = kFirstSlotMinute + kSlotCount * kSlotMinutes;

// The minute of the day that slot (1 to kSlotCount) starts at.
constexpr int SlotStartMinute(int slot)
{
    return kFirstSlotMinute + (slot - 1) * kSlotMinutes;
}

// The slot (1 to kSlotCount) whose half hour holds the minute of the day,
// rounded down to the half hour; 0 before 07:00 and from 20:00 on.
constexpr int SlotAtMinute(int minuteOfDay)
{
    if (minuteOfDay < kFirstSlotMinute || minuteOfDay >= kEndOfSlotsMinute)
        return 0;
    return (minuteOfDay - kFirstSlotMinute) / kSlotMinutes + 1;
}

// "HH:MM" of a minute of the day, both on two digits: "06:59", "20:00".
QString MinuteText(int minuteOfDay);

// When the slot (1 to kSlotCount) starts: "07:00" up to "19:30".
QString SlotTimeText(int slot);

// The lines of the notes ("\n" between them), without the blank ones (empty
// or of blanks only) that end them: what there is to show of the notes, and
// to look a line up in. Notes of blank lines only have none.
QStringList MemoLines(const QString& memo);

// The notes with line added as their last line: after a line break, or in
// place of the empty last line of notes that end with a line break (where
// the cursor stands after the last Enter): "a" and "a\n" both give "a\nX",
// "" gives "X". The one way every writer adds a note, and what the merge of
// the notes takes in (storage/SlotMerge.h).
QString AppendMemoLine(const QString& memo, const QString& line);
