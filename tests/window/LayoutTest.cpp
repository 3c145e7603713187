// The window as it stands before it is first shown: every control at its
// place with its font, colours, caption, hint and pointer; the tab order; the
// menu; the fixed size; the pictures; the timer.
#include "ClickableLabel.h"
#include "QtPrinters.h"
#include "ScratchFolder.h"
#include "ScriptedBoxes.h"
#include "TForm1.h"
#include "runtime/Clock.h"
#include "runtime/DateTime.h"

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

const QColor White(255, 255, 255);
const QColor Black(0, 0, 0);
const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);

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
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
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
    for (int n = 1; n <= 26; ++n) {
        const bool fullHour = n % 2 == 1;
        const QString time =
            QString("%1:%2").arg(7 + (n - 1) / 2, 2, 10, QChar('0')).arg(fullHour ? "00" : "30");
        rows.push_back({QString("Label%1").arg(n + 7), "QLabel",
                        QRect(232, 11 + 13 * (n - 1), n == 2 ? 29 : 30, 13), "Arial",
                        fullHour ? 10 : 11, false, fullHour ? Black : Blue, White,
                        Qt::AlignLeft | Qt::AlignTop, time});
    }
    rows.push_back(
        {"Label34", "QLabel", {13, 80, 189, 20}, "Arial", 19, true, Red, White, centred, ""});
    rows.push_back({"Memo1", "QPlainTextEdit", {15, 103, 182, 233}, "Arial", 10, false, Black, {}});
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

class LayoutTest : public ::testing::Test
{
protected:
    ScriptedBoxes boxes;
    TForm1 form{boxes};

    QWidget* client() const { return form.centralWidget(); }
};

TEST_F(LayoutTest, EveryControlIsCreatedInOrderAsLaidOut)
{
    const auto expected = ExpectedControls();
    QStringList expectedNames, createdNames;
    for (const auto& row : expected)
        expectedNames << row.name;
    for (QObject* child : client()->children())
        if (child->isWidgetType())
            createdNames << child->objectName();
    // Creation order is painting order: the pages lie under everything.
    ASSERT_EQ(createdNames, expectedNames);

    for (const auto& row : expected) {
        SCOPED_TRACE(row.name.toStdString());
        auto* widget = client()->findChild<QWidget*>(row.name, Qt::FindDirectChildrenOnly);
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->metaObject()->className(), row.className);
        EXPECT_EQ(widget->geometry(), row.geometry);
        EXPECT_EQ(widget->font().family(), row.family);
        EXPECT_EQ(widget->font().pixelSize(), row.pixelSize);
        EXPECT_EQ(widget->font().bold(), row.bold);
        EXPECT_EQ(widget->toolTip(), row.hint);
        EXPECT_EQ(widget->cursor().shape(), row.cursor);

        if (auto* label = qobject_cast<QLabel*>(widget)) {
            EXPECT_EQ(label->palette().color(QPalette::WindowText), row.text);
            EXPECT_EQ(label->text(), row.caption);
            EXPECT_EQ(label->alignment(), row.alignment);
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            EXPECT_FALSE(label->wordWrap());
        } else {
            EXPECT_EQ(widget->palette().color(QPalette::Text), row.text);
        }
        EXPECT_EQ(widget->autoFillBackground(), row.background.has_value());
        if (row.background) {
            EXPECT_EQ(widget->palette().color(QPalette::Window), *row.background);
        }
    }
}

TEST_F(LayoutTest, MembersAndSlotAccessorsNameTheLaidOutControls)
{
    const std::pair<QWidget*, const char*> members[] = {
        {form.Label1, "Label1"}, {form.Label2, "Label2"},   {form.Label3, "Label3"},
        {form.Label4, "Label4"}, {form.Label5, "Label5"},   {form.Label6, "Label6"},
        {form.Label7, "Label7"}, {form.Label34, "Label34"}, {form.Image1, "Image1"},
        {form.Image2, "Image2"}, {form.Memo1, "Memo1"},
    };
    for (const auto& [widget, name] : members) {
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_EQ(widget->objectName(), name);
    }
    for (int n = 1; n <= 26; ++n) {
        EXPECT_EQ(form.Edit(n)->objectName(), QString("Edit%1").arg(n));
        EXPECT_EQ(form.SlotLabel(n)->objectName(), QString("Label%1").arg(n + 7));
    }
}

