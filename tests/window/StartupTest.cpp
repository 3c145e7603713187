// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowFixture.h"
#include "window/PageColours.h"

#include "runtime/Random.h"
#include "storage/SettingsFile.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWindow>
#include <gtest/gtest.h>
#include <vector>

namespace
{

// Opens windows on a fixed clock and checks what the first show takes from the folder and what a
// close writes back. Files are put in place before show(), because only the first show reads the
// settings and loads the day's page. Failures are provoked by a folder standing where a file
// should be, and the scripted boxes record how each one is told: as a notice at the start, as a
// question when the page cannot be saved at the close, as an error when the position cannot. The
// helper below builds a six-line settings file, the last line empty, as a store leaves it.
QByteArray Settings(const char* title, const char* colour, const char* lead = "0",
                    const char* left = "150", const char* top = "150")
{
    return QByteArray(title) + "\r\n" + colour + "\r\n" + lead + "\r\n" + left + "\r\n" + top +
           "\r\n\r\n";
}

// Wednesday 15 May 2024 at 07:50: the 07:30 row (slot 2) is current.
LocalMoment StartTime()
{
    return MomentAt(2024, 5, 15, 7, 50);
}

TEST(Startup, InAnEmptyFolderTakesTheDefaults)
{
    TestWindow bench(StartTime());
    bench.display(Day{});
    bench.form.show();

    // Five lines only: the start creates the file but stores nothing, and it is a store that adds
    // the sixth.
    EXPECT_EQ(bench.folder.read("quotidor.ini"), "Quotidedor\r\n7112127\r\n0\r\n150\r\n150\r\n");
    EXPECT_EQ(bench.form.frameGeometry().left(), 150);
    EXPECT_EQ(bench.form.frameGeometry().top(), 150);
    EXPECT_EQ(bench.form.windowTitle(), "Quotidedor");
    EXPECT_EQ(bench.form.preferences().colour(), 7112127);
    EXPECT_EQ(bench.form.preferences().leadMinutes(), 0);
    EXPECT_FALSE(Child<QAction>(bench.form, "Couleurauhazard1")->isChecked());
    EXPECT_EQ(bench.form.shownDate(), DayAt(2024, 5, 15));
    EXPECT_EQ(Child<ClickableLabel>(bench.form, "Label1")->text(), "15");
    // Compared with ReadableInk rather than plain red, which has a contrast of only 4:1 on white
    // and is deepened for small text.
    EXPECT_EQ(bench.form.slotColumn().timeLabel(2)->palette().color(QPalette::WindowText),
              ReadableInk(clRed, clWhite, bench.form.slotColumn().timeLabel(2)->font()));
    EXPECT_EQ(bench.boxes.errors(), QStringList());
}

TEST(Startup, TakesTheStoredSettingsAndTodaysPage)
{
    TestWindow bench(StartTime());
    // Each value differs from its default, so none of the checks can pass on a setting that was
    // not read.
    bench.folder.write("quotidor.ini", Settings("Agenda", "255", "10", "40", "60"));
    // Slot files are named by year and day of the year: 15 May 2024 is 31 + 29 + 31 + 30 + 15 =
    // 136.
    bench.folder.write("2024136.tx2", SlotFileBytes({{3, "Dentiste"}}));
    bench.form.show();

    EXPECT_EQ(bench.form.windowTitle(), "Agenda");
    EXPECT_EQ(bench.form.preferences().colour(), 255);
    EXPECT_EQ(bench.form.preferences().leadMinutes(), 10);
    EXPECT_EQ(bench.form.frameGeometry().left(), 40);
    EXPECT_EQ(bench.form.frameGeometry().top(), 60);
    EXPECT_EQ(bench.form.slotColumn().slotEdit(3)->text(), "Dentiste");
    EXPECT_EQ(bench.boxes.errors(), QStringList());
}

// Only the exact word "hasard" turns random colours on. Any other text that is no number gives
// white, without a box and without stopping the start.
TEST(Startup, ColourSetting)
{
    const struct {
        const char* name;
        const char* colour;
        bool random;
        // For "hasard" this is the product of three draws, each fixed at 3 by the test: 27.
        TColor expected;
    } rows[] = {
        {"hasard draws a colour", "hasard", true, 3 * 3 * 3},
        {"a capital letter is no hasard and no number", "Hasard", false, clWhite},
        {"a trailing blank is no hasard", "hasard ", false, clWhite},
        {"letters", "abc", false, clWhite},
        {"empty", "", false, clWhite},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestWindow bench(StartTime());
        bench.folder.write("quotidor.ini", Settings("Quotidedor", row.colour));
        // Must be in place before show(), since the colour is drawn during the first show.
        ScopedRandom random([](int) { return 3; });
        bench.form.show();

        EXPECT_EQ(Child<QAction>(bench.form, "Couleurauhazard1")->isChecked(), row.random);
        EXPECT_EQ(bench.form.preferences().colour(), row.expected);
        // The sequence goes on past the colour: the page is loaded.
        EXPECT_EQ(Child<ClickableLabel>(bench.form, "Label1")->text(), "15");
        EXPECT_EQ(bench.boxes.errors(), QStringList());
        EXPECT_EQ(bench.boxes.messages(), QStringList());
    }
}

TEST(Startup, EmptyTitleGivesAnEmptyCaption)
{
    TestWindow bench(StartTime());
    // An empty first line is a title of its own and does not fall back to the default one.
    bench.folder.write("quotidor.ini", Settings("", "7112127"));
    bench.form.show();
    EXPECT_EQ(bench.form.windowTitle(), "");
}

// Qt treats "[*]" in a window title as the place of its modification mark and removes it from the
// caption of an unmodified window. The check therefore reads the title of the native window, as
// windowTitle() would return the text unchanged and hide the loss.
TEST(Startup, TheTitleIsTheCaptionAsTheWindowSystemShowsIt)
{
    const struct {
        const char* name;
        const char* title;
    } rows[] = {
        {"empty", ""},
        {"plain", "Agenda de Zoé"},
        {"a modification mark", "Agenda [*]"},
        {"two modification marks", "[*][*] et [*]"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestWindow bench(StartTime());
        // The file holds Windows-1252, so the title is encoded here; the Settings helper would
        // copy the bytes of the source literal as they are.
        bench.folder.write("quotidor.ini", encodeCp1252(QString(row.title)) +
                                               "\r\n7112127\r\n0\r\n150\r\n"
                                               "150\r\n\r\n");
        bench.form.show();
        // The native window handle exists only once the window has been created, and the next line
        // dereferences it.
        ASSERT_NE(bench.form.windowHandle(), nullptr);
        EXPECT_EQ(bench.form.windowHandle()->title(), row.title);
    }
}

TEST(Startup, AnErrorIsShownAndTheWindowOpensAllTheSame)
{
    TestWindow bench(StartTime());
    // Whether the window was on screen, its first show over, when each error
    // box opened.
    std::vector<bool> windowShownAtError;
    // Runs while a box is open, the only moment at which the state of the window behind it can be
    // observed.
    bench.boxes.whileOpen = [&](const ScriptedBoxes::Asked& box) {
        if (box.kind == "Notice")
            windowShownAtError.push_back(bench.form.isVisible() &&
                                         bench.form.windowHandle()->isVisible());
    };
    // A folder in the place of the settings file: it can be neither read nor created.
    ASSERT_TRUE(QDir(bench.folder.path()).mkdir("quotidor.ini"));
    bench.form.show();
    // Delivers the events the show has posted, so that a box opened from one of them is recorded
    // before the checks.
    QCoreApplication::sendPostedEvents();

    EXPECT_TRUE(bench.form.isVisible());
    EXPECT_EQ(bench.boxes.notices().size(), 1);
    // The box opens over the window once the show is over, not inside it.
    EXPECT_EQ(windowShownAtError, std::vector{true});
}

// A settings file that can be neither read nor made (a full disk, a folder
// in its place) is told once, and the start goes on: the date is shown,
// today's page is loaded and takes typing, and what is typed is saved.
TEST(Startup, ASettingsFileThatFailsIsToldOnceAndTheStartGoesOn)
{
    TestWindow bench(StartTime());
    ASSERT_TRUE(QDir(bench.folder.path()).mkdir("quotidor.ini"));
    bench.folder.write("2024136.tx2", SlotFileBytes({{3, "Dentiste"}}));
    bench.folder.write("2024136.tx1", "Notes\r\n");
    bench.form.show();
    QCoreApplication::sendPostedEvents();
    // The text is joined to the message because the next check indexes the list, which must hold
    // an entry.
    ASSERT_EQ(bench.boxes.notices().size(), 1) << bench.boxes.notices().join('\n').toStdString();
    EXPECT_TRUE(bench.boxes.notices()[0].contains("« quotidor.ini »"));

    EXPECT_EQ(Child<ClickableLabel>(bench.form, "Label1")->text(), "15");
    // The label must have lost its placeholder text, which shows that the start went on to fill in
    // the date.
    EXPECT_NE(Child<QLabel>(bench.form, "Label5")->text(), "Semaines xx, Jours yy");
    EXPECT_EQ(bench.form.slotColumn().slotEdit(3)->text(), "Dentiste");
    EXPECT_EQ(bench.form.page().memo()->toPlainText(), "Notes");
    // Fields that accept typing are the sign of a loaded page; after a page that cannot be read,
    // the slots stay read-only.
    EXPECT_FALSE(bench.form.slotColumn().slotEdit(1)->isReadOnly());
    EXPECT_FALSE(bench.form.page().memo()->isReadOnly());

    bench.form.slotColumn().slotEdit(4)->setText("Pharmacie");
    // The tick saves the page: the new row 4 joins row 3, which has to survive from the loaded
    // file.
    bench.tick();
    EXPECT_EQ(bench.folder.read("2024136.tx2"), SlotFileBytes({{3, "Dentiste"}, {4, "Pharmacie"}}));
    // The position cannot be stored either: told, and the window closes.
    EXPECT_TRUE(bench.form.close());
    // Still the one notice from the start: the close reports its own failure as an error and does
    // not repeat the first.
    EXPECT_EQ(bench.boxes.notices().size(), 1);
    EXPECT_EQ(bench.boxes.errors().size(), 1);
}

// A start whose page cannot be read leaves the fields empty while the day's
// files hold text: no save may take that emptiness for the page.
TEST(Startup, AfterAPageThatCannotBeReadNoSaveTouchesItUntilOneIsLoaded)
{
    TestWindow bench(StartTime());
    // Only the slot file is unusable; the memo's file, written next, can be read.
    ASSERT_TRUE(QDir(bench.folder.path()).mkdir("2024136.tx2"));
    bench.folder.write("2024136.tx1", "Notes\r\n");
    bench.form.show();
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(bench.boxes.notices().size(), 1);

    // Tick and close are the two ways a page gets saved here, and neither may write over the day's
    // files.
    bench.tick();
    EXPECT_TRUE(bench.form.close());
    EXPECT_TRUE(QFileInfo(bench.folder.filePath("2024136.tx2")).isDir());
    EXPECT_EQ(bench.folder.read("2024136.tx1"), "Notes\r\n");
    EXPECT_TRUE(bench.form.slotColumn().slotEdit(1)->isReadOnly());
    // The memo has a file of its own and is shown although the slots could not be loaded.
    EXPECT_EQ(bench.form.page().memo()->toPlainText(), "Notes");
}

TEST(Startup, RunsOnceNotAtEachShow)
{
    TestWindow bench(StartTime());
    bench.form.show();
    // Text that is not on disk: were the start to run again at the second show, loading the page
    // would wipe it and the caption would become "Autre".
    bench.form.slotColumn().slotEdit(3)->setText("Pas encore enregistré");
    bench.form.hide();
    bench.folder.write("quotidor.ini", Settings("Autre", "255"));
    bench.form.show();

    EXPECT_EQ(bench.form.windowTitle(), "Quotidedor");
    EXPECT_EQ(bench.form.slotColumn().slotEdit(3)->text(), "Pas encore enregistré");
}

TEST(Close, SavesTheShownPageAndThePositionAndTheNextStartOpensOnToday)
{
    TestWindow bench(StartTime());
    bench.form.show();
    // Closes on a day other than today, so that the page saved is the one shown: 14 April is day
    // 31 + 29 + 31 + 14 = 105.
    bench.display(DayAt(2024, 4, 14));
    bench.form.slotColumn().slotEdit(1)->setText("Avril");
    bench.form.move(220, 130);

    EXPECT_TRUE(bench.form.close());
    EXPECT_EQ(bench.folder.read("2024105.tx2"), SlotFileBytes({{1, "Avril"}}));
    EXPECT_EQ(bench.folder.read("quotidor.ini"),
              Settings("Quotidedor", "7112127", "0", "220", "130"));
    EXPECT_EQ(bench.boxes.errors(), QStringList());

    ScriptedBoxes nextBoxes;
    // Created while bench still exists, because this window is given no folder or clock of its own
    // and has to find the same ones.
    MainWindow next(nextBoxes);
    next.show();
    EXPECT_EQ(next.frameGeometry().left(), 220);
    EXPECT_EQ(next.frameGeometry().top(), 130);
    EXPECT_EQ(next.shownDate(), DayAt(2024, 5, 15));
    // "Avril" belongs to the page of 14 April, so an empty slot shows that the new window opened
    // on today's page.
    EXPECT_EQ(next.slotColumn().slotEdit(1)->text(), "");
    EXPECT_EQ(nextBoxes.errors(), QStringList());
}

// A close whose page cannot be saved asks; the window stays open with its
// page unless the user quits all the same.
TEST(Close, WithAFailingSaveAsksAndStaysOpenUnlessTheUserQuits)
{
    // Both answers start from the same failure; a fresh window and folder for each keeps the first
    // from affecting the second.
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit anyway" : "stay");
        TestWindow bench(StartTime());
        bench.form.show();
        const QByteArray settingsBefore = bench.folder.read("quotidor.ini");
        // Made after the show, so the page was loaded and can be edited, and the close really
        // tries to save it. Made before, it would leave the slots read-only.
        ASSERT_TRUE(QDir(bench.folder.path()).mkdir("2024136.tx2"));
        bench.form.slotColumn().slotEdit(1)->setText("À garder");
        bench.form.move(220, 130);

        bench.boxes.answerConfirm(quit);
        // close() returns the user's answer: true when quitting all the same, false when staying.
        EXPECT_EQ(bench.form.close(), quit);
        ASSERT_EQ(bench.boxes.confirms().size(), 1);
        EXPECT_TRUE(bench.boxes.confirms()[0].contains("« 2024136.tx2 »"))
            << bench.boxes.confirms()[0].toStdString();
        EXPECT_EQ(bench.boxes.errors(), QStringList());
        EXPECT_TRUE(QFileInfo(bench.folder.filePath("2024136.tx2")).isDir());
        if (quit) {
            // The position is stored all the same.
            EXPECT_EQ(bench.folder.read("quotidor.ini"),
                      Settings("Quotidedor", "7112127", "0", "220", "130"));
            continue;
        }
        EXPECT_TRUE(bench.form.isVisible());
        EXPECT_EQ(bench.form.slotColumn().slotEdit(1)->text(), "À garder");
        // The window was moved to 220, 130, yet a close that is called off must not store that
        // position.
        EXPECT_EQ(bench.folder.read("quotidor.ini"), settingsBefore);

        // Saving works again: the next close saves and asks nothing.
        ASSERT_TRUE(QDir(bench.folder.path()).rmdir("2024136.tx2"));
        EXPECT_TRUE(bench.form.close());
        EXPECT_EQ(bench.folder.read("2024136.tx2"), SlotFileBytes({{1, "À garder"}}));
        // Still the single question of the first attempt, as the second close had nothing to ask.
        EXPECT_EQ(bench.boxes.confirms().size(), 1);
    }
}

TEST(Close, APositionThatCannotBeStoredIsShownAndTheWindowCloses)
{
    TestWindow bench(StartTime());
    bench.form.show();
    bench.form.slotColumn().slotEdit(1)->setText("Sauvé");
    // The first show created this file, and a folder cannot take its name until it is removed.
    ASSERT_TRUE(QFile::remove(bench.folder.filePath("quotidor.ini")));
    ASSERT_TRUE(QDir(bench.folder.path()).mkdir("quotidor.ini"));

    // Unlike an unsaved page, a lost position does not hold the window open: it closes without a
    // question, and the page is on disk.
    EXPECT_TRUE(bench.form.close());
    EXPECT_EQ(bench.folder.read("2024136.tx2"), SlotFileBytes({{1, "Sauvé"}}));
    EXPECT_EQ(bench.boxes.errors().size(), 1);
}

} // namespace
