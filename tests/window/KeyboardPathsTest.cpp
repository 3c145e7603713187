// SPDX-License-Identifier: GPL-3.0-or-later
// Every command can be reached from the keyboard, from the memo and from the
// slots alike: Ctrl+PgDown and Ctrl+PgUp for the next and the previous day,
// Alt with the underlined letter for the menu bar, F10 to walk it. The slot
// keys (Up, Down, Enter, F2) keep their meaning.
#include "WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// Sends key events to the fields of a shown, active window, then checks which command ran, which
// day is shown and where the focus ended. GoogleTest builds a new bench for each test, with the
// clock at 10:12 on 15 May 2024, so the expected dates are counted from that day. Tests give a
// field the focus before they press a key, and script an answer before a command that opens a box.
class KeyboardPathsTest : public ::testing::Test
{
protected:
    // Windows become active asynchronously, and Qt matches shortcuts in the active window; without
    // the wait the first keys could be lost. A fatal failure here makes GoogleTest skip the test
    // body.
    void SetUp() override
    {
        bench.form.show();
        bench.form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&bench.form));
    }

    // Both kinds of field, with the first, a middle and the last slot, so that the ends of the
    // column are tried too.
    QList<QWidget*> targets() const
    {
        return {bench.form.page().memo(), bench.form.slotColumn().slotEdit(1),
                bench.form.slotColumn().slotEdit(14), bench.form.slotColumn().slotEdit(26)};
    }

    TestWindow bench{MomentAt(2024, 5, 15, 10, 12)};
};

TEST_F(KeyboardPathsTest, CtrlPageDownAndUpChangeTheDayFromAnyFieldAndKeepTheFocus)
{
    // Each round goes from the 15th to the 16th, back twice to the 14th and forward to the 15th,
    // so the next field starts from the same day.
    for (QWidget* target : targets()) {
        SCOPED_TRACE(target->objectName().toStdString());
        target->setFocus();
        QTest::keyClick(target, Qt::Key_PageDown, Qt::ControlModifier);
        EXPECT_EQ(bench.form.shownDate(), DayAt(2024, 5, 16));
        QTest::keyClick(target, Qt::Key_PageUp, Qt::ControlModifier);
        QTest::keyClick(target, Qt::Key_PageUp, Qt::ControlModifier);
        EXPECT_EQ(bench.form.shownDate(), DayAt(2024, 5, 14));
        QTest::keyClick(target, Qt::Key_PageDown, Qt::ControlModifier);
        EXPECT_EQ(bench.form.shownDate(), DayAt(2024, 5, 15));
        EXPECT_EQ(QApplication::focusWidget(), target);
    }
    EXPECT_TRUE(bench.boxes.errors().isEmpty());
}

TEST_F(KeyboardPathsTest, AltAndTheUnderlinedLetterRunEachCommandOfTheMenuBar)
{
    // A row sets either command or menu: a command must be triggered once, a menu must become
    // visible.
    const struct {
        const char* name;
        Qt::Key key;
        QAction* command; // nullptr: opens the drop-down menu
        QMenu* menu;
    } rows[] = {
        {"Effacer", Qt::Key_E, Child<QAction>(bench.form, "Effacer1"), nullptr},
        {"Date", Qt::Key_D, Child<QAction>(bench.form, "Date1"), nullptr},
        {"Aujourd'hui", Qt::Key_A, Child<QAction>(bench.form, "Aujourdhui1"), nullptr},
        {"Titre", Qt::Key_T, Child<QAction>(bench.form, "Titre1"), nullptr},
        {" ? ", Qt::Key_Question, nullptr, Child<QMenu>(bench.form, "N1")},
        {"Option", Qt::Key_O, nullptr, Child<QMenu>(bench.form, "toto1")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        bench.form.slotColumn().slotEdit(5)->setFocus();
        // The date and title boxes are cancelled.
        bench.boxes.answerText(std::nullopt);
        bench.boxes.clear();
        bench.boxes.answerText(std::nullopt);
        if (row.command) {
            QSignalSpy ran(row.command, &QAction::triggered);
            QTest::keyClick(bench.form.slotColumn().slotEdit(5), row.key, Qt::AltModifier);
            EXPECT_EQ(ran.count(), 1);
        } else {
            QTest::keyClick(bench.form.slotColumn().slotEdit(5), row.key, Qt::AltModifier);
            // The menu may appear only once events have run, hence the wait of up to two seconds.
            // It is hidden again because an open popup would take the keys of the next row.
            EXPECT_TRUE(QTest::qWaitFor([&] { return row.menu->isVisible(); }, 2000));
            row.menu->hide();
        }
    }
    bench.boxes.clear();
}

TEST_F(KeyboardPathsTest, F10WalksTheMenuBarAndEnterRunsTheItem)
{
    bench.form.slotColumn().slotEdit(5)->setFocus();
    QTest::keyClick(bench.form.slotColumn().slotEdit(5), Qt::Key_F10);
    QMenuBar* bar = bench.form.menuBar();
    EXPECT_EQ(bar->activeAction(), Child<QAction>(bench.form, "Effacer1"));
    // Fatal, because the keys that follow are sent to the bar and mean nothing if F10 did not move
    // the focus there.
    ASSERT_EQ(QApplication::focusWidget(), bar);
    // Effacer, Date, J -.
    QTest::keyClick(bar, Qt::Key_Right);
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(bar->activeAction(), Child<QAction>(bench.form, "J1"));
    QTest::keyClick(bar, Qt::Key_Return);
    EXPECT_EQ(bench.form.shownDate(), DayAt(2024, 5, 14));
    EXPECT_EQ(QApplication::focusWidget(), bench.form.slotColumn().slotEdit(5))
        << "back where the user was";

    // Escape leaves the menu bar and runs nothing.
    QTest::keyClick(bench.form.slotColumn().slotEdit(5), Qt::Key_F10);
    QTest::keyClick(bar, Qt::Key_Escape);
    // Still the 14th, where the first walk left it.
    EXPECT_EQ(bench.form.shownDate(), DayAt(2024, 5, 14));
    EXPECT_EQ(QApplication::focusWidget(), bench.form.slotColumn().slotEdit(5));
    EXPECT_TRUE(bench.boxes.errors().isEmpty());
}

TEST_F(KeyboardPathsTest, TheSlotKeysStayTheSlots)
{
    bench.form.slotColumn().slotEdit(5)->setFocus();
    QTest::keyClick(bench.form.slotColumn().slotEdit(5), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), bench.form.slotColumn().slotEdit(6));
    QTest::keyClick(bench.form.slotColumn().slotEdit(6), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), bench.form.slotColumn().slotEdit(5));
    QTest::keyClick(bench.form.slotColumn().slotEdit(5), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), bench.form.slotColumn().slotEdit(6));
    // Ctrl+Up shares its modifier with Ctrl+PgUp; the unchanged date shows that it moved the focus
    // and not the day.
    EXPECT_EQ(bench.form.shownDate(), DayAt(2024, 5, 15));
}

} // namespace
