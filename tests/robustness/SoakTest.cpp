// SPDX-License-Identifier: GPL-3.0-or-later
// A long run of the window against a simple model of its folder: 20 000
// steps of random edits, ticks, changes of day, clears and clock jumps, with
// the clock fixed by the test. After every step the files of the days the
// step touched are what the model says, and every few hundred steps the whole
// folder is: no save lost, none written under another day's name, no file
// left that should be gone.
#include "Days.h"
#include "QtPrinters.h"
#include "ScriptedBoxes.h"
#include "runtime/Clock.h"
#include "runtime/Cp1252.h"
#include "runtime/ErrorGuard.h"
#include "runtime/LocaleFormats.h"
#include "storage/DayFiles.h"
#include "storage/SettingsFile.h"
#include "window/DayPage.h"
#include "window/MainWindow.h"
#include "window/MinuteTick.h"
#include "window/Preferences.h"
#include "window/SlotColumn.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>

namespace
{

// What the files of one day hold: its slot texts and its notes, none when
// the half is empty.
struct Page {
    SlotTexts appointments;
    QString memo;
    bool operator==(const Page&) const = default;
};

bool AnyText(const SlotTexts& appointments)
{
    for (const QString& text : appointments)
        if (!text.isEmpty())
            return true;
    return false;
}

QByteArray CrLfLines(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += encodeCp1252(line) + "\r\n";
    return bytes;
}

// The model: the page on screen and what the folder holds, day by day.
class FolderModel
{
public:
    void save(Day day, const Page& page) { m_pages[day] = page; }
    Page stored(Day day) const
    {
        const auto found = m_pages.find(day);
        return found == m_pages.end() ? Page{} : found->second;
    }
    // The files as the program must leave them: name to bytes.
    std::map<QString, QByteArray> files() const
    {
        std::map<QString, QByteArray> files;
        for (const auto& [day, page] : m_pages) {
            if (AnyText(page.appointments))
                files[SlotFileName(day)] =
                    CrLfLines({page.appointments.begin(), page.appointments.end()});
            if (!page.memo.isEmpty())
                files[MemoFileName(day)] = CrLfLines(page.memo.split(u'\n'));
        }
        return files;
    }

private:
    std::map<Day, Page> m_pages;
};

QByteArray Read(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(absent)");
}

// Every day file of the working folder, and anything else but the settings.
std::map<QString, QByteArray> FolderFiles()
{
    std::map<QString, QByteArray> files;
    for (const QString& name :
         QDir().entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (name != QLatin1String(SettingsFileName))
            files[name] = Read(name);
    }
    return files;
}

class SoakTest : public ::testing::Test
{
protected:
    SoakTest() : previous(QDir::currentPath())
    {
        // On a memory file system where there is one: each save syncs its
        // file and folder, which a disk would make the slow part of the run.
        const QString shm = QStringLiteral("/dev/shm");
        if (QFileInfo(shm).isDir() && QFileInfo(shm).isWritable())
            folder = std::make_unique<QTemporaryDir>(shm + "/quotidor-soak-XXXXXX");
        else
            folder = std::make_unique<QTemporaryDir>();
        EXPECT_TRUE(folder->isValid());
        QDir::setCurrent(folder->path());
    }
    ~SoakTest() override { QDir::setCurrent(previous); }

    QString previous;
    std::unique_ptr<QTemporaryDir> folder;
};

TEST_F(SoakTest, TwentyThousandStepsLeaveTheFolderAsTheModelSays)
{
    const LocalMoment start = MomentAt(2024, 12, 30, 22, 0, 0);
    ScopedClock clock(start);
    ScopedLocaleFormats formats(LocaleFormats::french());
    ScriptedBoxes boxes;
    MainWindow window(boxes);
    window.show();
    QCoreApplication::sendPostedEvents();
    // No reminder: it would change the day shown at moments of its own.
    window.preferences().setLeadMinutes(-1);

    FolderModel model;
    Page screen;
    // The first tick of a day later than any seen brings the page to it.
    Day latestDay = start.day;
    const auto load = [&] { screen = model.stored(window.shownDate()); };
    // The model's side of a change of day: the page shown is saved first.
    const auto changeDay = [&](auto change) {
        model.save(window.shownDate(), screen);
        change();
        load();
    };

    std::mt19937 random(20241230);
    const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const QStringList words = {"", "", "rdv", "médecin", "  ", "café à 10 h", "Noël", "x"};
    const auto text = [&] {
        QString result = words[below(int(words.size()))];
        if (below(4) == 0)
            result += QString::number(below(1000));
        return result;
    };

    for (int step = 1; step <= 20'000; ++step) {
        const int what = below(100);
        const Day before = window.shownDate();
        if (what < 35) {
            const int slot = 1 + below(kSlotCount);
            screen.appointments[slot - 1] = text();
            window.slotColumn().slotEdit(slot)->setText(screen.appointments[slot - 1]);
        } else if (what < 45) {
            screen.memo = below(3) == 0 ? text() + "\n" + text() : text();
            window.page().memo()->setPlainText(screen.memo);
        } else if (what < 47) {
            screen = Page{};
            window.page().clear();
        } else if (what < 80) {
            clock.advanceMinutes(1);
            const LocalMoment now = Now();
            model.save(window.shownDate(), screen);
            const bool newDay = now.day > latestDay;
            RunGuarded([&] { window.minuteTick().tick(); });
            if (newDay) {
                latestDay = now.day;
                load();
            }
        } else if (what < 87) {
            changeDay([&] { RunGuarded([&] { window.nextDay(); }); });
        } else if (what < 94) {
            changeDay([&] { RunGuarded([&] { window.previousDay(); }); });
        } else if (what < 97) {
            changeDay([&] { RunGuarded([&] { window.today(); }); });
        } else if (what < 99) {
            clock.advanceMinutes(1 + below(300)); // a machine asleep, a clock set forward
        } else {
            clock.advanceMinutes(-1 - below(120)); // a clock set back
        }
        QCoreApplication::sendPostedEvents();

        SCOPED_TRACE("step " + std::to_string(step));
        ASSERT_EQ(boxes.errors(), QStringList());
        const std::map<QString, QByteArray> expected = model.files();
        for (const Day day : {before, window.shownDate()}) {
            for (const QString& name : {SlotFileName(day), MemoFileName(day)}) {
                const auto found = expected.find(name);
                ASSERT_EQ(Read(name), found == expected.end() ? "(absent)" : found->second)
                    << name.toStdString();
            }
        }
        if (step % 500 == 0) {
            ASSERT_EQ(FolderFiles(), expected);
        }
    }
    RecordProperty("day files", int(model.files().size()));
}

} // namespace
