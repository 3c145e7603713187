// SPDX-License-Identifier: GPL-3.0-or-later
// Clicks and double clicks on the labels and pictures, and the window's
// events reaching their handlers.
#include "ScratchFolder.h"
#include "ScriptedBoxes.h"
#include "WindowFixture.h"
#include "runtime/Clock.h"
#include "runtime/DateTime.h"
#include "window/ClickableLabel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace
{

struct MouseStep {
    QEvent::Type type;
    Qt::MouseButton button;
    QPoint position;
};

struct SequenceRow {
    const char* name;
    std::vector<MouseStep> steps;
    int clicks;
    int doubleClicks;
};

constexpr auto Press = QEvent::MouseButtonPress;
constexpr auto Release = QEvent::MouseButtonRelease;
constexpr auto Double = QEvent::MouseButtonDblClick;
const QPoint Inside(5, 5);
const QPoint Outside(50, 50);

// A double click counts as one click and one double click, as the handlers
// expect: every click and every double click moves the page one day.
const SequenceRow SequenceRows[] = {
    {"click", {{Press, Qt::LeftButton, Inside}, {Release, Qt::LeftButton, Inside}}, 1, 0},
    {"double click with its second press, as Qt delivers it",
     {{Press, Qt::LeftButton, Inside},
      {Release, Qt::LeftButton, Inside},
      {Press, Qt::LeftButton, Inside},
      {Double, Qt::LeftButton, Inside},
      {Release, Qt::LeftButton, Inside}},
     1,
     1},
    {"double click without a second press",
     {{Press, Qt::LeftButton, Inside},
      {Release, Qt::LeftButton, Inside},
      {Double, Qt::LeftButton, Inside},
      {Release, Qt::LeftButton, Inside}},
     1,
     1},
    {"press then release outside",
     {{Press, Qt::LeftButton, Inside}, {Release, Qt::LeftButton, Outside}},
     0,
     0},
    {"release without a press", {{Release, Qt::LeftButton, Inside}}, 0, 0},
    {"right button",
     {{Press, Qt::RightButton, Inside},
      {Release, Qt::RightButton, Inside},
      {Press, Qt::RightButton, Inside},
      {Double, Qt::RightButton, Inside},
      {Release, Qt::RightButton, Inside}},
     0,
     0},
};

TEST(ClickableLabelTest, ReportsClicksAndDoubleClicksOnce)
{
    for (const auto& row : SequenceRows) {
        SCOPED_TRACE(row.name);
        ClickableLabel label;
        label.resize(32, 32);
        QSignalSpy clicks(&label, &ClickableLabel::clicked);
        QSignalSpy doubleClicks(&label, &ClickableLabel::doubleClicked);
        for (const auto& step : row.steps) {
            const Qt::MouseButtons held =
                step.type == Release ? Qt::NoButton : Qt::MouseButtons(step.button);
            QMouseEvent event(step.type, step.position, label.mapToGlobal(step.position),
                              step.button, held, Qt::NoModifier);
            QApplication::sendEvent(&label, &event);
        }
        EXPECT_EQ(clicks.count(), row.clicks);
        EXPECT_EQ(doubleClicks.count(), row.doubleClicks);
    }
}

// The window's connections, driven through the controls themselves. The
// handlers save and load pages, so the window gets a folder and a clock.
class EventsTest : public WindowTest
{
protected:
    void SetUp() override { clock.set(MomentAt(2024, 5, 15, 10, 0)); }
};

// QTest's double click on a widget is the double-click event alone; a whole
// double click is a click, that event and the last release.
void DoubleClick(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, Inside);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, Inside);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, Inside);
}

TEST_F(EventsTest, EachClickAndDoubleClickOnAnArrowMovesOneDay)
{
    QTest::mouseClick(Child<ClickableLabel>(form, "Image1"), Qt::LeftButton, {}, Inside);
    EXPECT_EQ(form.shownDate(), DayAt(2024, 5, 16));
    DoubleClick(Child<ClickableLabel>(form, "Image1"));
    EXPECT_EQ(form.shownDate(), DayAt(2024, 5, 18));
    QTest::mouseClick(Child<ClickableLabel>(form, "Image2"), Qt::LeftButton, {}, Inside);
    EXPECT_EQ(form.shownDate(), DayAt(2024, 5, 17));
    DoubleClick(Child<ClickableLabel>(form, "Image2"));
    EXPECT_EQ(form.shownDate(), DayAt(2024, 5, 15));
    EXPECT_EQ(Child<ClickableLabel>(form, "Label1")->text(), "15");
}

TEST_F(EventsTest, TheDayAndDayNameAskForADateTheYearAndMonthDoNothing)
{
    for (ClickableLabel* label :
         {Child<ClickableLabel>(form, "Label1"), Child<ClickableLabel>(form, "Label2"),
          Child<ClickableLabel>(form, "Label3"), Child<ClickableLabel>(form, "Label4")}) {
        SCOPED_TRACE(label->objectName().toStdString());
        const bool asks = label == Child<ClickableLabel>(form, "Label1") ||
                          label == Child<ClickableLabel>(form, "Label2");
        boxes.clear();
        if (asks)
            boxes.answerText(std::nullopt);
        QTest::mouseClick(label, Qt::LeftButton, {}, Inside);
        ASSERT_EQ(boxes.asked().size(), asks ? 1u : 0u);
        if (asks) {
            EXPECT_EQ(boxes.asked().front().kind, "InputBox");
        }
    }
}

// An error that escapes a handler ends up in the window's error box.
TEST_F(EventsTest, AnErrorInAHandlerIsShownInTheErrorBox)
{
    boxes.answerText(QString("abc"));
    QTest::mouseClick(Child<ClickableLabel>(form, "Label1"), Qt::LeftButton, {}, Inside);
    EXPECT_EQ(boxes.errors().size(), 1);
    EXPECT_EQ(form.shownDate(), DayAt(2024, 5, 15));
}

TEST_F(EventsTest, MenuCommandsReachTheirHandlers)
{
    Child<QAction>(form, "J2")->trigger();
    EXPECT_EQ(form.shownDate(), DayAt(2024, 5, 16));
    Child<QAction>(form, "J1")->trigger();
    Child<QAction>(form, "J1")->trigger();
    EXPECT_EQ(form.shownDate(), DayAt(2024, 5, 14));
    Child<QAction>(form, "Aide1")->trigger();
    EXPECT_EQ(form.shownDate(), DayAt(1900, 1, 1));
    EXPECT_TRUE(boxes.errors().isEmpty()) << boxes.errors().join("; ").toStdString();
}

// Qt would flip the check mark before the command runs; the command must see
// the mark as it was and set it itself, so one click turns the option on.
TEST_F(EventsTest, TheRandomColourItemChangesOncePerClick)
{
    ASSERT_FALSE(Child<QAction>(form, "Couleurauhazard1")->isChecked());
    Child<QAction>(form, "Couleurauhazard1")->trigger();
    EXPECT_TRUE(Child<QAction>(form, "Couleurauhazard1")->isChecked());
    Child<QAction>(form, "Couleurauhazard1")->trigger();
    EXPECT_FALSE(Child<QAction>(form, "Couleurauhazard1")->isChecked());
}

} // namespace
