// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Days.h"
#include "QtPrinters.h"
#include "ScopedVariable.h"
#include "ScratchFolder.h"
#include "ScriptedBoxes.h"
#include "SlotFileBytes.h"
#include "WindowParts.h"
#include "runtime/Clock.h"
#include "runtime/Cp1252.h"
#include "runtime/ErrorGuard.h"
#include "runtime/LocaleFormats.h"
#include "window/Beeper.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

// "2024-05-15".
QString DateText(Day day);

// The window of a test: in a fresh working folder, at a fixed time (07:50 on
// Wednesday 15 May 2024 unless told), in the French formats (long time
// HH:mm:ss), its boxes scripted (the errors that escape its handlers land in
// them too) and its beeps recorded. It shows the day of its clock, or keeps
// its design state when asked, and is not on screen unless a test shows it.
class TestWindow
{
public:
    enum class Shows { Today, DesignState };
    explicit TestWindow(LocalMoment now = MomentAt(2024, 5, 15, 7, 50), Shows shows = Shows::Today);

    // Puts the window on a day as a change of day leaves it, under the error
    // guard; the page shown before is left without a save.
    void display(Day day);
    // Runs a command the way the window's events run it, under the error guard.
    void run(const std::function<void()>& command);
    // A tick as Timer1 runs it, then the boxes it left to open once it returned.
    void tick();
    void checkReminders();

    QLineEdit* slot(int n) const { return form.slotColumn().slotEdit(n); }
    QPlainTextEdit* memo() const { return form.page().memo(); }
    QString memoText() const { return memo()->toPlainText(); }
    // The caption of a label, by its object name.
    QString caption(const char* labelName) const;
    // The lines of quotidor.ini (fewer if the file is shorter).
    QStringList settingsLines() const;

    ScratchFolder folder;
    // The desktop's trash, where an erased page goes: the test's own, out of
    // the diary and out of the user's.
    QTemporaryDir dataHome;
    ScopedVariable dataHomeVariable{"XDG_DATA_HOME", dataHome.path()};
    ScopedClock clock;
    ScopedLocaleFormats formats{LocaleFormats::french()};
    std::vector<ReminderBeep> beeps;
    ScopedBeepPlayer player{[this](ReminderBeep beep) {
        beeps.push_back(beep);
        return true;
    }};
    ScriptedBoxes boxes;
    MainWindow form{boxes, DiaryFolder::open(folder.path())};
};

// The same window as the fixture of a test.
class WindowTest : public ::testing::Test, public TestWindow
{
};
