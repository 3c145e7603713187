// SPDX-License-Identifier: GPL-3.0-or-later
// The window as it stands before it is first shown: every control at its
// place with its font, colours, caption, hint and pointer; the tab order; the
// menu; the fixed size; the pictures; the timer.
#include "QtPrinters.h"
#include "ScratchFolder.h"
#include "ScriptedBoxes.h"
#include "WindowFixture.h"
#include "runtime/Clock.h"
#include "runtime/DateTime.h"
#include "runtime/WallClockMinuteTimer.h"
#include "window/ClickableLabel.h"
#include "window/ClientArea.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <ostream>
#include <vector>

namespace
{

// Builds a table of the controls the client area should hold and compares it, row by row, with the
// widgets a test window really made. Most tests share a fixture whose window is constructed at a
// set moment but never shown, so they read properties without start-up having run. Those that need
// a real focus or a real size use a second fixture, which sets the clock, shows the window and
// waits until it is active. The table's order is part of what is checked, so a control added to
// the window needs its row at the matching place. A last test builds the client area by itself and
// checks that its role accessors point at the right controls.
const QColor White(255, 255, 255);
const QColor Black(0, 0, 0);
const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);

// One row of the table. The rows are filled by position, so a field put in the middle would shift
// the values after it in each row. The last four fields have defaults, which lets a row stop
// early: "Label7" ends at its background and so expects no caption, no hint and the arrow pointer.
struct ExpectedControl {
    QString name;
    const char* className;
    QRect geometry;
    QString family;
    int pixelSize;
    bool bold;
    QColor text;
    std::optional<QColor> background; // none: the control's own
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    QString caption{};
    QString hint{};
    Qt::CursorShape cursor = Qt::ArrowCursor; // fields keep their own I-beam
};

