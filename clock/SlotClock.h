#pragma once

#include "Beeper.h"
#include "runtime/DateTime.h"

#include <QString>
#include <cstdint>
#include <optional>

// The slots run from 07:00 (slot 1) to 19:30 (slot 26), one each half hour.
inline constexpr int FirstSlotHour = 7;
inline constexpr int LastSlotHour = 19;

// An hour and a minute. Once a lead time is added the minute may lie beyond 59
// and the hour beyond 23; wide enough that no lead time overflows it.
struct ClockTime {
    std::int64_t hour = 0;
    std::int64_t minute = 0;
};

// The hour and minute of a time of day.
ClockTime ClockTimeOf(TDateTime timeOfDay);

// The slot (1 to 26) whose row the clock time falls in: h:00 to h:29 the full
// hour's, h:30 to h:59 the half hour's. 0 before 07:00 and from 20:00 on.
int SlotOfClockTime(ClockTime time);

// The time of the slot a tick announces: the lead time added to the minute and,
// when the sum passes 59, carried into the hour once (a lead above 60 may
// leave a minute of 60 or more, which no reminder matches).
ClockTime AddLeadTime(ClockTime time, std::int32_t leadMinutes);

// A slot of today that is due and holds text.
struct Reminder {
    int slot = 0;
    TDateTime slotStart = 0; // time of day the slot starts
    QString text;            // never empty; blanks count as text
    ReminderBeep beep = ReminderBeep::Warning;
};

// "Il est " + the time of day + ", à " + the slot's start + " -> " + its text,
// both times in the locale's long time format.
QString ReminderMessage(TDateTime timeOfDay, const Reminder& reminder);

// The reminder a tick at `time` gives with the lead time, from today's slot
// file: the year given followed by the day of the year of the clock's date
// now, ".tx2". None when the lead time is negative, when the adjusted time is
// not the minute 0, 1, 30 or 31 of an hour from 7 to 19, when the file is
// missing or cannot be read, or when the due slot is empty. A file too short
// for the slot counts as an empty slot.
std::optional<Reminder> DueReminder(std::uint16_t year, ClockTime time, std::int32_t leadMinutes);
