#pragma once

#include "QtPrinters.h"
#include "ScratchFolder.h"
#include "ScriptedBoxes.h"
#include "SlotFileBytes.h"
#include "WindowParts.h"
#include "runtime/Clock.h"
#include "runtime/DateTime.h"
#include "runtime/ErrorGuard.h"
#include "runtime/LocaleFormats.h"

#include <QByteArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <utility>

// A window in a fresh working folder, at a fixed time in the French formats,
// with the errors the guard reports collected instead of shown.
class PageFixture : public ::testing::Test
{
protected:
    PageFixture()
    {
        SetErrorReporter([this](const QString& message) { reported << message; });
        showDay(2024, 5, 15);
    }
    ~PageFixture() override { SetErrorReporter(nullptr); }

    QLineEdit* slot(int n) const { return form.slotColumn().slotEdit(n); }
    QPlainTextEdit* memo() const { return form.page().memo(); }
    QString memoText() const { return form.page().memo()->toPlainText(); }

    // The window on that day, its page loaded from the files there are; the
    // page shown before is left without a save.
    void showDay(int year, int month, int day)
    {
        form.page().closeUntilLoaded();
        RunGuarded([&] {
            form.showDay(EncodeDate(std::uint16_t(year), std::uint16_t(month), std::uint16_t(day)));
        });
    }

    ScratchFolder folder;
    ScopedClock clock{EncodeDate(2024, 5, 15) + EncodeTime(7, 50, 0, 0)};
    ScopedLocaleFormats formats{LocaleFormats::french()};
    ScriptedBoxes boxes;
    MainWindow form{boxes};
    QStringList reported;
};

// Windows-1252 bytes of a text (the test sources are UTF-8).
QByteArray Cp1252(const QString& text);
