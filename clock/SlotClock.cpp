#include "clock/SlotClock.h"

#include "runtime/LocaleFormats.h"

namespace
{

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

ClockTime ClockTimeOf(TDateTime timeOfDay)
{
    std::uint16_t hour = 0, minute = 0, second = 0, millisecond = 0;
    DecodeTime(timeOfDay, hour, minute, second, millisecond);
    return {hour, minute};
}

int SlotOfClockTime(ClockTime time)
{
    if (!InSlotHours(time.hour))
        return 0;
    return FullHourSlot(time.hour) + (time.minute >= kSlotMinutes ? 1 : 0);
}

ClockTime AddLeadTime(ClockTime time, std::int32_t leadMinutes)
{
    ClockTime adjusted{time.hour, time.minute + leadMinutes};
    if (adjusted.minute > 59) {
        adjusted.hour += 1;
        adjusted.minute -= 60;
    }
    return adjusted;
}

std::optional<DueSlot> SlotToAnnounce(ClockTime time, std::int32_t leadMinutes)
{
    if (leadMinutes < 0)
        return std::nullopt;
    const ClockTime due = AddLeadTime(time, leadMinutes);
    if (!InSlotHours(due.hour) || !InReminderMinutes(due.minute))
        return std::nullopt;

    const auto hour = static_cast<std::uint16_t>(due.hour);
    const bool halfHour = due.minute >= kSlotMinutes;
    return DueSlot{FullHourSlot(due.hour) + (halfHour ? 1 : 0),
                   EncodeTime(hour, halfHour ? kSlotMinutes : 0, 0, 0),
                   halfHour ? ReminderBeep::Default : ReminderBeep::Warning};
}

std::optional<Reminder> ReminderFor(const DueSlot& due, const SlotTexts& todaysSlots)
{
    const QString& text = todaysSlots.at(due.slot - 1);
    if (text.isEmpty())
        return std::nullopt;
    return Reminder{due.slot, due.slotStart, text, due.beep};
}

QString ReminderMessage(TDateTime timeOfDay, const Reminder& reminder)
{
    return "Il est " + TimeToStr(timeOfDay) + ", à " + TimeToStr(reminder.slotStart) + " -> " +
           reminder.text;
}