// The layout in creation order, written out from the window's description;
// the 26 slot rows follow their rule.
std::vector<ExpectedControl> ExpectedControls()
{
    // Centred across only: the text stays at the top of its label, as the vertical flag is
    // AlignTop and not AlignVCenter.
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
    // The arrows overlap the white pages: Image1 begins at x 410 while Label7 reaches x 427, and
    // Image2 covers the lower left corner of Label6. If a page were created after its arrow, its
    // filled background would hide part of the picture.
    std::vector<ExpectedControl> rows{
        {"Label7", "QLabel", {227, 6, 201, 351}, "Arial", 10, false, Black, White},
        {"Label6", "QLabel", {7, 7, 202, 351}, "Arial", 10, false, Black, White},
        {"Label1",
         "ClickableLabel",
         {15, 38, 86, 40},
         "Arial Narrow",
         35,
         true,
         White,
         Red,
         centred,
         "00",
         "Date ?",
         Qt::DragCopyCursor},
        {"Label2",
         "ClickableLabel",
         {15, 12, 86, 26},
         "Arial Narrow",
         19,
         true,
         White,
         Red,
         centred,
         "jours",
         "Date ?",
         Qt::DragCopyCursor},
        {"Label3",
         "ClickableLabel",
         {111, 38, 78, 40},
         "Arial Narrow",
         35,
         true,
         Black,
         White,
         centred,
         "0000"},
        {"Label4",
         "ClickableLabel",
         {104, 12, 92, 26},
         "Arial Narrow",
         19,
         true,
         Black,
         White,
         centred,
         "Décembre"},
        {"Image1",
         "ClickableLabel",
         {410, 338, 32, 32},
         "Arial",
         10,
         false,
         Black,
         {},
         Qt::AlignLeft | Qt::AlignTop,
         "",
         "Jour +",
         Qt::DragMoveCursor},
        {"Image2",
         "ClickableLabel",
         {0, 338, 32, 32},
         "Arial",
         10,
         false,
         Black,
         {},
         Qt::AlignLeft | Qt::AlignTop,
         "",
         "Jour -",
         Qt::DragMoveCursor},
        {"Label5",
         "QLabel",
         {33, 339, 143, 19},
         "Arial",
         12,
         false,
         Black,
         White,
         centred,
         "Semaines xx, Jours yy"},
    };
    // Slots count from 1, as in the control names, hence the n - 1 in the formulas. Odd numbers
    // are full hours, even ones half hours.
    for (int n = 1; n <= 26; ++n) {
        const bool fullHour = n % 2 == 1;
        // Two slots share an hour by integer division: n = 1 and 2 give 7 + 0, so 07:00 and 07:30;
        // n = 26 gives 7 + 25 / 2 = 19, so 19:30. The field width of 2 with '0' as fill keeps the
        // leading zero of 07.
        const QString time =
            QString("%1:%2").arg(7 + (n - 1) / 2, 2, 10, QChar('0')).arg(fullHour ? "00" : "30");
        // Time labels take the names after Label7: slot 1 is Label8 and slot 26 is Label33. Rows
        // are 13 pixels apart without a gap, so slot 5 is Label12 at y = 11 + 52 = 63. The label
        // of slot 2 is one pixel narrower than the others, and the half hours are set one pixel
        // larger, in blue.
        rows.push_back({QString("Label%1").arg(n + 7), "QLabel",
                        QRect(232, 11 + 13 * (n - 1), n == 2 ? 29 : 30, 13), "Arial",
                        fullHour ? 10 : 11, false, fullHour ? Black : Blue, White,
                        Qt::AlignLeft | Qt::AlignTop, time});
    }
    // Label34 stands here, after the time labels, because the test compares the names as an
    // ordered list; grouping it with the other date labels above would fail.
    rows.push_back(
        {"Label34", "QLabel", {13, 80, 189, 20}, "Arial", 19, true, Red, White, centred, ""});
    rows.push_back({"Memo1", "QPlainTextEdit", {15, 103, 182, 233}, "Arial", 10, false, Black, {}});
    // The fields start at x 266, clear of the time labels that end before 262. The last one is 143
    // wide instead of 156, so it stops at x 409, just short of the forward arrow at 410, whose top
    // at y 338 lies within that row.
    for (int n = 1; n <= 26; ++n)
        rows.push_back({QString("Edit%1").arg(n),
                        "QLineEdit",
                        QRect(266, 11 + 13 * (n - 1), n == 26 ? 143 : 156, 13),
                        "Arial",
                        11,
                        false,
                        n % 2 == 1 ? Black : Blue,
                        {},
                        Qt::AlignLeft | Qt::AlignTop,
                        "",
                        "",
                        Qt::IBeamCursor});
    return rows;
}

// Googletest makes a new fixture object for each test, so a window moved, recoloured or filled by
// one test does not reach the next.
class LayoutTest : public ::testing::Test
{
protected:
    TestWindow window{MomentAt(2024, 5, 15, 7, 50), TestWindow::Shows::DesignState};
    // Must stay declared after window: members are initialised in declaration order, and this
    // reference binds to a part of it.
    MainWindow& form = window.form;

    // The controls are children of the central widget, not of the main window, whose own children
    // also include the menu bar.
    QWidget* client() const { return form.centralWidget(); }
};

