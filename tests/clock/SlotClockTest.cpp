#include "clock/SlotClock.h"
#include "storage/DayFiles.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace
{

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

TEST(AddLeadTime, CarriesIntoTheHourOnce)
{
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

TEST(SlotToAnnounce, DueSlotAndItsReminder)
{
    SlotTexts texts;
    texts[4] = "Dentiste"; // 09:00
    texts[5] = "   ";      // 09:30: blanks count as text
    const struct {
        const char* name;
        ClockTime time;
        std::int32_t lead;
        int slot; // 0: nothing due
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

} // namespace
