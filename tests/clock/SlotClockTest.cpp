#include "clock/SlotClock.h"
#include "runtime/Clock.h"
#include "storage/DayFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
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

// Today's slot file is there but is not read: no reminder and no error, as
// for a missing file; the next tick tries again.
TEST(DueReminder, SlotFileThatCannotBeReadGivesNoReminder)
{
    struct Row {
        const char* name;
        std::function<bool()> makeFile; // 15 May 2024 is day 136: "2024136.tx2"
    };
    const Row rows[] = {
        // Every read of /proc/self/mem at offset 0 fails, also for root.
        {"unreadable", [] { return QFile::link("/proc/self/mem", "2024136.tx2"); }},
        // Line 3 holds the 08:00 text, which would be due if the file were read.
        {"over the size bound",
         [] {
             QFile file("2024136.tx2");
             const QByteArray bytes =
                 "\r\n\r\nR\xE9union\r\n" + QByteArray(SlotFileMaxBytes, 'x') + "\r\n";
             return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        ASSERT_TRUE(row.makeFile());
        ScopedClock clock(EncodeDate(2024, 5, 15) + EncodeTime(8, 0, 0, 0));

        std::optional<Reminder> reminder;
        EXPECT_NO_THROW(reminder = DueReminder(2024, {8, 0}, 0));
        EXPECT_FALSE(reminder.has_value());
        QDir::setCurrent(previous);
    }
}

} // namespace
