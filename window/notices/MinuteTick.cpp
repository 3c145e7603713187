// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/MinuteTick.h"

#include "calendar/Calendar.h"
#include "clock/SlotClock.h"
#include "runtime/Clock.h"
#include "runtime/ErrorGuard.h"
#include "runtime/Errors.h"
#include "runtime/LocaleFormats.h"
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
#include <map>
#include <optional>
#include <utility>

namespace
{

// The slot texts of a day, its year and day of the year both taken from that
// one day. None when the file is missing or cannot be read: an unreadable
// file gives no reminder this minute, the next tick tries again and the page
// itself is not touched.
std::optional<SlotTexts> SlotTextsOf(const DiaryFolder& folder, Day day)
{
    return ReadSlotsForReminders(folder, YearOf(day), DayOfYear(day));
}

// The slot texts of the days one tick asks for, each file read once.
class DaysRead
{
public:
    explicit DaysRead(const DiaryFolder& folder) : m_folder(folder) {}

    std::optional<Reminder> reminderFor(const DueSlot& due)
    {
        auto found = m_texts.find(due.day);
        if (found == m_texts.end())
            found = m_texts.emplace(due.day, SlotTextsOf(m_folder, due.day)).first;
        return found->second ? ReminderFor(due, *found->second) : std::nullopt;
    }

private:
    const DiaryFolder& m_folder;
    std::map<Day, std::optional<SlotTexts>> m_texts;
};

// "Rendez-vous de 12:30", with the date for a slot of another day than now's.
QString NotificationTitle(const QString& slotTime, const Reminder& reminder, Day today)
{
    const QString title = QStringLiteral("Rendez-vous de %1").arg(slotTime);
    return reminder.day == today ? title : title + " (le " + DateToStr(reminder.day) + ")";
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
    highlightSlotAt(Now());
}

void MinuteTick::checkReminders()
{
    checkRemindersAt(Now());
}

void MinuteTick::highlightSlotAt(const LocalMoment& now)
{
    m_slots.highlight(SlotOfClockTime(ClockTimeOf(now.time)));
}

void MinuteTick::checkRemindersAt(const LocalMoment& now)
{
    // The first tick of a new day brings the page to it, at 00:00 or as the
    // machine wakes in the morning; a clock set back across midnight brings
    // no day that is new.
    if (now.day > m_latestDay) {
        m_latestDay = now.day;
        m_newDayWaiting = true;
    }

    const std::int32_t lead = m_leadMinutes();
    DaysRead days(m_folder);
    std::vector<Reminder> due;
    if (const std::optional<DueSlot> slot = SlotToAnnounce(now.day, ClockTimeOf(now.time), lead))
        if (std::optional<Reminder> reminder = days.reminderFor(*slot))
            due.push_back(*reminder);
    // Reminders whose minutes went by while no tick ran (the machine asleep,
    // the clock set forward) come now, once, marked late, on whatever day
    // they were: the rule of the exact minute alone would lose them without
    // a word. Those of more than a day ago are only counted.
    const MissedSlots missed = SlotsMissedBetween(m_lastTick, now, lead);
    std::vector<Reminder> late;
    for (const DueSlot& slot : missed.recent)
        if (std::optional<Reminder> reminder = days.reminderFor(slot))
            late.push_back(*reminder);
    const auto older =
        std::count_if(missed.older.begin(), missed.older.end(),
                      [&](const DueSlot& slot) { return days.reminderFor(slot).has_value(); });
    m_lastTick = now;

    // The desktop's notification takes no keyboard: it reaches the user at
    // once, away from the window too.
    const auto notify = [&](const std::vector<Reminder>& reminders, bool areLate) {
        for (const Reminder& reminder : reminders) {
            const QString title =
                NotificationTitle(m_slots.timeLabel(reminder.slot)->text(), reminder, now.day);
            m_boxes.Notify(areLate ? "En retard : " + title : title, reminder.text);
        }
    };
    notify(late, true);
    notify(due, false);
    // A slot announced again while an earlier announcement still waits for
    // the pause is told once; the same slot of two days is two reminders.
    const auto keep = [](std::vector<Reminder>& waiting, const std::vector<Reminder>& news) {
        for (const Reminder& reminder : news) {
            const bool known = std::any_of(waiting.begin(), waiting.end(), [&](const Reminder& r) {
                return r.day == reminder.day && r.slot == reminder.slot && r.text == reminder.text;
            });
            if (!known)
                waiting.push_back(reminder);
        }
    };
    keep(m_lateWaiting, late);
    keep(m_dueWaiting, due);
    m_olderWaiting += static_cast<int>(older);
    if (m_newDayWaiting || !m_dueWaiting.empty() || !m_lateWaiting.empty() || m_olderWaiting > 0)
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
    const int older = std::exchange(m_olderWaiting, 0);
    const bool newDay = std::exchange(m_newDayWaiting, false);
    // What waited for a pause in the typing is told at the latest tick, on
    // its day.
    const LocalMoment now = m_lastTick;
    const auto showToday = [&] { m_page.showToday(now.day); };
    if (due.empty() && late.empty() && older == 0) {
        if (newDay)
            runStep(showToday);
        return;
    }
    // A page on screen that cannot be saved stays there, and the reminder is
    // given all the same.
    runStep(showToday);
    emit reminderDue();
    const ReminderBeep beep = !late.empty()  ? late.front().beep
                              : !due.empty() ? due.front().beep
                                             : ReminderBeep::Warning;
    if (!PlayBeep(beep))
        QApplication::beep();
    announce(late, true, now, older);
    announce(due, false, now);
}

// The box opens once the tick has returned: Qt does not fire Timer1 again
// while its handler runs, so a box opened from within the tick would stop the
// ticks (highlight, save, midnight, the next reminders) until closed.
void MinuteTick::announce(const std::vector<Reminder>& reminders, bool late, const LocalMoment& now,
                          int olderCount)
{
    if (reminders.empty() && olderCount == 0)
        return;
    QMetaObject::invokeMethod(
        this,
        [this, reminders, late, now, olderCount] {
            RunGuarded([&] {
                QStringList lines;
                if (olderCount > 0)
                    lines << OlderRemindersMessage(olderCount);
                for (const Reminder& reminder : reminders)
                    lines << (late ? LateReminderMessage(now, reminder)
                                   : ReminderMessage(now.time, reminder));
                m_boxes.ShowReminder(lines.join(u'\n'));
            });
        },
        Qt::QueuedConnection);
}

void MinuteTick::tick()
{
    const LocalMoment now = Now();
    // The one place where the folder is looked up again: a folder removed
    // and put back under its path takes the saves from this tick on.
    if (m_page.lookUpFolder)
        m_folder = m_page.lookUpFolder();
    highlightSlotAt(now);
    // In case the watching of the folder missed a change made elsewhere: a
    // save must never come first.
    if (m_page.followDisk)
        runStep(m_page.followDisk);
    if (runStep(m_page.save))
        m_lastFailure.clear();
    checkRemindersAt(now);
}
