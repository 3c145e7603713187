#pragma once

#include "QtPrinters.h"
#include "ScratchFolder.h"
#include "ScriptedBoxes.h"
#include "WindowParts.h"
#include "runtime/Clock.h"
#include "runtime/LocaleFormats.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

// Scripted boxes that can also run a step while a box is open, as the minute
// tick may do under a modal box.
class HookedBoxes : public ScriptedBoxes
{
public:
    std::function<void()> whileInputBoxOpen;

    QString InputBox(const QString& caption, const QString& prompt,
                     const QString& defaultText) override
    {
        if (whileInputBoxOpen)
            whileInputBoxOpen();
        return ScriptedBoxes::InputBox(caption, prompt, defaultText);
    }
};

// "2024-05-15", with " hh:mm" after it when the value carries a time of day.
QString DateText(TDateTime value);

// A window at 07:50 on Wednesday 15 May 2024, with French date formats, in a
// fresh working folder; its boxes are scripted and the errors that escape its
// handlers land in them. The window is not shown unless a test shows it.
class CommandsFixture : public ::testing::Test
{
protected:
    CommandsFixture();
    ~CommandsFixture() override;

    // Puts the window on a day as the commands leave it: date, captions, page.
    void display(TDateTime date);
    // Runs a handler the way the window's events run it, under the error guard.
    void run(const std::function<void()>& command);
    // The six lines of quotidor.ini (fewer if the file is shorter).
    QStringList settingsLines() const;
    QString caption(const char* labelName) const;

    ScratchFolder folder;
    ScopedClock clock;
    ScopedLocaleFormats formats{LocaleFormats::french()};
    HookedBoxes boxes;
    MainWindow form{boxes};
};
