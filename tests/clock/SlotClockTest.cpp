// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/SlotClock.h"
#include "Days.h"
#include "storage/DayFiles.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace
{

// Checks the slot arithmetic against tables of fixed rows: a clock time becomes a slot number, a
// lead time shifts the clock, and the shifted time gives the slot to announce or the slots that
// went by between two ticks. Slots are half hours counted from 1 at 07:00 to 26 at 19:30, and 0
// stands for no slot, so 12:30 is 2 * (12 - 7) + 1 + 1 = 12. Each test walks its rows under
// SCOPED_TRACE, so a failure names the row it came from.
TEST(SlotOfClockTime, RowOfEachClockTime)
{
    const struct {
        const char* name;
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
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SlotOfClockTime({row.hour, row.minute}), row.slot);
    }
}

// When the minutes plus the lead reach 60, one hour is carried and 60 comes off, whatever is left.
// 08:45 with a lead of 90 makes 135 minutes, hence hour 9 and minute 75, which is no clock time
// and so belongs to no slot's minutes.
TEST(AddLeadTime, CarriesIntoTheHourOnce)
{
    // The plain sum 59 + Largest does not fit in 32 bits, though the result does: Largest + 59 -
    // 60 is Largest - 1.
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

// A slot is due during its first two minutes, counted on the shifted time: 08:51 with a lead of 10
// is 09:01, still slot 5, while 09:02 is too late. Finding the due slot takes no account of the
// texts; ReminderFor then gives nothing for a slot without text, as at 10:00.
TEST(SlotToAnnounce, DueSlotAndItsReminder)
{
    SlotTexts texts;
    // Texts are indexed from 0 and slots numbered from 1, so slot 5 has index 4.
    texts[4] = "Dentiste"; // 09:00
    texts[5] = "   ";      // 09:30: blanks count as text
    const struct {
        const char* name;
        ClockTime time;
        std::int32_t lead;
        int slot; // 0: nothing due
        bool reminded;
        // Compared just for rows whose slot is not 0: Warning for a full hour, Default for a half
        // hour.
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
        const std::optional<DueSlot> due = SlotToAnnounce(row.time, row.lead);
        ASSERT_EQ(due.has_value(), row.slot != 0);
        if (!due)
            continue;
        EXPECT_EQ(due->slot, row.slot);
        EXPECT_EQ(due->beep, row.beep);
        const std::optional<Reminder> reminder = ReminderFor(*due, texts);
        ASSERT_EQ(reminder.has_value(), row.reminded);
        if (reminder) {
            EXPECT_EQ(reminder->text, texts.at(row.slot - 1));
        }
    }
}

// Ticks that come late: after a sleep of the machine, or a clock set forward
// or back. Each missed slot is found once, by the first tick after its
// reminder minutes; none is found twice, none that a tick could see.
TEST(SlotsMissedBetween, TheSlotsWhoseMinutesNoTickSaw)
{
    const Day day = DayAt(2024, 5, 15);
    // Moments fall 20 seconds into their minute, not on its start. A dayOffset of -1 means the day
    // before.
    const auto at = [day](int hour, int minute, int dayOffset = 0) {
        return LocalMoment{day + std::chrono::days{dayOffset},
                           TimeOfDayAt(hour, minute) + std::chrono::seconds{20}};
    };
    const struct {
        const char* name;
        LocalMoment before, now;
        std::int32_t lead;
        // Ascending, because the vectors are compared element by element. With no lead, slot 3 has
        // the minutes 08:00 and 08:01, so ticks at 07:59 and 08:02 miss it, while one at 08:01
        // still sees it.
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
        {"slept a whole day: yesterday's are not today's", at(12, 0, -1), at(6, 0), 0, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<int> found;
        for (const DueSlot& due : SlotsMissedBetween(row.before, row.now, row.lead))
            found.push_back(due.slot);
        EXPECT_EQ(found, row.expected);
    }
    // The rows above compare slot numbers alone; this case checks the other fields. Between 08:20
    // and 08:40 the 08:30 slot went by, and a missed half hour keeps its Default beep.
    const std::vector<DueSlot> late = SlotsMissedBetween(at(8, 20), at(8, 40), 0);
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0].slotStart, TimeOfDayAt(8, 30));
    EXPECT_EQ(late[0].beep, ReminderBeep::Default);
}

} // namespace
