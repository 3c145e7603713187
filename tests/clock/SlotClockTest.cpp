#include "clock/SlotClock.h"
#include "runtime/Clock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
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

TEST(DueReminder, UnreadableSlotFileGivesNoReminder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    // 15 May 2024 is day 136. Every read of /proc/self/mem at offset 0 fails,
    // also for root, so the file is there but cannot be read.
    ASSERT_TRUE(QFile::link("/proc/self/mem", "2024136.tx2"));
    ScopedClock clock(EncodeDate(2024, 5, 15) + EncodeTime(8, 0, 0, 0));

    std::optional<Reminder> reminder;
    EXPECT_NO_THROW(reminder = DueReminder(2024, {8, 0}, 0));
    EXPECT_FALSE(reminder.has_value());
    QDir::setCurrent(previous);
}

} // namespace
