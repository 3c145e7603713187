// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"
#include "storage/DayFiles.h"
#include "storage/PageTexts.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// Which slot the clock marks and which reminder a tick raises, from the time,
// the lead time and the slot texts alone: nothing here reads a file or the
// clock.

// The hours the slots cover (their times: storage/PageTexts.h): 7 to 19.
inline constexpr int kFirstSlotHour = kFirstSlotMinute / 60;
inline constexpr int kLastSlotHour = kEndOfSlotsMinute / 60 - 1;

// An hour and a minute. Once a lead time is added the minute may lie beyond 59
// and the hour beyond 23; wide enough that no lead time overflows it.
struct ClockTime {
    std::int64_t hour = 0;
    std::int64_t minute = 0;
};

// The hour and minute of a time of day.
ClockTime ClockTimeOf(TimeOfDay timeOfDay);

// The slot (1 to 26) whose row the clock time falls in: h:00 to h:29 the full
// hour's, h:30 to h:59 the half hour's. 0 before 07:00 and from 20:00 on.
int SlotOfClockTime(ClockTime time);

// The time of the slot a tick announces: the lead time added to the minute and,
// when the sum passes 59, carried into the hour once (a lead above 60 may
// leave a minute of 60 or more, which no reminder matches).
ClockTime AddLeadTime(ClockTime time, std::int32_t leadMinutes);

// The two reminder sounds: the desktop's warning sound for a full hour, its
// default sound for a half hour.
enum class ReminderBeep { Warning, Default };

// The slot a tick at `time` announces with the lead time, if its text says so;
// or one whose reminder minutes went by unseen, on its own day.
struct DueSlot {
    Day day;
    int slot = 0;
    TimeOfDay slotStart{0}; // time of day the slot starts
    ReminderBeep beep = ReminderBeep::Warning;
};

// None when the lead time is negative, or when the adjusted time is not the
// minute 0, 1, 30 or 31 of an hour from 7 to 19. Only then is the day's slot
// file worth reading. The slot is one of `day`, the tick's: no lead time
// carries a tick of 07:00 or later past midnight.
std::optional<DueSlot> SlotToAnnounce(Day day, ClockTime time, std::int32_t leadMinutes);

// What a tick missed since the tick before it.
struct MissedSlots {
    // The slots whose reminders fell in the 24 hours before the tick, each on
    // its day, oldest first: these are still worth a late reminder each.
    std::vector<DueSlot> recent;
    // The ones before those, oldest first, down to kOlderDaysCounted days
    // before the tick: told as one count, not one by one.
    std::vector<DueSlot> older;
};

// How far back a tick looks for the older slots. A machine asleep for years
// would otherwise have every slot of those years counted (and every page of
// them read): a month of them is what one line of the late box can still
// stand for.
inline constexpr int kOlderDaysCounted = 31;

// The slots whose reminder minutes all went by between two ticks without a
// tick in them: the machine was asleep, or the clock was set forward. The
// later tick announces each once, saying it is late, where the rule of the
// exact minute would lose it without a word; a gap across midnight counts
// the slots of every day in it. Only for a lead time of 0 to 60 minutes
// (above that the single carry leaves minutes no tick ever matches). A tick
// at or before the one before it misses nothing. Days outside the calendar
// have no slots.
MissedSlots SlotsMissedBetween(const LocalMoment& previousTick, const LocalMoment& tick,
                               std::int32_t leadMinutes);

// A slot that is due and holds text.
struct Reminder {
    Day day;
    int slot = 0;
    TimeOfDay slotStart{0};
    QString text; // never empty; blanks count as text
    ReminderBeep beep = ReminderBeep::Warning;
};

// The reminder for the due slot among the slot texts of its day; none when
// its text is empty.
std::optional<Reminder> ReminderFor(const DueSlot& due, const SlotTexts& slotsOfItsDay);

// "Il est " + the time of day + ", à " + the slot's start + " -> " + its text,
// both times in the locale's long time format.
QString ReminderMessage(TimeOfDay timeOfDay, const Reminder& reminder);

// The same for a reminder whose minute went by unseen: "En retard : " first,
// and, for a slot of another day than now's, " (le " + its date in the
// locale's short date format + ")" after the slot's start.
QString LateReminderMessage(const LocalMoment& now, const Reminder& reminder);

// The one line for the slots with text that went by more than 24 hours
// before: "En retard : 5 autres rendez-vous de plus de 24 heures sont passés."
QString OlderRemindersMessage(int count);
