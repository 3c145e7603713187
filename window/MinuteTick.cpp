// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/MinuteTick.h"

#include "calendar/Calendar.h"
#include "clock/SlotClock.h"
#include "runtime/Clock.h"
#include "runtime/ErrorGuard.h"
#include "runtime/Errors.h"
#include "runtime/TextFile.h"
#include "storage/DayFiles.h"
#include "storage/PageFileNames.h"
#include "window/Beeper.h"
#include "window/Boxes.h"
#include "window/SlotColumn.h"

#include <QApplication>
#include <QLabel>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <optional>
#include <utility>

namespace
{

// Today's slot texts, from the year given and the day of the year of the
// clock's date now. None when the file is missing or cannot be read: an
// unreadable file gives no reminder this minute, the next tick tries again
// and the page itself is not touched.
std::optional<SlotTexts> TodaysSlotTexts(std::uint16_t year)
{
    const std::uint16_t dayOfYear = DayOrWeekNumber("jour", Now());
    if (!HasPageFiles(year, dayOfYear))
        return std::nullopt;
    const QString fileName = SlotFileName(year, dayOfYear);
    if (!FileExists(fileName))
        return std::nullopt;
    try {
        return ReadSlotFile(fileName);
    } catch (const EInOutError&) {
        return std::nullopt;
    }
}

std::optional<Reminder> DueReminder(std::uint16_t year, ClockTime time, std::int32_t leadMinutes)
{
    const std::optional<DueSlot> due = SlotToAnnounce(time, leadMinutes);
    if (!due)
        return std::nullopt;
    const std::optional<SlotTexts> texts = TodaysSlotTexts(year);
    if (!texts)
        return std::nullopt;
    return ReminderFor(*due, *texts);
}

} // namespace

MinuteTick::MinuteTick(SlotColumn& slotColumn, PageActions page, LeadMinutes leadMinutes,
                       Boxes& boxes, QObject* parent)
    : QObject(parent), m_slots(slotColumn), m_page(std::move(page)),
      m_leadMinutes(std::move(leadMinutes)), m_boxes(boxes), m_timer(new QTimer(this))
{
    m_timer->setObjectName("Timer1");
    m_timer->setInterval(60000);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, guarded([this] { tick(); }));
}

void MinuteTick::start()
{
    m_timer->start();
}

// Runs a step of the tick that may fail on the files. A failure is shown
// once, not every minute, until a save of the tick works again; its box waits
// for the tick to return, like a reminder, and the rest of the tick goes on.
template <typename Step> bool MinuteTick::runStep(Step step)
{
    try {
        step();
        return true;
    } catch (const EPlatformError& error) {
        if (error.message() != m_lastFailure) {
            m_lastFailure = error.message();
            QMetaObject::invokeMethod(
                this, [message = error.message()] { RunGuarded([&] { ReportError(message); }); },
                Qt::QueuedConnection);
        }
        return false;
    }
}

void MinuteTick::highlightCurrentSlot()
{
    m_slots.highlight(SlotOfClockTime(ClockTimeOf(Time())));
}

void MinuteTick::checkReminders()
{
    const TDateTime now = Now();
    std::uint16_t year = 0, month = 0, day = 0;
    DecodeDate(now, year, month, day);
    const ClockTime time = ClockTimeOf(Time());

    // Once a day: a clock set back across midnight brings the minute 00:00
    // again, but not a new day.
    if (time.hour == 0 && time.minute == 0 && DateOf(now) != m_midnightDay) {
        m_midnightDay = DateOf(now);
        runStep(m_page.showToday);
    }

    const std::int32_t lead = m_leadMinutes();
    std::vector<Reminder> due;
    if (const std::optional<Reminder> reminder = DueReminder(year, time, lead))
        due.push_back(*reminder);
    // Reminders whose minutes went by while no tick ran (the machine asleep,
    // the clock set forward) come now, once, marked late: the rule of the
    // exact minute alone would lose them without a word.
    std::vector<Reminder> late;
    if (m_lastTick != 0) {
        const std::vector<DueSlot> missed = SlotsMissedBetween(m_lastTick, now, lead);
        const std::optional<SlotTexts> texts =
            missed.empty() ? std::nullopt : TodaysSlotTexts(year);
        for (const DueSlot& slot : missed)
            if (std::optional<Reminder> reminder = texts ? ReminderFor(slot, *texts) : std::nullopt)
                late.push_back(*reminder);
    }
    m_lastTick = now;
    if (due.empty() && late.empty())
        return;

    // A page on screen that cannot be saved stays there, and the reminder is
    // given all the same.
    runStep(m_page.showToday);
    emit reminderDue();
    if (!PlayBeep((late.empty() ? due : late).front().beep))
        QApplication::beep();
    announce(late, true);
    announce(due, false);
}

// The box opens once the tick has returned: Qt does not fire Timer1 again
// while its handler runs, so a box opened from within the tick would stop the
// ticks (highlight, save, midnight, the next reminders) until closed.
void MinuteTick::announce(const std::vector<Reminder>& reminders, bool late)
{
    if (reminders.empty())
        return;
    // The desktop's notification reaches the user away from the window too.
    for (const Reminder& reminder : reminders) {
        const QString title =
            QStringLiteral("Rendez-vous de %1").arg(m_slots.timeLabel(reminder.slot)->text());
        m_boxes.Notify(late ? "En retard : " + title : title, reminder.text);
    }
    QMetaObject::invokeMethod(
        this,
        [this, reminders, late] {
            RunGuarded([&] {
                QStringList lines;
                for (const Reminder& reminder : reminders)
                    lines << (late ? LateReminderMessage(Time(), reminder)
                                   : ReminderMessage(Time(), reminder));
                m_boxes.ShowMessage(lines.join(u'\n'));
            });
        },
        Qt::QueuedConnection);
}

void MinuteTick::tick()
{
    highlightCurrentSlot();
    // In case the watching of the folder missed a change made elsewhere: a
    // save must never come first.
    if (m_page.followDisk)
        runStep(m_page.followDisk);
    if (runStep(m_page.save))
        m_lastFailure.clear();
    checkReminders();
}