TEST_F(LayoutTest, EveryControlIsCreatedInOrderAsLaidOut)
{
    const auto expected = ExpectedControls();
    QStringList expectedNames, createdNames;
    for (const auto& row : expected)
        expectedNames << row.name;
    // children() may also hold objects that are not widgets, such as a layout or a timer; they are
    // left out of the comparison. Raising or lowering a widget moves it within this list, so that
    // would show here too.
    for (QObject* child : client()->children())
        if (child->isWidgetType())
            createdNames << child->objectName();
    // Creation order is painting order: the pages lie under everything.
    ASSERT_EQ(createdNames, expectedNames);

    for (const auto& row : expected) {
        SCOPED_TRACE(row.name.toStdString());
        // Direct children only, so that a widget inside a composite control, such as the memo's
        // viewport or scroll bars, cannot answer for the row.
        auto* widget = client()->findChild<QWidget*>(row.name, Qt::FindDirectChildrenOnly);
        ASSERT_NE(widget, nullptr);
        // Compares the exact class. A qobject_cast would also accept a subclass and miss a plain
        // label swapped for a derived one.
        EXPECT_STREQ(widget->metaObject()->className(), row.className);
        EXPECT_EQ(widget->geometry(), row.geometry);
        EXPECT_EQ(widget->font().family(), row.family);
        EXPECT_EQ(widget->font().pixelSize(), row.pixelSize);
        EXPECT_EQ(widget->font().bold(), row.bold);
        EXPECT_EQ(widget->toolTip(), row.hint);
        EXPECT_EQ(widget->cursor().shape(), row.cursor);

        // Labels draw their text with the WindowText role and the edit fields with Text, so the
        // same expected colour is looked up under a different role for each kind.
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            EXPECT_EQ(label->palette().color(QPalette::WindowText), row.text);
            EXPECT_EQ(label->text(), row.caption);
            EXPECT_EQ(label->alignment(), row.alignment);
            // Qt's default, AutoText, would take a caption that looks like markup for rich text;
            // PlainText shows it as written.
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            EXPECT_FALSE(label->wordWrap());
        } else {
            EXPECT_EQ(widget->palette().color(QPalette::Text), row.text);
        }
        // The fill flag and the colour go together: a palette colour on a label without the flag
        // is not painted. A row without a background expects the flag to be off, and its Window
        // colour is then not compared.
        EXPECT_EQ(widget->autoFillBackground(), row.background.has_value());
        if (row.background) {
            EXPECT_EQ(widget->palette().color(QPalette::Window), *row.background);
        }
    }
}

TEST_F(LayoutTest, MembersAndSlotAccessorsNameTheLaidOutControls)
{
    const std::pair<QWidget*, const char*> members[] = {
        {Child<ClickableLabel>(form, "Label1"), "Label1"},
        {Child<ClickableLabel>(form, "Label2"), "Label2"},
        {Child<ClickableLabel>(form, "Label3"), "Label3"},
        {Child<ClickableLabel>(form, "Label4"), "Label4"},
        {Child<QLabel>(form, "Label5"), "Label5"},
        {Child<QLabel>(form, "Label6"), "Label6"},
        {Child<QLabel>(form, "Label7"), "Label7"},
        {Child<QLabel>(form, "Label34"), "Label34"},
        {Child<ClickableLabel>(form, "Image1"), "Image1"},
        {Child<ClickableLabel>(form, "Image2"), "Image2"},
        {form.page().memo(), "Memo1"},
    };
    // The null check is fatal, since the next line follows the pointer.
    for (const auto& [widget, name] : members) {
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_EQ(widget->objectName(), name);
    }
    // The accessors count from 1 like the names, and the label's number is the slot's plus 7: slot
    // 26 has Edit26 and Label33.
    for (int n = 1; n <= 26; ++n) {
        EXPECT_EQ(form.slotColumn().slotEdit(n)->objectName(), QString("Edit%1").arg(n));
        EXPECT_EQ(form.slotColumn().timeLabel(n)->objectName(), QString("Label%1").arg(n + 7));
    }
}

TEST_F(LayoutTest, FieldsAreFramelessAndTheMemoStartsEmpty)
{
    for (int n = 1; n <= 26; ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(form.slotColumn().slotEdit(n)->hasFrame());
        EXPECT_TRUE(form.slotColumn().slotEdit(n)->text().isEmpty());
    }
    EXPECT_TRUE(form.page().memo()->toPlainText().isEmpty());
    // With this off, Tab would type a tab character into the memo, and the keyboard could not go
    // on to the slots with it.
    EXPECT_TRUE(form.page().memo()->tabChangesFocus());
}

// A slot text longer than Qt's default limit of 32767 characters, read from
// a file, must come back whole, or the next save would store it cut.
TEST_F(LayoutTest, ASlotFieldKeepsAVeryLongText)
{
    const QString text(100000, QChar('x'));
    // The first and the last slot stand for the column. setText cuts what exceeds maxLength, so
    // the 100000 characters would come back shorter if the limit were left at its default.
    for (int n : {1, 26}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(form.slotColumn().slotEdit(n)->maxLength(), std::numeric_limits<int>::max());
        form.slotColumn().slotEdit(n)->setText(text);
        EXPECT_EQ(form.slotColumn().slotEdit(n)->text().size(), text.size());
    }
}