TEST_F(LayoutTest, FieldsAreFramelessAndTheMemoStartsEmpty)
{
    for (int n = 1; n <= 26; ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(form.Edit(n)->hasFrame());
        EXPECT_TRUE(form.Edit(n)->text().isEmpty());
    }
    EXPECT_TRUE(form.Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(form.Memo1->tabChangesFocus());
}

// A slot text longer than Qt's default limit of 32767 characters, read from
// a file, must come back whole, or the next save would store it cut.
TEST_F(LayoutTest, ASlotFieldKeepsAVeryLongText)
{
    const QString text(100000, QChar('x'));
    for (int n : {1, 26}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(form.Edit(n)->maxLength(), std::numeric_limits<int>::max());
        form.Edit(n)->setText(text);
        EXPECT_EQ(form.Edit(n)->text().size(), text.size());
    }
}

TEST_F(LayoutTest, TabGoesFromTheMemoThroughTheSlotsInOrder)
{
    QStringList chain;
    QWidget* widget = form.Memo1;
    for (int step = 0; step < 500; ++step) {
        widget = widget->nextInFocusChain();
        if (widget == form.Memo1)
            break;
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
    EXPECT_EQ(QFontInfo(form.Label1->font()).family(), "Liberation Sans Narrow");
    EXPECT_TRUE(QFontInfo(form.Label1->font()).bold());
    EXPECT_EQ(QFontInfo(form.Edit(1)->font()).family(), "Liberation Sans");
    EXPECT_EQ(QFontInfo(form.Label34->font()).pixelSize(), 19);
}

TEST_F(LayoutTest, ThePicturesAndTheProgramIconLoad)
{
    for (ClickableLabel* image : {form.Image1, form.Image2}) {
        SCOPED_TRACE(image->objectName().toStdString());
        EXPECT_EQ(image->pixmap().size(), QSize(32, 32));
    }
    EXPECT_NE(form.Image1->pixmap().toImage(), form.Image2->pixmap().toImage());
    EXPECT_FALSE(form.windowIcon().isNull());
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_EQ(form.windowIcon().pixmap(32, 32).size(), QSize(32, 32));
}

TEST_F(LayoutTest, TheWindowStartsAsDesigned)
{
    EXPECT_EQ(form.objectName(), "Form1");
    EXPECT_EQ(form.windowTitle(), "Quotidor");
    EXPECT_EQ(form.Color(), clWhite);
    EXPECT_EQ(client()->palette().color(QPalette::Window), White);
    EXPECT_TRUE(client()->autoFillBackground());
    EXPECT_EQ(client()->font().family(), "Arial");
    EXPECT_EQ(client()->font().pixelSize(), 10);
    EXPECT_EQ(form.Left(), 397);
    EXPECT_EQ(form.Top(), 105);

    ASSERT_NE(form.Timer1, nullptr);
    EXPECT_EQ(form.Timer1->objectName(), "Timer1");
    EXPECT_EQ(form.Timer1->interval(), 60000);
    EXPECT_EQ(form.Timer1->timerType(), Qt::PreciseTimer);
    EXPECT_FALSE(form.Timer1->isSingleShot());
    EXPECT_TRUE(form.Timer1->isActive());
}

TEST_F(LayoutTest, TheWindowMovesByItsFrameCorner)
{
    form.SetLeft(150);
    EXPECT_EQ(form.Left(), 150);
    EXPECT_EQ(form.Top(), 105);
    form.SetTop(40);
    EXPECT_EQ(form.Left(), 150);
    EXPECT_EQ(form.Top(), 40);
}

// The window's colour fills the margins; the pages and the date block keep
// their own.
TEST_F(LayoutTest, TheWindowColourLeavesTheLabelsTheirOwn)
{
    form.SetColor(0x6C85BF); // $00BBGGRR: red BF, green 85, blue 6C
    EXPECT_EQ(form.Color(), 0x6C85BF);
    EXPECT_EQ(client()->palette().color(QPalette::Window), QColor(0xBF, 0x85, 0x6C));
    EXPECT_EQ(form.Label7->palette().color(QPalette::Window), White);
    EXPECT_EQ(form.Label6->palette().color(QPalette::Window), White);
    EXPECT_EQ(form.Label1->palette().color(QPalette::Window), Red);
    EXPECT_EQ(form.SlotLabel(5)->palette().color(QPalette::Window), White);
    EXPECT_EQ(form.Label34->palette().color(QPalette::Window), White);
    // The memo's frame and scroll bars are the platform's.
    EXPECT_EQ(form.Memo1->palette().color(QPalette::Window),
              QApplication::palette().color(QPalette::Window));

    form.SetColor(clWhite);
    EXPECT_EQ(client()->palette().color(QPalette::Window), White);
}

TEST_F(LayoutTest, TheMenuBarHoldsTheCommandsInOrder)
{
    struct Item {
        QAction* action;
        const char* name;
        const char* caption;
    };
    const Item topLevel[] = {
        {form.Effacer1, "Effacer1", "Effacer"},
        {form.Date1, "Date1", "Date"},
        {form.J1, "J1", "J -"},
        {form.Aujourdhui1, "Aujourdhui1", "Aujourd'hui"},
        {form.J2, "J2", "J +"},
        {form.Titre1, "Titre1", "Titre"},
        {form.N1->menuAction(), "", " ? "},
        {form.toto1->menuAction(), "", "Option"},
    };
    const Item help[] = {{form.Aide1, "Aide1", "Aide"}, {form.Credit1, "Credit1", "Credit"}};
    const Item options[] = {{form.Couleur1, "Couleur1", "Couleur"},
                            {form.Couleurauhazard1, "Couleurauhazard1", "Couleur au hasard"},
                            {form.PrAlarme1, "PrAlarme1", "Pré Alarme"}};

    const auto check = [](const QList<QAction*>& actions, const auto& items) {
        ASSERT_EQ(actions.size(), qsizetype(std::size(items)));
        for (qsizetype i = 0; i < actions.size(); ++i) {
            SCOPED_TRACE(items[i].caption);
            EXPECT_EQ(actions[i], items[i].action);
            EXPECT_EQ(actions[i]->text(), QString::fromUtf8(items[i].caption));
            if (*items[i].name) {
                EXPECT_EQ(actions[i]->objectName(), items[i].name);
            }
            EXPECT_FALSE(actions[i]->isChecked());
        }
    };
    EXPECT_EQ(form.menuBar()->objectName(), "MainMenu1");
    EXPECT_EQ(form.N1->objectName(), "N1");
    EXPECT_EQ(form.toto1->objectName(), "toto1");
    check(form.menuBar()->actions(), topLevel);
    check(form.N1->actions(), help);
    check(form.toto1->actions(), options);

    EXPECT_EQ(form.Aide1->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(form.Aide1->shortcutContext(), Qt::WindowShortcut);
    EXPECT_TRUE(form.Couleurauhazard1->isCheckable());
    for (QAction* action : form.findChildren<QAction*>())
        if (action != form.Aide1 && !action->shortcut().isEmpty())
            ADD_FAILURE() << "unexpected shortcut on " << action->text().toStdString();
}

// The window once shown: its size is fixed and F1 reaches the help command
// wherever the focus is. Showing runs the start-up, so it gets a folder and a
// clock of its own.
class ShownWindowTest : public ::testing::Test
{
protected:
    ScratchFolder folder;
    ScopedClock clock{EncodeDate(2024, 5, 15) + 10.0 / 24};
    ScriptedBoxes boxes;
    TForm1 form{boxes};

    void SetUp() override
    {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
};

TEST_F(ShownWindowTest, TheClientAreaIsFixedUnderTheMenuBar)
{
    const int menuHeight = form.menuBar()->height();
    EXPECT_GT(menuHeight, 0);
    EXPECT_EQ(form.centralWidget()->geometry(), QRect(0, menuHeight, 445, 372));
    EXPECT_EQ(form.size(), QSize(445, 372 + menuHeight));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());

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
    QSignalSpy help(form.Aide1, &QAction::triggered);
    QWidget* targets[] = {form.Memo1, form.Edit(1), form.Edit(12), form.Edit(26)};
    for (QWidget* target : targets) {
        SCOPED_TRACE(target->objectName().toStdString());
        target->setFocus();
        const auto before = help.count();
        QTest::keyClick(target, Qt::Key_F1);
        EXPECT_EQ(help.count(), before + 1);
    }
    EXPECT_TRUE(boxes.errors().isEmpty()) << boxes.errors().join("; ").toStdString();
}

TEST_F(ShownWindowTest, TabLeavesTheMemoForTheFirstSlotAndWrapsBack)
{
    form.Memo1->setFocus();
    QTest::keyClick(form.Memo1, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.Edit(1));
    EXPECT_TRUE(form.Memo1->toPlainText().isEmpty());

    form.Edit(26)->setFocus();
    QTest::keyClick(form.Edit(26), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.Memo1);
}

} // namespace
