#include "SlotClock.h"

#include "calendar/Calendar.h"
#include "runtime/Clock.h"
#include "runtime/Errors.h"
#include "runtime/LocaleFormats.h"
#include "runtime/TextFile.h"
#include "storage/DayFiles.h"

namespace
{

int FullHourSlot(std::int64_t hour)
{
    return static_cast<int>(2 * (hour - FirstSlotHour) + 1);
}

bool InSlotHours(std::int64_t hour)
{
    return hour >= FirstSlotHour && hour <= LastSlotHour;
}

// The first two minutes of a slot: the ticks come once a minute but not on
// the minute, so one of them always falls in this window, and usually both.
bool InReminderMinutes(std::int64_t minute)
{
    return minute == 0 || minute == 1 || minute == 30 || minute == 31;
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
    return FullHourSlot(time.hour) + (time.minute >= 30 ? 1 : 0);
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

QString ReminderMessage(TDateTime timeOfDay, const Reminder& reminder)
{
    return "Il est " + TimeToStr(timeOfDay) + ", à " + TimeToStr(reminder.slotStart) + " -> " +
           reminder.text;
}

std::optional<Reminder> DueReminder(std::uint16_t year, ClockTime time, std::int32_t leadMinutes)
{
    if (leadMinutes < 0)
        return std::nullopt;
    const ClockTime due = AddLeadTime(time, leadMinutes);
    if (!InSlotHours(due.hour) || !InReminderMinutes(due.minute))
        return std::nullopt;

    const QString fileName =
        QString::number(year) + QString::number(DayOrWeekNumber("jour", Now())) + ".tx2";
    if (!FileExists(fileName))
        return std::nullopt;
    SlotTexts slotTexts;
    try {
        slotTexts = ReadSlotFile(fileName);
    } catch (const EInOutError&) {
        // An unreadable file gives no reminder this minute; the next tick
        // tries again and the page itself is not touched.
        return std::nullopt;
    }

    const auto hour = static_cast<std::uint16_t>(due.hour);
    const bool halfHour = due.minute >= 30;
    const int slot = FullHourSlot(due.hour) + (halfHour ? 1 : 0);
    const QString& text = slotTexts.at(slot - 1);
    if (text.isEmpty())
        return std::nullopt;
    return Reminder{slot, EncodeTime(hour, halfHour ? 30 : 0, 0, 0), text,
                    halfHour ? ReminderBeep::Default : ReminderBeep::Warning};
}