TEST_F(LayoutTest, TabGoesFromTheMemoThroughTheSlotsInOrder)
{
    QStringList chain;
    QWidget* widget = form.page().memo();
    // The focus chain is a ring, so the walk ends on coming back to the memo. The bound of 500
    // steps keeps a ring that misses the memo from looping for ever; the names gathered by then
    // would not match the expected list.
    for (int step = 0; step < 500; ++step) {
        widget = widget->nextInFocusChain();
        if (widget == form.page().memo())
            break;
        // The raw chain also passes through widgets that Tab skips, such as labels. Visibility is
        // not tested, because nothing in a window that was never shown counts as visible.
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled())
            chain << widget->objectName();
    }
    QStringList expected;
    for (int n = 1; n <= 26; ++n)
        expected << QString("Edit%1").arg(n);
    EXPECT_EQ(chain, expected);
}

TEST_F(LayoutTest, TheNamedFontsResolveToMetricCompatibleFaces)
{
    // fontconfig stands Liberation in for Arial; a misspelt family would
    // silently fall back to some other face.
    EXPECT_EQ(QFontInfo(Child<ClickableLabel>(form, "Label1")->font()).family(),
              "Liberation Sans Narrow");
    // QFontInfo describes the font that was matched, where QFont repeats what was asked for.
    // Checking the weight and size on it shows that the face found really offers them.
    EXPECT_TRUE(QFontInfo(Child<ClickableLabel>(form, "Label1")->font()).bold());
    EXPECT_EQ(QFontInfo(form.slotColumn().slotEdit(1)->font()).family(), "Liberation Sans");
    EXPECT_EQ(QFontInfo(Child<QLabel>(form, "Label34")->font()).pixelSize(), 19);
}

TEST_F(LayoutTest, ThePicturesAndTheProgramIconLoad)
{
    for (ClickableLabel* image :
         {Child<ClickableLabel>(form, "Image1"), Child<ClickableLabel>(form, "Image2")}) {
        SCOPED_TRACE(image->objectName().toStdString());
        EXPECT_EQ(image->pixmap().size(), QSize(32, 32));
    }
    // Two arrows loaded from the same picture would pass the size checks, so the images are
    // compared with each other as well.
    EXPECT_NE(Child<ClickableLabel>(form, "Image1")->pixmap().toImage(),
              Child<ClickableLabel>(form, "Image2")->pixmap().toImage());
    EXPECT_FALSE(form.windowIcon().isNull());
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    // QIcon may return a pixmap smaller than the one requested but does not enlarge it, so this
    // size shows that the icon holds a picture of at least 32 pixels.
    EXPECT_EQ(form.windowIcon().pixmap(32, 32).size(), QSize(32, 32));
}

