// SPDX-License-Identifier: GPL-3.0-or-later
// Keys the window sees before its controls: F2, and Up, Down and Enter
// walking the slot fields.
#include "WindowFixture.h"

#include "runtime/Random.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace
{

// Presses keys in a shown window and checks which control has the focus, what text the fields hold
// and which colour is set. The slot fields behave as a ring, with Edit1 after Edit26 and the
// reverse. press() looks up the focused control at each call, so a test sets the focus first and
// later presses follow it from field to field.
class Keyboard : public WindowTest
{
protected:
    // press() depends on QApplication::focusWidget(), which is null while no window of the program
    // is active, so the tests must not begin before the wait succeeds.
    void SetUp() override
    {
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    QWidget* field(const QString& name) const { return form.findChild<QWidget*>(name); }
    // The placeholder avoids reading a null pointer and makes a failed comparison say that nothing
    // had the focus.
    QString focusedName() const
    {
        return form.focusWidget() ? form.focusWidget()->objectName() : QString("<none>");
    }
    // A key press as the system delivers it: to the focused control.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }
};

TEST_F(Keyboard, ArrowsAndEnterWalkTheSlotColumn)
{
    // The first rows cross the ends of the column, the next ones move a single field, with Shift
    // or Ctrl making no difference, and the last ones must leave the focus where it is, as in the
    // memo, where the arrows and Return belong to the text.
    const struct {
        const char* name;
        const char* focused;
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* expected;
    } rows[] = {
        {"up_wraps_from_first_to_last", "Edit1", Qt::Key_Up, Qt::NoModifier, "Edit26"},
        {"down_wraps_from_last_to_first", "Edit26", Qt::Key_Down, Qt::NoModifier, "Edit1"},
        {"return_wraps_from_last_to_first", "Edit26", Qt::Key_Return, Qt::NoModifier, "Edit1"},
        {"up_moves_one_field", "Edit14", Qt::Key_Up, Qt::NoModifier, "Edit13"},
        {"down_moves_one_field", "Edit1", Qt::Key_Down, Qt::NoModifier, "Edit2"},
        {"return_moves_one_field", "Edit12", Qt::Key_Return, Qt::NoModifier, "Edit13"},
        {"keypad_enter_moves_one_field", "Edit25", Qt::Key_Enter, Qt::KeypadModifier, "Edit26"},
        {"shift_up_moves_as_up", "Edit3", Qt::Key_Up, Qt::ShiftModifier, "Edit2"},
        {"shift_down_moves_as_down", "Edit3", Qt::Key_Down, Qt::ShiftModifier, "Edit4"},
        {"ctrl_up_moves_as_up", "Edit1", Qt::Key_Up, Qt::ControlModifier, "Edit26"},
        {"ctrl_down_moves_as_down", "Edit9", Qt::Key_Down, Qt::ControlModifier, "Edit10"},
        {"shift_return_moves_as_return", "Edit20", Qt::Key_Return, Qt::ShiftModifier, "Edit21"},
        {"ctrl_return_moves_as_return", "Edit26", Qt::Key_Return, Qt::ControlModifier, "Edit1"},
        {"other_keys_stay", "Edit4", Qt::Key_Left, Qt::NoModifier, "Edit4"},
        {"f2_stays", "Edit9", Qt::Key_F2, Qt::NoModifier, "Edit9"},
        {"up_in_memo_stays", "Memo1", Qt::Key_Up, Qt::NoModifier, "Memo1"},
        {"down_in_memo_stays", "Memo1", Qt::Key_Down, Qt::NoModifier, "Memo1"},
        {"return_in_memo_stays", "Memo1", Qt::Key_Return, Qt::NoModifier, "Memo1"},
        {"ctrl_down_in_memo_stays", "Memo1", Qt::Key_Down, Qt::ControlModifier, "Memo1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget* start = field(row.focused);
        ASSERT_NE(start, nullptr);
        start->setFocus();
        // Checked before the key, since a row that expects no move proves nothing if the focus
        // never reached its start.
        ASSERT_EQ(focusedName(), row.focused);

        press(row.key, row.modifiers);

        EXPECT_EQ(focusedName(), row.expected);
    }
}

// Keys held down repeat; each repeat moves one more field.
TEST_F(Keyboard, AutoRepeatMovesOneFieldPerRepeat)
{
    // From slot 24 the three repeats reach 25, 26 and then 1, so the ring closes while the key is
    // held. The events are built by hand to set the auto-repeat flag, their last argument, and
    // each goes to the field the previous one moved to.
    form.slotColumn().slotEdit(24)->setFocus();
    for (int i = 0; i < 3; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(QApplication::focusWidget(), &repeat);
    }
    EXPECT_EQ(focusedName(), "Edit1");
}

// The key still reaches the field it was pressed in, which must neither lose
// nor gain text by it; the memo keeps Return as a line break.
TEST_F(Keyboard, KeysKeepTheirMeaningInTheControls)
{
    form.slotColumn().slotEdit(5)->setFocus();
    QTest::keyClicks(form.slotColumn().slotEdit(5), "dentiste 9h");
    press(Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "suite");

    EXPECT_EQ(form.slotColumn().slotEdit(5)->text(), "dentiste 9h");
    EXPECT_EQ(form.slotColumn().slotEdit(6)->text(), "suite");

    form.page().memo()->setFocus();
    QTest::keyClicks(form.page().memo(), "ab");
    press(Qt::Key_Return);
    QTest::keyClicks(form.page().memo(), "cd");
    EXPECT_EQ(form.page().memo()->toPlainText(), "ab\ncd");
}

TEST_F(Keyboard, NothingMovesWithoutAFocusedControl)
{
    form.slotColumn().slotEdit(7)->setFocus();
    // With no focused control press() would have no target, so the keys below go to the window
    // itself.
    form.slotColumn().slotEdit(7)->clearFocus();
    ASSERT_EQ(form.focusWidget(), nullptr);

    for (int key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Return})
        QTest::keyClick(&form, Qt::Key(key));

    EXPECT_EQ(form.focusWidget(), nullptr);
}

TEST_F(Keyboard, F2DrawsOneColourOnlyWithRandomColoursOn)
{
    int drawsAsked = 0;
    // Successive draws give 2, 3, 4 and so on: the counter is raised first and one is added. The
    // counter is captured by reference and declared earlier, so it outlives the scope of this
    // generator.
    const ScopedRandom random([&drawsAsked](int) { return ++drawsAsked + 1; });
    form.preferences().setColour(0x112233);
    form.slotColumn().slotEdit(9)->setFocus();

    press(Qt::Key_F2);
    // With the option off, F2 must neither draw a number nor touch the colour.
    EXPECT_EQ(form.preferences().colour(), 0x112233);
    EXPECT_EQ(drawsAsked, 0);

    Child<QAction>(form, "Couleurauhazard1")->setChecked(true);
    press(Qt::Key_F2);
    EXPECT_EQ(drawsAsked, 3); // one draw for one press
    // The colour is the product of the three draws: 2 * 3 * 4 = 24 here, and 5 * 6 * 7 = 210 for
    // the next press.
    EXPECT_EQ(form.preferences().colour(), 2 * 3 * 4);
    EXPECT_EQ(focusedName(), "Edit9");

    // Also with no control focused: the window itself sees the key.
    form.slotColumn().slotEdit(9)->clearFocus();
    QTest::keyClick(&form, Qt::Key_F2);
    EXPECT_EQ(drawsAsked, 6);
    EXPECT_EQ(form.preferences().colour(), 5 * 6 * 7);
}

} // namespace
