#pragma once

#include "QtPrinters.h"
#include "ScratchFolder.h"
#include "ScriptedBoxes.h"
#include "SlotFileBytes.h"
#include "WindowParts.h"
#include "runtime/Clock.h"
#include "runtime/Cp1252.h"
#include "runtime/DateTime.h"
#include "runtime/ErrorGuard.h"
#include "runtime/LocaleFormats.h"
#include "window/Beeper.h"
#include "window/ClickableLabel.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

inline TDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return EncodeDate(std::uint16_t(year), std::uint16_t(month), std::uint16_t(day)) +
           EncodeTime(std::uint16_t(hour), std::uint16_t(minute), std::uint16_t(second), 0);
}

// A slot file as the program writes it, the given slots filled.
inline QByteArray SlotFile(std::initializer_list<std::pair<int, QString>> filled)
{
    return SlotFileBytes(filled);
}

// A window in a fresh working folder at a fixed time, in the French formats
// (long time HH:mm:ss), its boxes scripted and its beeps recorded. The window
// is not shown unless a test shows it.
template <typename BoxesType = ScriptedBoxes> struct ClockBench {
    explicit ClockBench(TDateTime now) : clock(now) { display(DateOf(now)); }

    // A tick as Timer1 runs it, then the boxes it left to open once it returned.
    void tick()
    {
        RunGuarded([this] { form.minuteTick().tick(); });
        QCoreApplication::sendPostedEvents();
    }
    void checkAlarms()
    {
        RunGuarded([this] { form.minuteTick().checkReminders(); });
        QCoreApplication::sendPostedEvents();
    }
    // Shows the day as a change of day leaves it: its date and its page.
    void display(TDateTime date)
    {
        // The page shown before is left without a save.
        form.page().closeUntilLoaded();
        form.showDay(date);
    }

    ScratchFolder folder;
    ScopedClock clock;
    ScopedLocaleFormats formats{LocaleFormats::french()};
    std::vector<ReminderBeep> beeps;
    ScopedBeepPlayer player{[this](ReminderBeep beep) {
        beeps.push_back(beep);
        return true;
    }};
    BoxesType boxes;
    MainWindow form{boxes};
};