TEST_F(LayoutTest, TheWindowStartsAsDesigned)
{
    EXPECT_EQ(form.objectName(), "Form1");
    EXPECT_EQ(form.windowTitle(), "Quotidor");
    EXPECT_EQ(form.preferences().colour(), clWhite);
    EXPECT_EQ(client()->palette().color(QPalette::Window), White);
    EXPECT_TRUE(client()->autoFillBackground());
    EXPECT_EQ(client()->font().family(), "Arial");
    EXPECT_EQ(client()->font().pixelSize(), 10);
    // The position is that of the frame, title bar included, not of the client area.
    EXPECT_EQ(form.frameGeometry().left(), 397);
    EXPECT_EQ(form.frameGeometry().top(), 105);

    // At 07:50:00, the first tick is armed for 07:51, just past the minute.
    const auto* timer = Child<WallClockMinuteTimer>(form, "Timer1");
    ASSERT_NE(timer, nullptr);
    // 60 000 ms to 07:51:00 and 50 ms more, so that the tick does not come while the clock still
    // reads 07:50.
    EXPECT_EQ(timer->interval(), std::chrono::milliseconds(60'050));
    EXPECT_TRUE(timer->isActive());
}

// The tick follows the wall clock, not a minute counted from the start: a
// window started at 11:29:45 ticks at 11:30, and its reminder of 11:30 reads
// the minute itself.
TEST(Layout, TheFirstTickComesAtTheNextWallMinute)
{
    // The start moment is given to the constructor, so this test builds its own window instead of
    // using the fixture's. From 11:29:45 there are 15 seconds to 11:30, plus the same 50 ms; the
    // interval is read and nothing is waited for.
    TestWindow bench(MomentAt(2024, 5, 15, 11, 29, 45));
    EXPECT_EQ(Child<WallClockMinuteTimer>(bench.form, "Timer1")->interval(),
              std::chrono::milliseconds(15'050));
}

TEST_F(LayoutTest, TheWindowMovesByItsFrameCorner)
{
    // One coordinate changes while the other is passed back as read. If move() and frameGeometry()
    // spoke of different corners, the unchanged one would drift by the frame's width or the title
    // bar's height.
    form.move(150, form.frameGeometry().top());
    EXPECT_EQ(form.frameGeometry().left(), 150);
    EXPECT_EQ(form.frameGeometry().top(), 105);
    form.move(form.frameGeometry().left(), 40);
    EXPECT_EQ(form.frameGeometry().left(), 150);
    EXPECT_EQ(form.frameGeometry().top(), 40);
}

// The window's colour fills the margins; the pages and the date block keep
// their own.
TEST_F(LayoutTest, TheWindowColourLeavesTheLabelsTheirOwn)
{
    form.preferences().setColour(0x6C85BF); // $00BBGGRR: red BF, green 85, blue 6C
    // The preference gives back the packed number as it was set, while the palette below must hold
    // its bytes in the opposite order.
    EXPECT_EQ(form.preferences().colour(), 0x6C85BF);
    EXPECT_EQ(client()->palette().color(QPalette::Window), QColor(0xBF, 0x85, 0x6C));
    // A child widget inherits the palette roles it has not set itself, so the new Window colour
    // would run into these labels if they did not each carry their own.
    EXPECT_EQ(Child<QLabel>(form, "Label7")->palette().color(QPalette::Window), White);
    EXPECT_EQ(Child<QLabel>(form, "Label6")->palette().color(QPalette::Window), White);
    EXPECT_EQ(Child<ClickableLabel>(form, "Label1")->palette().color(QPalette::Window), Red);
    EXPECT_EQ(form.slotColumn().timeLabel(5)->palette().color(QPalette::Window), White);
    EXPECT_EQ(Child<QLabel>(form, "Label34")->palette().color(QPalette::Window), White);
    // The memo's frame and scroll bars are the platform's.
    EXPECT_EQ(form.page().memo()->palette().color(QPalette::Window),
              QApplication::palette().color(QPalette::Window));

    form.preferences().setColour(clWhite);
    EXPECT_EQ(client()->palette().color(QPalette::Window), White);
}

TEST_F(LayoutTest, TheMenuBarHoldsTheCommandsInOrder)
{
    // An empty name means that the object name is not compared. The two menus use it, because
    // their names belong to the QMenu and not to its menuAction(); they are checked separately
    // below.
    struct Item {
        QAction* action;
        const char* name;
        const char* caption;
    };
    const Item topLevel[] = {
        {Child<QAction>(form, "Effacer1"), "Effacer1", "Effacer"},
        {Child<QAction>(form, "Date1"), "Date1", "Date"},
        {Child<QAction>(form, "J1"), "J1", "J -"},
        {Child<QAction>(form, "Aujourdhui1"), "Aujourdhui1", "Aujourd'hui"},
        {Child<QAction>(form, "J2"), "J2", "J +"},
        {Child<QAction>(form, "Titre1"), "Titre1", "Titre"},
        {Child<QMenu>(form, "N1")->menuAction(), "", " ? "},
        {Child<QMenu>(form, "toto1")->menuAction(), "", "Option"},
        {Child<QAction>(form, "Rechercher1"), "Rechercher1", "Rechercher"},
    };
    const Item help[] = {{Child<QAction>(form, "Aide1"), "Aide1", "Aide"},
                         {Child<QAction>(form, "Credit1"), "Credit1", "Credit"}};
    const Item options[] = {
        {Child<QAction>(form, "Imprimer1"), "Imprimer1", "Imprimer…"},
        {Child<QAction>(form, "Couleur1"), "Couleur1", "Couleur"},
        {Child<QAction>(form, "Couleurauhazard1"), "Couleurauhazard1", "Couleur au hasard"},
        {Child<QAction>(form, "PrAlarme1"), "PrAlarme1", "Pré Alarme"},
        {Child<QAction>(form, "Ouvriralaconnexion1"), "Ouvriralaconnexion1",
         "Ouvrir à la connexion"},
        {Child<QAction>(form, "Agendapartage1"), "Agendapartage1", "Agenda partagé…"}};

    // The items parameter is generic so that it keeps the array type, and with it the length that
    // std::size needs; the three tables differ in size.
    const auto check = [](const QList<QAction*>& actions, const auto& items) {
        // Fatal, as a longer action list would make the loop read past the table. It leaves only
        // this lambda, so the other menus are still checked.
        ASSERT_EQ(actions.size(), qsizetype(std::size(items)));
        for (qsizetype i = 0; i < actions.size(); ++i) {
            SCOPED_TRACE(items[i].caption);
            // Compares the pointers: another action with the same caption would not pass.
            EXPECT_EQ(actions[i], items[i].action);
            // As shown: the ampersand only underlines the letter Alt opens it with.
            EXPECT_EQ(QString(actions[i]->text()).remove(u'&'),
                      QString::fromUtf8(items[i].caption));
            if (*items[i].name) {
                EXPECT_EQ(actions[i]->objectName(), items[i].name);
            }
            EXPECT_FALSE(actions[i]->isChecked());
        }
    };
    EXPECT_EQ(form.menuBar()->objectName(), "MainMenu1");
    EXPECT_EQ(Child<QMenu>(form, "N1")->objectName(), "N1");
    EXPECT_EQ(Child<QMenu>(form, "toto1")->objectName(), "toto1");
    check(form.menuBar()->actions(), topLevel);
    check(Child<QMenu>(form, "N1")->actions(), help);
    check(Child<QMenu>(form, "toto1")->actions(), options);

    EXPECT_EQ(Child<QAction>(form, "Aide1")->shortcut(), QKeySequence(Qt::Key_F1));
    // With this context the key works while the window is active, whichever of its controls has
    // the focus.
    EXPECT_EQ(Child<QAction>(form, "Aide1")->shortcutContext(), Qt::WindowShortcut);
    EXPECT_EQ(Child<QAction>(form, "Imprimer1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(Child<QAction>(form, "Imprimer1")->shortcutContext(), Qt::WindowShortcut);
    // The day before and after, from anywhere in the window.
    EXPECT_EQ(Child<QAction>(form, "J1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    EXPECT_EQ(Child<QAction>(form, "J2")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    EXPECT_TRUE(Child<QAction>(form, "Couleurauhazard1")->isCheckable());
    EXPECT_EQ(Child<QAction>(form, "Rechercher1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    // Out of the bar until an "Effacer" can be undone (EraseUndoTest.cpp).
    EXPECT_EQ(Child<QAction>(form, "Annulerleffacement1")->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Searches at every depth, so actions inside the menus and those kept out of the bar are
    // covered. Six actions may have a shortcut; a new one must be added to this condition as well
    // as checked above. ADD_FAILURE does not stop the loop, so each surprise is reported.
    for (QAction* action : form.findChildren<QAction*>())
        if (action != Child<QAction>(form, "Aide1") && action != Child<QAction>(form, "J1") &&
            action != Child<QAction>(form, "J2") && action != Child<QAction>(form, "Rechercher1") &&
            action != Child<QAction>(form, "Annulerleffacement1") &&
            action != Child<QAction>(form, "Imprimer1") && !action->shortcut().isEmpty())
            ADD_FAILURE() << "unexpected shortcut on " << action->text().toStdString();
}

// The window once shown: its size is fixed and F1 reaches the help command
// wherever the focus is. Showing runs the start-up, so it gets a folder and a
// clock of its own.
class ShownWindowTest : public WindowTest
{
protected:
    // The clock is set before show(), since start-up reads it. Focus and key events need an active
    // window, so the wait is an assertion: if it fails in SetUp, googletest does not run the test
    // body.
    void SetUp() override
    {
        clock.set(MomentAt(2024, 5, 15, 10, 0));
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
};

TEST_F(ShownWindowTest, TheClientAreaIsFixedUnderTheMenuBar)
{
    // Measured rather than written out, as the bar's height depends on the style and the font. The
    // client area keeps its 445 by 372 pixels whatever that height is.
    const int menuHeight = form.menuBar()->height();
    EXPECT_GT(menuHeight, 0);
    EXPECT_EQ(form.centralWidget()->geometry(), QRect(0, menuHeight, 445, 372));
    EXPECT_EQ(form.size(), QSize(445, 372 + menuHeight));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());

    // Asks for a larger size and lets the pending events run, so that a resize arriving late from
    // the platform would be seen too.
    form.resize(600, 500);
    QApplication::processEvents();
    EXPECT_EQ(form.size(), QSize(445, 372 + menuHeight));

    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
}

TEST_F(ShownWindowTest, F1RunsHelpFromAnyControl)
{
    QSignalSpy help(Child<QAction>(form, "Aide1"), &QAction::triggered);
    QWidget* targets[] = {form.page().memo(), form.slotColumn().slotEdit(1),
                          form.slotColumn().slotEdit(12), form.slotColumn().slotEdit(26)};
    for (QWidget* target : targets) {
        SCOPED_TRACE(target->objectName().toStdString());
        target->setFocus();
        // Counted from before each key press, so that every control must trigger the command
        // exactly once. A field that swallowed F1 would leave the count unchanged.
        const auto before = help.count();
        QTest::keyClick(target, Qt::Key_F1);
        EXPECT_EQ(help.count(), before + 1);
    }
    EXPECT_TRUE(boxes.errors().isEmpty()) << boxes.errors().join("; ").toStdString();
}

TEST_F(ShownWindowTest, TabLeavesTheMemoForTheFirstSlotAndWrapsBack)
{
    // Sends real key events, where the test of the focus chain reads only the links. It would
    // notice a field that handles Tab itself.
    form.page().memo()->setFocus();
    QTest::keyClick(form.page().memo(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.slotColumn().slotEdit(1));
    // The key moved the focus and left no tab character behind.
    EXPECT_TRUE(form.page().memo()->toPlainText().isEmpty());

    // Coming straight back to the memo shows that nothing else, such as an arrow label, takes the
    // focus from Tab.
    form.slotColumn().slotEdit(26)->setFocus();
    QTest::keyClick(form.slotColumn().slotEdit(26), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.page().memo());
}

// The parts take their controls from the client area by what they are; each
// must be the layout's control of its role's name, which the kinds of the
// rows alone do not tell apart (Image1 and Image2 are both arrows, Label5 and
// Label34 both plain labels). The slots' rows are the test above's.
TEST(ClientAreaControlsTest, EachControlByItsRoleIsTheOneOfItsName)
{
    // Built without a parent or a main window, as its accessors are what is under test.
    const ClientArea area{nullptr};
    const auto named = [&area](const QString& name) {
        return area.findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    };
    const ClientArea::DateLabels& date = area.dateLabels();
    const std::pair<const QWidget*, const char*> roles[] = {
        {&area.memo(), "Memo1"},       {date.dayOfMonth, "Label1"},
        {date.dayName, "Label2"},      {date.year, "Label3"},
        {date.month, "Label4"},        {date.weekLine, "Label5"},
        {date.holiday, "Label34"},     {&area.forwardArrow(), "Image1"},
        {&area.backArrow(), "Image2"}, {&area.datePage(), "Label6"},
        {&area.slotPage(), "Label7"},
    };
    for (const auto& [control, name] : roles) {
        SCOPED_TRACE(name);
        // Needed before the comparison: if the accessor and the search both gave null, they would
        // compare equal and the test would pass.
        ASSERT_NE(named(name), nullptr);
        EXPECT_EQ(control, named(name));
    }
}

} // namespace
