// SPDX-License-Identifier: GPL-3.0-or-later
#include "clock/SlotClock.h"

#include "runtime/LocaleFormats.h"

#include <algorithm>

namespace
{

// Callers check InSlotHours first. Hour 7 gives (420 - 420) / 30 + 1 = 1 and hour 19 gives 25; the
// half hour's slot is the next number.
int FullHourSlot(std::int64_t hour)
{
    return static_cast<int>((hour * 60 - kFirstSlotMinute) / kSlotMinutes + 1);
}

bool InSlotHours(std::int64_t hour)
{
    return hour >= kFirstSlotHour && hour <= kLastSlotHour;
}

// The first two minutes of a slot: the ticks come once a minute but not on
// the minute, so one of them always falls in this window, and usually both.
bool InReminderMinutes(std::int64_t minute)
{
    return minute == 0 || minute == 1 || minute == kSlotMinutes || minute == kSlotMinutes + 1;
}

} // namespace

ClockTime ClockTimeOf(TimeOfDay timeOfDay)
{
    const std::chrono::hh_mm_ss time{timeOfDay};
    return {time.hours().count(), time.minutes().count()};
}

// 14:45 gives slot 15 for the full hour, plus one for the half: 16.
int SlotOfClockTime(ClockTime time)
{
    if (!InSlotHours(time.hour))
        return 0;
    return FullHourSlot(time.hour) + (time.minute >= kSlotMinutes ? 1 : 0);
}

ClockTime AddLeadTime(ClockTime time, std::int32_t leadMinutes)
{
    ClockTime adjusted{time.hour, time.minute + leadMinutes};
    // 18:50 with a lead of 15 becomes 18:65, then 19:05. The hour does not wrap at midnight: 23:50
    // becomes 24:05, which InSlotHours turns away.
    if (adjusted.minute > 59) {
        adjusted.hour += 1;
        adjusted.minute -= 60;
    }
    return adjusted;
}

std::optional<DueSlot> SlotToAnnounce(Day day, ClockTime time, std::int32_t leadMinutes)
{
    if (leadMinutes < 0)
        return std::nullopt;
    const ClockTime due = AddLeadTime(time, leadMinutes);
    if (!InSlotHours(due.hour) || !InReminderMinutes(due.minute))
        return std::nullopt;

    const auto hour = static_cast<int>(due.hour);
    const bool halfHour = due.minute >= kSlotMinutes;
    return DueSlot{day, FullHourSlot(due.hour) + (halfHour ? 1 : 0),
                   TimeOfDayAt(hour, halfHour ? kSlotMinutes : 0),
                   halfHour ? ReminderBeep::Default : ReminderBeep::Warning};
}

MissedSlots SlotsMissedBetween(const LocalMoment& previousTick, const LocalMoment& tick,
                               std::int32_t leadMinutes)
{
    MissedSlots missed;
    if (leadMinutes < 0 || leadMinutes > 60)
        return missed;
    // Minutes counted from the start of the calendar, so that a gap across
    // midnight is measured like any other.
    const auto minuteOf = [](const LocalMoment& when) {
        return std::chrono::floor<std::chrono::minutes>(when.day.days() + when.time)
            .time_since_epoch()
            .count();
    };
    constexpr std::int64_t DayMinutes = 24 * 60;
    const std::int64_t before = minuteOf(previousTick);
    const std::int64_t now = minuteOf(tick);
    if (now <= before)
        return missed;
    const std::int64_t recentFrom = now - DayMinutes;
    const std::int64_t olderFrom = now - kOlderDaysCounted * DayMinutes;
    // Every reminder minute of a day lies on that day (06:00 to 19:31 with a
    // lead of 0 to 60), so the days to look at run from that of the earliest
    // minute that counts to the tick's: at most kOlderDaysCounted + 1 of them.
    const std::int64_t earliest = std::max(before + 1, olderFrom);
    const Day firstDay{std::chrono::floor<std::chrono::days>(
        std::chrono::sys_time<std::chrono::minutes>{std::chrono::minutes{earliest}})};
    for (Day day = firstDay; day <= tick.day; day = day + std::chrono::days{1}) {
        if (!day.inCalendar())
            continue;
        const std::int64_t midnight = minuteOf({day});
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            const int startMinute = kFirstSlotMinute + (slot - 1) * kSlotMinutes;
            // A tick in the first or the second of these minutes announces the slot.
            const std::int64_t first = midnight + startMinute - leadMinutes;
            if (before >= first || now <= first + 1 || first < olderFrom)
                continue;
            const bool halfHour = (slot - 1) % 2 == 1;
            (first >= recentFrom ? missed.recent : missed.older)
                .push_back({day, slot, TimeOfDayAt(startMinute / 60, startMinute % 60),
                            halfHour ? ReminderBeep::Default : ReminderBeep::Warning});
        }
    }
    return missed;
}

std::optional<Reminder> ReminderFor(const DueSlot& due, const SlotTexts& slotsOfItsDay)
{
    const QString& text = slotsOfItsDay.at(due.slot - 1);
    if (text.isEmpty())
        return std::nullopt;
    return Reminder{due.day, due.slot, due.slotStart, text, due.beep};
}

QString ReminderMessage(TimeOfDay timeOfDay, const Reminder& reminder)
{
    return "Il est " + TimeToStr(timeOfDay) + ", à " + TimeToStr(reminder.slotStart) + " -> " +
           reminder.text;
}

QString LateReminderMessage(const LocalMoment& now, const Reminder& reminder)
{
    if (reminder.day == now.day)
        return "En retard : " + ReminderMessage(now.time, reminder);
    return "En retard : Il est " + TimeToStr(now.time) + ", à " + TimeToStr(reminder.slotStart) +
           " (le " + DateToStr(reminder.day) + ") -> " + reminder.text;
}

QString OlderRemindersMessage(int count)
{
    if (count == 1)
        return QStringLiteral("En retard : 1 autre rendez-vous de plus de 24 heures est passé.");
    return QStringLiteral("En retard : %1 autres rendez-vous de plus de 24 heures sont passés.")
        .arg(count);
}
