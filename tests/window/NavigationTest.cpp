// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that step to another day: arrows, menu, today and help.
#include "WindowFixture.h"

#include "window/ClickableLabel.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <functional>

namespace
{

// What the user does, through the window's own controls and menu.
using Gesture = std::function<void(MainWindow&)>;

Gesture Click(const char* label)
{
    return [label](MainWindow& window) { emit Child<ClickableLabel>(window, label)->clicked(); };
}

Gesture DoubleClick(const char* label)
{
    return
        [label](MainWindow& window) { emit Child<ClickableLabel>(window, label)->doubleClicked(); };
}

Gesture Choose(const char* item)
{
    return [item](MainWindow& window) { Child<QAction>(window, item)->trigger(); };
}

struct StepCase {
    const char* name;
    Day from;
    Gesture gesture;
    const char* expected;
};

const StepCase StepCases[] = {
    {"previous_day_across_new_year", DayAt(2024, 1, 1), Click("Image2"), "2023-12-31"},
    {"previous_day_double_click", DayAt(2024, 1, 1), DoubleClick("Image2"), "2023-12-31"},
    {"previous_day_menu", DayAt(2024, 1, 1), Choose("J1"), "2023-12-31"},
    {"next_day_across_new_year", DayAt(2024, 12, 31), Click("Image1"), "2025-01-01"},
    {"next_day_double_click", DayAt(2024, 12, 31), DoubleClick("Image1"), "2025-01-01"},
    {"next_day_menu", DayAt(2024, 12, 31), Choose("J2"), "2025-01-01"},
    {"next_day_into_leap_day", DayAt(2024, 2, 28), Click("Image1"), "2024-02-29"},
    {"today_without_its_time", DayAt(2023, 3, 1), Choose("Aujourdhui1"), "2024-05-15"},
    {"help_page", DayAt(2024, 5, 15), Choose("Aide1"), "1900-01-01"},
    {"year_caption_does_nothing", DayAt(2024, 5, 15), Click("Label3"), "2024-05-15"},
    {"month_caption_does_nothing", DayAt(2024, 5, 15), Click("Label4"), "2024-05-15"},
};

using Navigation = WindowTest;

TEST_F(Navigation, EachCommandShowsItsDay)
{
    for (const StepCase& row : StepCases) {
        SCOPED_TRACE(row.name);
        display(row.from);
        row.gesture(form);
        EXPECT_EQ(DateText(form.shownDate()), row.expected);
        EXPECT_EQ(caption("Label3"), QString(row.expected).left(4));
        EXPECT_EQ(boxes.errors(), QStringList{});
    }
}

TEST_F(Navigation, HelpPageIsNewYearsDay1900WithItsStoredPage)
{
    folder.write("19001.tx2", "Aide : les fl\xe8"
                              "ches changent de jour\r\n");

    run([&] { form.helpPage(); });

    EXPECT_EQ(caption("Label2"), "Lundi");
    EXPECT_EQ(caption("Label1"), "1");
    EXPECT_EQ(caption("Label4"), "Janvier");
    EXPECT_EQ(caption("Label3"), "1900");
    EXPECT_EQ(caption("Label34"), "Nouvelle An");
    EXPECT_EQ(form.slotColumn().slotEdit(1)->text(), "Aide : les flèches changent de jour");
}

// The page of the day left is saved before the date changes, and the page of
// the new day is loaded after it.
TEST_F(Navigation, SavesThePageLeftAndLoadsTheNewOne)
{
    form.slotColumn().slotEdit(3)->setText("dentiste");

    run([&] { form.nextDay(); });

    EXPECT_TRUE(folder.exists("2024136.tx2"));
    EXPECT_EQ(form.slotColumn().slotEdit(3)->text(), "");
    EXPECT_EQ(caption("Label1"), "16");

    run([&] { form.previousDay(); });

    EXPECT_EQ(form.slotColumn().slotEdit(3)->text(), "dentiste");
    EXPECT_EQ(caption("Label1"), "15");
}

// A page that cannot be saved stays on screen: the command stops before the
// date changes, and the date box does not open.
TEST_F(Navigation, FailedSaveStopsTheChangeOfDay)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir("2024136.tx2")); // in the way of the slot file
    const std::pair<const char*, void (MainWindow::*)()> commands[] = {
        {"next_day", &MainWindow::nextDay},     {"previous_day", &MainWindow::previousDay},
        {"help", &MainWindow::helpPage},        {"today", &MainWindow::today},
        {"date_entry", &MainWindow::enterDate},
    };
    for (const auto& [name, step] : commands) {
        SCOPED_TRACE(name);
        boxes.clear();
        form.slotColumn().slotEdit(3)->setText(QString("dentiste ") + name);

        run([&, command = step] { (form.*command)(); });

        EXPECT_EQ(DateText(form.shownDate()), "2024-05-15");
        EXPECT_EQ(form.slotColumn().slotEdit(3)->text(), QString("dentiste ") + name);
        EXPECT_EQ(boxes.errors().size(), 1);
        EXPECT_EQ(boxes.asked().size(), 1u); // the error box alone
    }
}

