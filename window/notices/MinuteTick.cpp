// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/MinuteTick.h"

#include "calendar/Calendar.h"
#include "clock/SlotClock.h"
#include "runtime/Clock.h"
#include "runtime/ErrorGuard.h"
#include "runtime/Errors.h"
#include "runtime/WallClockMinuteTimer.h"
#include "storage/DayFiles.h"
#include "window/Beeper.h"
#include "window/Boxes.h"
#include "window/SlotColumn.h"

#include <QApplication>
#include <QLabel>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

namespace
{

// Today's slot texts, from the year given and the day of the year of the
// clock's date now. None when the file is missing or cannot be read: an
// unreadable file gives no reminder this minute, the next tick tries again
// and the page itself is not touched.
std::optional<SlotTexts> TodaysSlotTexts(const DiaryFolder& folder, std::uint16_t year)
{
    return ReadSlotsForReminders(folder, year, DayOfYear(Now().day));
}

std::optional<Reminder> DueReminder(const DiaryFolder& folder, std::uint16_t year, ClockTime time,
                                    std::int32_t leadMinutes)
{
    const std::optional<DueSlot> due = SlotToAnnounce(time, leadMinutes);
    if (!due)
        return std::nullopt;
    const std::optional<SlotTexts> texts = TodaysSlotTexts(folder, year);
    if (!texts)
        return std::nullopt;
    return ReminderFor(*due, *texts);
}

} // namespace

MinuteTick::MinuteTick(SlotColumn& slotColumn, PageActions page, LeadMinutes leadMinutes,
                       Boxes& boxes, QObject* parent)
    : QObject(parent), m_slots(slotColumn), m_page(std::move(page)),
      m_leadMinutes(std::move(leadMinutes)), m_boxes(boxes), m_timer(new WallClockMinuteTimer(this))
{
    m_timer->setObjectName("Timer1");
    connect(m_timer, &WallClockMinuteTimer::minuteDue, this, guarded([this] { tick(); }));
}

void MinuteTick::start()
{
    // The page shows the day of the start; the minute of the start itself
    // counts as unseen, since no tick looked at it.
    const LocalMoment now = Now();
    m_lastTick = Later(now, -std::chrono::minutes{1});
    m_latestDay = now.day;
    m_timer->start();
}

// Runs a step of the tick that may fail on the files. A failure is shown
// once, not every minute, until a save of the tick works again, in a notice
// that leaves the keyboard to the user; the rest of the tick goes on.
template <typename Step> bool MinuteTick::runStep(Step step)
{
    try {
        step();
        return true;
    } catch (const EPlatformError& error) {
        if (error.message() != m_lastFailure) {
            m_lastFailure = error.message();
            m_boxes.ShowNotice(error.message());
        }
        return false;
    }
}

void MinuteTick::highlightCurrentSlot()
{
    m_slots.highlight(SlotOfClockTime(ClockTimeOf(Now().time)));
}

void MinuteTick::checkReminders()
{
    const LocalMoment now = Now();
    const std::uint16_t year = YearOf(now.day);
    const ClockTime time = ClockTimeOf(Now().time);

    // The first tick of a new day brings the page to it, at 00:00 or as the
    // machine wakes in the morning; a clock set back across midnight brings
    // no day that is new.
    if (now.day > m_latestDay) {
        m_latestDay = now.day;
        m_newDayWaiting = true;
    }

    const std::int32_t lead = m_leadMinutes();
    std::vector<Reminder> due;
    if (const std::optional<Reminder> reminder = DueReminder(m_folder, year, time, lead))
        due.push_back(*reminder);
    // Reminders whose minutes went by while no tick ran (the machine asleep,
    // the clock set forward) come now, once, marked late: the rule of the
    // exact minute alone would lose them without a word.
    std::vector<Reminder> late;
    const std::vector<DueSlot> missed = SlotsMissedBetween(m_lastTick, now, lead);
    const std::optional<SlotTexts> texts =
        missed.empty() ? std::nullopt : TodaysSlotTexts(m_folder, year);
    for (const DueSlot& slot : missed)
        if (std::optional<Reminder> reminder = texts ? ReminderFor(slot, *texts) : std::nullopt)
            late.push_back(*reminder);
    m_lastTick = now;

    // The desktop's notification takes no keyboard: it reaches the user at
    // once, away from the window too.
    const auto notify = [this](const std::vector<Reminder>& reminders, bool areLate) {
        for (const Reminder& reminder : reminders) {
            const QString title =
                QStringLiteral("Rendez-vous de %1").arg(m_slots.timeLabel(reminder.slot)->text());
            m_boxes.Notify(areLate ? "En retard : " + title : title, reminder.text);
        }
    };
    notify(late, true);
    notify(due, false);
    // A slot announced again while an earlier announcement still waits for
    // the pause is told once.
    const auto keep = [](std::vector<Reminder>& waiting, const std::vector<Reminder>& news) {
        for (const Reminder& reminder : news) {
            const bool known = std::any_of(waiting.begin(), waiting.end(), [&](const Reminder& r) {
                return r.slot == reminder.slot && r.text == reminder.text;
            });
            if (!known)
                waiting.push_back(reminder);
        }
    };
    keep(m_lateWaiting, late);
    keep(m_dueWaiting, due);
    if (m_newDayWaiting || !m_dueWaiting.empty() || !m_lateWaiting.empty())
        deliverWhenPaused();
}

void MinuteTick::deliverWhenPaused()
{
    if (m_deliveryWaiting)
        return;
    m_deliveryWaiting = true;
    const auto go = [this] {
        m_deliveryWaiting = false;
        deliver();
    };
    if (m_page.afterTypingPause)
        m_page.afterTypingPause(go);
    else
        go();
}

void MinuteTick::deliver()
{
    const std::vector<Reminder> due = std::exchange(m_dueWaiting, {});
    const std::vector<Reminder> late = std::exchange(m_lateWaiting, {});
    const bool newDay = std::exchange(m_newDayWaiting, false);
    if (due.empty() && late.empty()) {
        if (newDay)
            runStep(m_page.showToday);
        return;
    }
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
    QMetaObject::invokeMethod(
        this,
        [this, reminders, late] {
            RunGuarded([&] {
                QStringList lines;
                for (const Reminder& reminder : reminders)
                    lines << (late ? LateReminderMessage(Now().time, reminder)
                                   : ReminderMessage(Now().time, reminder));
                m_boxes.ShowReminder(lines.join(u'\n'));
            });
        },
        Qt::QueuedConnection);
}

void MinuteTick::tick()
{
    // The one place where the folder is looked up again: a folder removed
    // and put back under its path takes the saves from this tick on.
    if (m_page.lookUpFolder)
        m_folder = m_page.lookUpFolder();
    highlightCurrentSlot();
    // In case the watching of the folder missed a change made elsewhere: a
    // save must never come first.
    if (m_page.followDisk)
        runStep(m_page.followDisk);
    if (runStep(m_page.save))
        m_lastFailure.clear();
    checkReminders();
}
