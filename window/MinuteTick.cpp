// The minute tick: current-slot highlight, autosave, midnight and reminders.
#include "TForm1.h"

#include "Beeper.h"
#include "Boxes.h"
#include "calendar/Calendar.h"
#include "clock/SlotClock.h"
#include "runtime/Clock.h"
#include "runtime/ErrorGuard.h"
#include "runtime/Errors.h"
#include "runtime/TextFile.h"
#include "storage/DayFiles.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <cstdint>
#include <optional>

namespace
{

void SetTextColor(QWidget* widget, QPalette::ColorRole role, TColor color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, ToQColor(color));
    widget->setPalette(palette);
}

// Saves the page being left and shows today's, as a change of day does.
void SwitchToToday(TForm1& form)
{
    form.SaveDay();
    form.CurrentDate = Now();
    try {
        form.LoadDay();
    } catch (...) {
        // The date shown must name the day whose files the fields now stand
        // for, also when its page could not be read.
        form.ShowDate();
        form.ShowHoliday();
        throw;
    }
    form.ShowDate();
    form.ShowHoliday();
}

// A reminder must be seen even when the window is minimised or behind others.
void BringToFront(TForm1& form)
{
    if (form.isMinimized())
        form.setWindowState(form.windowState() & ~Qt::WindowMinimized);
    form.raise();
    form.activateWindow();
}

// Runs a step of the tick that may fail on the files. A failure is shown
// once, not every minute, until a save of the tick works again; its box waits
// for the tick to return, like a reminder, and the rest of the tick goes on.
template <typename Step> bool RunTickStep(QObject& context, QString& lastShown, Step step)
{
    try {
        step();
        return true;
    } catch (const EPlatformError& error) {
        if (error.message() != lastShown) {
            lastShown = error.message();
            QMetaObject::invokeMethod(
                &context,
                [message = error.message()] { RunGuarded([&] { ReportError(message); }); },
                Qt::QueuedConnection);
        }
        return false;
    }
}

// Today's slot texts, from the year given and the day of the year of the
// clock's date now. None when the file is missing or cannot be read: an
// unreadable file gives no reminder this minute, the next tick tries again
// and the page itself is not touched.
std::optional<SlotTexts> TodaysSlotTexts(std::uint16_t year)
{
    const QString fileName = SlotFileName(year, DayOrWeekNumber("jour", Now()));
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

void TForm1::HighlightCurrentSlot()
{
    const int current = SlotOfClockTime(ClockTimeOf(Time()));
    for (int n = 1; n <= kSlotCount; ++n) {
        const TColor color = n == current ? clRed : n % 2 == 1 ? clBlack : clBlue;
        SetTextColor(SlotLabel(n), QPalette::WindowText, color);
        SetTextColor(Edit(n), QPalette::Text, color);
    }
}

void TForm1::CheckAlarms()
{
    std::uint16_t year = 0, month = 0, day = 0;
    DecodeDate(Now(), year, month, day);
    const ClockTime time = ClockTimeOf(Time());

    if (time.hour == 0 && time.minute == 0)
        RunTickStep(*this, m_tickSaveError, [this] { SwitchToToday(*this); });

    const std::optional<Reminder> reminder = DueReminder(year, time, PrAlarme1Tag);
    if (!reminder)
        return;
    // A page on screen that cannot be saved stays there, and the reminder is
    // given all the same.
    RunTickStep(*this, m_tickSaveError, [this] { SwitchToToday(*this); });
    BringToFront(*this);
    Memo1->setFocus();
    if (!PlayBeep(reminder->beep))
        QApplication::beep();
    // The box opens once the tick has returned: Qt does not fire Timer1 again
    // while its handler runs, so a box opened from within the tick would stop
    // the ticks (highlight, save, midnight, the next reminders) until closed.
    QMetaObject::invokeMethod(
        this,
        [this, due = *reminder] {
            RunGuarded([&] { boxes().ShowMessage(ReminderMessage(Time(), due)); });
        },
        Qt::QueuedConnection);
}

void TForm1::Timer1Timer()
{
    HighlightCurrentSlot();
    if (RunTickStep(*this, m_tickSaveError, [this] { SaveDay(); }))
        m_tickSaveError.clear();
    CheckAlarms();
}