// The calendar ends with the years 1 and 9999. A step past an end is refused
// with an error and the page stays; the window is not left on a day whose page
// could never be saved, so the other way and every later command still work.
TEST_F(Navigation, ArrowsStopAtTheEndsOfTheCalendar)
{
    const struct {
        const char* name;
        Day end;
        void (MainWindow::*pastTheEnd)();
        void (MainWindow::*back)();
        const char* day;
        const char* dayBack;
    } rows[] = {
        {"next_day_after_9999", DayAt(9999, 12, 31), &MainWindow::nextDay, &MainWindow::previousDay,
         "9999-12-31", "9999-12-30"},
        {"previous_day_before_year_1", DayAt(1, 1, 1), &MainWindow::previousDay,
         &MainWindow::nextDay, "0001-01-01", "0001-01-02"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        display(row.end);
        boxes.clear();
        form.slotColumn().slotEdit(2)->setText("dernier jour");

        run([&] { (form.*row.pastTheEnd)(); });

        EXPECT_EQ(DateText(form.shownDate()), row.day);
        EXPECT_EQ(boxes.errors().size(), 1);
        EXPECT_EQ(form.slotColumn().slotEdit(2)->text(), "dernier jour");
        EXPECT_EQ(caption("Label3"), QString::number(QString(row.day).left(4).toInt()));

        run([&] { (form.*row.back)(); });

        EXPECT_EQ(DateText(form.shownDate()), row.dayBack);
        EXPECT_EQ(boxes.errors().size(), 1);
        EXPECT_EQ(form.slotColumn().slotEdit(2)->text(), "");
    }
    // The page of the last day was saved on the way.
    EXPECT_TRUE(folder.exists("9999365.tx2"));
}

// What the system sends for a double click: a press and a release, then a
// double-click event in place of the second press, and its release.
void DoubleClick(QWidget* widget)
{
    QTest::mousePress(widget, Qt::LeftButton);
    QTest::mouseRelease(widget, Qt::LeftButton);
    QTest::mouseDClick(widget, Qt::LeftButton);
    QTest::mouseRelease(widget, Qt::LeftButton);
}

// The click and the double click of a double click each move one day.
TEST_F(Navigation, DoubleClickOnAnArrowMovesOneDayPerEvent)
{
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    display(DayAt(2024, 5, 15));

    DoubleClick(Child<ClickableLabel>(form, "Image1"));
    EXPECT_EQ(DateText(form.shownDate()), "2024-05-17");

    QTest::mouseClick(Child<ClickableLabel>(form, "Image2"), Qt::LeftButton);
    EXPECT_EQ(DateText(form.shownDate()), "2024-05-16");

    DoubleClick(Child<ClickableLabel>(form, "Image2"));
    EXPECT_EQ(DateText(form.shownDate()), "2024-05-14");
}

} // namespace
