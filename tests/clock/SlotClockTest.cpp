// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/SlotClock.h"
#include "Days.h"
#include "storage/DayFiles.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace
{

// Table-driven checks of how a clock time maps to one of 26 half-hour slots a day, which slot is
// due at a tick, and which slots went by between two ticks. Rows are plain structs that a loop
// feeds to the function under test. A due slot is turned into a reminder with its text in a second
// step, so finding slots and needing text are tested apart. The gap tests compare plain slot
// numbers within one day, and across days they turn slots into date and time strings, which show
// the day as well.
TEST(SlotOfClockTime, RowOfEachClockTime)
{
    const struct {
        const char* name;
        // Slots start at 07:00 and count from 1, two to the hour: 12:30 is 5 hours after 07:00, so
        // 5 * 2 + 1, plus 1 for the second half hour, gives 12. Times before 07:00 or from 20:00
        // on give 0.
        int hour, minute, slot;
    } rows[] = {
        {"before the first slot", 6, 59, 0},
        {"first full hour", 7, 0, 1},
        {"last minute of the first full hour", 7, 29, 1},
        {"first half hour", 7, 30, 2},
        {"noon", 12, 0, 11},
        {"half past noon", 12, 30, 12},
        {"last full hour", 19, 0, 25},
        {"last minute of the last slot", 19, 59, 26},
        {"after the last slot", 20, 0, 0},
        {"midnight", 0, 0, 0},
    };
    for (const auto& row : rows) {
        // Adds the row's name to the message of a failure inside this pass of the loop, which
        // otherwise would not tell which row failed.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SlotOfClockTime({row.hour, row.minute}), row.slot);
    }
}

// At most one hour is carried, however long the lead. 08:45 plus 90 makes 135 minutes; one carry
// leaves 09:75, not 10:15. The result can therefore be no valid clock time, and callers must not
// take the minute to be below 60.
TEST(AddLeadTime, CarriesIntoTheHourOnce)
{
    // With minute 59 the plain sum would pass the largest 32-bit value, and signed overflow is
    // undefined. The expected minute, 59 + Largest - 60 = Largest - 1, does fit, so the 60 has to
    // come off before the sum is formed.
    constexpr std::int32_t Largest = std::numeric_limits<std::int32_t>::max();
    const struct {
        const char* name;
        ClockTime time;
        std::int32_t lead;
        ClockTime due;
    } rows[] = {
        {"no lead", {8, 10}, 0, {8, 10}},
        {"within the hour", {8, 50}, 10, {9, 0}},
        {"a full hour", {8, 0}, 60, {9, 0}},
        {"one minute before the hour", {6, 59}, 1, {7, 0}},
        {"past the last hour of the slots", {19, 45}, 15, {20, 0}},
        {"above an hour, minute below 60", {8, 0}, 90, {9, 30}},
        {"above an hour, minute left above 59", {8, 45}, 90, {9, 75}},
        {"largest lead time does not overflow", {8, 59}, Largest, {9, Largest - 1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ClockTime due = AddLeadTime(row.time, row.lead);
        EXPECT_EQ(due.hour, row.due.hour);
        EXPECT_EQ(due.minute, row.due.minute);
    }
}

// The lead is added to the clock time first, and the slot is due if the result falls in its first
// two minutes: 08:51 with a lead of 10 gives 09:01, the second minute of slot 5. A negative lead
// turns reminders off. The beep follows the slot's start, Warning on the full hour and Default on
// the half hour.
TEST(SlotToAnnounce, DueSlotAndItsReminder)
{
    // Entries are indexed from 0 but slots from 1, so slot 5 reads texts[4]. The entries not set
    // here count as having no text, which the 10:00 row relies on.
    SlotTexts texts;
    texts[4] = "Dentiste"; // 09:00
    texts[5] = "   ";      // 09:30: blanks count as text
    const struct {
        const char* name;
        ClockTime time;
        std::int32_t lead;
        int slot; // 0: nothing due
        // False in two different cases: no slot is due at all, or a slot is due but has no text,
        // as at 10:00.
        bool reminded;
        ReminderBeep beep;
    } rows[] = {
        {"full hour with text", {9, 0}, 0, 5, true, ReminderBeep::Warning},
        {"second minute of the slot", {8, 51}, 10, 5, true, ReminderBeep::Warning},
        {"half hour of blanks", {9, 31}, 0, 6, true, ReminderBeep::Default},
        {"due slot without text", {10, 0}, 0, 7, false, ReminderBeep::Warning},
        {"third minute of the slot", {9, 2}, 0, 0, false, ReminderBeep::Warning},
        {"reminders off", {9, 0}, -1, 0, false, ReminderBeep::Warning},
        {"past the last slot", {19, 45}, 15, 0, false, ReminderBeep::Warning},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<DueSlot> due = SlotToAnnounce(DayAt(2024, 5, 15), row.time, row.lead);
        // Must hold before due is dereferenced below. A failed ASSERT leaves the whole test, so
        // the rows after it are not run.
        ASSERT_EQ(due.has_value(), row.slot != 0);
        if (!due)
            continue;
        EXPECT_EQ(due->day, DayAt(2024, 5, 15));
        EXPECT_EQ(due->slot, row.slot);
        EXPECT_EQ(due->beep, row.beep);
        const std::optional<Reminder> reminder = ReminderFor(*due, texts);
        ASSERT_EQ(reminder.has_value(), row.reminded);
        if (reminder) {
            // The slot is at least 1 here, since rows with slot 0 have already moved on, so the
            // index cannot go below 0.
            EXPECT_EQ(reminder->text, texts.at(row.slot - 1));
        }
    }
}

// Ticks that come late within a day: after a sleep of the machine, or a clock
// set forward or back. Each missed slot is found once, by the first tick
// after its reminder minutes; none is found twice, none that a tick could see.
TEST(SlotsMissedBetween, TheSlotsWhoseMinutesNoTickSaw)
{
    const Day day = DayAt(2024, 5, 15);
    // Ticks fall 20 seconds into their minute, so the rows also show that a tick at 08:00:20 still
    // counts as having seen the 08:00 slot.
    const auto at = [day](int hour, int minute, int dayOffset = 0) {
        return LocalMoment{day + std::chrono::days{dayOffset},
                           TimeOfDayAt(hour, minute) + std::chrono::seconds{20}};
    };
    const struct {
        const char* name;
        // A slot is missed when before lies ahead of its due minute and now lies past its second
        // minute. From 07:59 to 08:01 nothing is lost, as the later tick still sees 08:00; from
        // 07:59 to 08:02 slot 3 is. A now that is equal to or earlier than before gives an empty
        // result.
        LocalMoment before, now;
        // The due minute is the slot's start less the lead: with 10, the 08:00 slot is due at
        // 07:50, which lies between 07:40 and 07:55. Leads below 0 or above 60 give no missed
        // slots.
        std::int32_t lead;
        std::vector<int> expected;
    } rows[] = {
        {"ticks a minute apart miss nothing", at(7, 59), at(8, 0), 0, {}},
        {"a tick in the second minute still sees it", at(7, 59), at(8, 1), 0, {}},
        {"two minutes late: the 08:00 slot went by", at(7, 59), at(8, 2), 0, {3}},
        {"the tick before was in the first minute", at(8, 0), at(8, 5), 0, {}},
        {"clock set forward 3 hours", at(7, 50), at(10, 50), 0, {3, 4, 5, 6, 7, 8}},
        {"clock set back an hour", at(10, 50), at(9, 50), 0, {}},
        {"the same tick twice", at(10, 50), at(10, 50), 0, {}},
        {"with a lead of 10 the minutes come earlier", at(7, 40), at(7, 55), 10, {3}},
        {"a lead of 60 moves the 08:00 slot to 07:00", at(6, 50), at(7, 5), 60, {3}},
        {"reminders off", at(7, 50), at(10, 50), -1, {}},
        {"a lead above an hour follows no steady rule", at(7, 50), at(10, 50), 61, {}},
        {"asleep overnight: today's slots up to now", at(22, 0, -1), at(7, 45), 0, {1, 2}},
        {"asleep from morning to evening", at(7, 0), at(20, 0), 0, {2,  3,  4,  5,  6,  7,  8,
                                                                    9,  10, 11, 12, 13, 14, 15,
                                                                    16, 17, 18, 19, 20, 21, 22,
                                                                    23, 24, 25, 26}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const MissedSlots missed = SlotsMissedBetween(row.before, row.now, row.lead);
        std::vector<int> found;
        for (const DueSlot& due : missed.recent) {
            // Holds even for the overnight row, because its gap starts at 22:00, after the last
            // slot of the day before.
            EXPECT_EQ(due.day, row.now.day);
            found.push_back(due.slot);
        }
        EXPECT_EQ(found, row.expected);
        EXPECT_TRUE(missed.older.empty());
    }
    // Only 08:30 lies in this gap. It checks the fields that the table leaves out: the start time
    // and the half-hour beep.
    const std::vector<DueSlot> late = SlotsMissedBetween(at(8, 20), at(8, 40), 0).recent;
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0].slotStart, TimeOfDayAt(8, 30));
    EXPECT_EQ(late[0].beep, ReminderBeep::Default);
}

// "2024-05-14 17:30": a due slot as the rows below name it.
std::string SlotName(const DueSlot& due)
{
    // Splits the time since midnight into hours and minutes. It is the slot's own start, not the
    // earlier minute at which a lead makes it due.
    const std::chrono::hh_mm_ss start{due.slotStart};
    // The text takes 16 characters and a closing null for a four-digit year. The zero padding
    // matters: it makes alphabetical order the same as time order, which the last test relies on
    // when it sorts by name.
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", due.day.year(), due.day.month(),
                  due.day.dayOfMonth(), static_cast<int>(start.hours().count()),
                  static_cast<int>(start.minutes().count()));
    return text;
}

// Keeps the order of the input, so comparing the names also checks the order in which the slots
// were found.
std::vector<std::string> SlotNames(const std::vector<DueSlot>& missed)
{
    std::vector<std::string> names;
    for (const DueSlot& due : missed)
        names.push_back(SlotName(due));
    return names;
}

// A gap across midnight counts the slots of each day in it, every one on its
// own day, up to the tick.
TEST(SlotsMissedBetween, ANightCountsTheEveningBeforeAndTheMorningAfter)
{
    const auto at = [](int year, int month, int day, int hour, int minute) {
        return MomentAt(year, month, day, hour, minute, 20);
    };
    const struct {
        const char* name;
        LocalMoment before, now;
        std::int32_t lead;
        // Full names rather than slot numbers, since the same number occurs on both days. With a
        // lead of 30, 19:30 is absent after the 19:05 tick because it was due at 19:00, while
        // 07:30 of the next morning was due at 07:00 and is already past at 07:05.
        std::vector<std::string> recent;
    } rows[] = {
        // The tick of 17:00 gave the 17:00 slot itself: 5 of the evening, 3 of
        // the morning (08:00's two minutes went by too).
        {"asleep after the 17:00 tick until 08:10: 8 slots",
         at(2024, 5, 14, 17, 0),
         at(2024, 5, 15, 8, 10),
         0,
         {"2024-05-14 17:30", "2024-05-14 18:00", "2024-05-14 18:30", "2024-05-14 19:00",
          "2024-05-14 19:30", "2024-05-15 07:00", "2024-05-15 07:30", "2024-05-15 08:00"}},
        {"asleep from the minute before 17:00: 17:00 too",
         at(2024, 5, 14, 16, 59),
         at(2024, 5, 15, 8, 10),
         0,
         {"2024-05-14 17:00", "2024-05-14 17:30", "2024-05-14 18:00", "2024-05-14 18:30",
          "2024-05-14 19:00", "2024-05-14 19:30", "2024-05-15 07:00", "2024-05-15 07:30",
          "2024-05-15 08:00"}},
        {"asleep from after the last slot to before the first: nothing",
         at(2024, 5, 14, 20, 0),
         at(2024, 5, 15, 6, 59),
         0,
         {}},
        {"New Year's night",
         at(2024, 12, 31, 19, 0),
         at(2025, 1, 1, 7, 45),
         0,
         {"2024-12-31 19:30", "2025-01-01 07:00", "2025-01-01 07:30"}},
        {"29 February to 1 March",
         at(2024, 2, 29, 19, 15),
         at(2024, 3, 1, 7, 15),
         0,
         {"2024-02-29 19:30", "2024-03-01 07:00"}},
        // 19:00 was told at 18:00, 19:30 is due at 18:30; 07:00 at 06:00.
        {"a lead of 60 across midnight",
         at(2024, 5, 14, 18, 15),
         at(2024, 5, 15, 6, 10),
         60,
         {"2024-05-14 19:30", "2024-05-15 07:00"}},
        {"a lead of 30: the morning's minutes come earlier",
         at(2024, 5, 14, 19, 5),
         at(2024, 5, 15, 7, 5),
         30,
         {"2024-05-15 07:00", "2024-05-15 07:30"}},
        {"a lead above an hour misses nothing across days either",
         at(2024, 5, 14, 17, 0),
         at(2024, 5, 15, 8, 10),
         61,
         {}},
        {"reminders off", at(2024, 5, 14, 17, 0), at(2024, 5, 15, 8, 10), -1, {}},
        {"clock set back across midnight", at(2024, 5, 15, 8, 10), at(2024, 5, 14, 17, 0), 0, {}},
        {"clock set back a year", at(2025, 5, 15, 8, 10), at(2024, 5, 15, 8, 10), 0, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const MissedSlots missed = SlotsMissedBetween(row.before, row.now, row.lead);
        EXPECT_EQ(SlotNames(missed.recent), row.recent);
        EXPECT_TRUE(missed.older.empty());
    }
    const MissedSlots night = SlotsMissedBetween(at(2024, 5, 14, 17, 0), at(2024, 5, 15, 8, 10), 0);
    ASSERT_EQ(night.recent.size(), 8u);
    // Slot numbers start again each day: index 0 is 17:30, slot 22, and index 5, after five
    // evening slots, is 07:00 of the next day, slot 1.
    EXPECT_EQ(night.recent[0].slot, 22);
    EXPECT_EQ(night.recent[0].beep, ReminderBeep::Default);
    EXPECT_EQ(night.recent[5].slot, 1);
    EXPECT_EQ(night.recent[5].beep, ReminderBeep::Warning);
}

// A gap of more than a day: the slots of the last 24 hours are reminders, the
// ones before are only counted, and no further back than kOlderDaysCounted
// days, however long the machine slept.
TEST(SlotsMissedBetween, SlotsOlderThanADayAreCountedApartUpToAMonth)
{
    const struct {
        const char* name;
        // The 24 hours are measured in whole minutes: at 08:00:10 the 08:00 slot of the day before
        // is 10 seconds past a full day and still recent.
        LocalMoment before, now;
        std::int32_t lead;
        std::size_t recentCount;
        std::string firstRecent, lastRecent;
        // For the long gaps this is 23 + 754 + 3 = 780, or 30 days of 26 slots, ending where the
        // recent ones begin. A gap that starts before the calendar's first day yields only slots
        // from that day on.
        std::size_t olderCount;
        std::string firstOlder, lastOlder; // empty when none
    } rows[] = {
        {"asleep from noon to before the first slot: the afternoon is recent",
         MomentAt(2024, 5, 14, 12, 0), MomentAt(2024, 5, 15, 6, 0), 0, 15, "2024-05-14 12:30",
         "2024-05-14 19:30", 0, "", ""},
        {"a slot exactly 24 hours before is still recent", MomentAt(2024, 5, 14, 7, 59, 50),
         MomentAt(2024, 5, 15, 8, 0, 10), 0, 26, "2024-05-14 08:00", "2024-05-15 07:30", 0, "", ""},
        // 08:00 of the 14th went by 24 hours and 10 minutes before.
        {"from 17:00 two days before to 08:10", MomentAt(2024, 5, 13, 17, 0, 20),
         MomentAt(2024, 5, 15, 8, 10, 20), 0, 26, "2024-05-14 08:30", "2024-05-15 08:00", 8,
         "2024-05-13 17:30", "2024-05-14 08:00"},
        // With a lead of 30 the 08:30 slot of the 14th was due at 08:00, more
        // than 24 hours before 08:10; the 17:00 tick gave 17:30 of the 13th.
        {"the lead time decides which side of the 24 hours", MomentAt(2024, 5, 13, 17, 0, 20),
         MomentAt(2024, 5, 15, 8, 10, 20), 30, 26, "2024-05-14 09:00", "2024-05-15 08:30", 8,
         "2024-05-13 18:00", "2024-05-14 08:30"},
        // 23 slots on 14 April from 08:30, the 29 days to 13 May, 3 on 14 May.
        {"asleep for years: a month is counted", MomentAt(2020, 1, 1, 12, 0),
         MomentAt(2024, 5, 15, 8, 10, 20), 0, 26, "2024-05-14 08:30", "2024-05-15 08:00",
         23 + 29 * 26 + 3, "2024-04-14 08:30", "2024-05-14 08:00"},
        {"from the day count's zero, as before any tick", LocalMoment{},
         MomentAt(2024, 5, 15, 8, 10, 20), 0, 26, "2024-05-14 08:30", "2024-05-15 08:00",
         23 + 29 * 26 + 3, "2024-04-14 08:30", "2024-05-14 08:00"},
        {"the first days of the calendar have none before them",
         LocalMoment{Day{Day::kFirst} - std::chrono::days{400}},
         LocalMoment{Day{Day::kFirst} + std::chrono::days{1}, TimeOfDayAt(8, 10)}, 0, 26,
         "0001-01-01 08:30", "0001-01-02 08:00", 3, "0001-01-01 07:00", "0001-01-01 08:00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const MissedSlots missed = SlotsMissedBetween(row.before, row.now, row.lead);
        const std::vector<std::string> recent = SlotNames(missed.recent);
        const std::vector<std::string> older = SlotNames(missed.older);
        // The counts come first because front() and back() are undefined on an empty vector. Each
        // row expects at least one recent slot, so passing this check makes the two calls below
        // valid.
        ASSERT_EQ(recent.size(), row.recentCount);
        EXPECT_EQ(recent.front(), row.firstRecent);
        EXPECT_EQ(recent.back(), row.lastRecent);
        ASSERT_EQ(older.size(), row.olderCount);
        // Unlike the recent list, this one is rightly empty in some rows, whose first and last
        // older names are then not compared.
        if (!older.empty()) {
            EXPECT_EQ(older.front(), row.firstOlder);
            EXPECT_EQ(older.back(), row.lastOlder);
        }
        // Oldest first, each once.
        std::vector<std::string> all = older;
        // Older slots go before recent ones, so one sorted check covers the order within both
        // lists and the border between them.
        all.insert(all.end(), recent.begin(), recent.end());
        EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
        // In a sorted list equal names stand side by side, so finding no equal neighbours proves
        // that no slot appears twice, not even once in each list.
        EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    }
}

} // namespace
