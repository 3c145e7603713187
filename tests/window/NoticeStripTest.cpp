// SPDX-License-Identifier: GPL-3.0-or-later
// The notices the program raises by itself, in the window's strip: they take
// no keyboard and move nothing on the page, on any platform.
#include "window/NoticeStrip.h"
#include "WindowFixture.h"
#include "window/QtBoxes.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace
{

class NoticeStripTest : public ::testing::Test, public TestWindow
{
protected:
    void SetUp() override
    {
        real.setParent(&form);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    NoticeStrip* strip() const { return form.findChild<NoticeStrip*>(); }
    QList<QWidget*> rows() const
    {
        return strip() ? strip()->findChildren<QWidget*>("Notice", Qt::FindDirectChildrenOnly)
                       : QList<QWidget*>();
    }
    // Every control of the page where it is now.
    QList<QRect> pageGeometry() const
    {
        QList<QRect> places{form.geometry()};
        for (const QWidget* control : form.centralWidget()->findChildren<QWidget*>())
            places << control->geometry();
        return places;
    }
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Keys as the user types them: to whatever has the keyboard.
    static void type(const char* keys) { QTest::keyClicks(QApplication::focusWidget(), keys); }

    QtBoxes real;
};

TEST_F(NoticeStripTest, KeysKeepGoingIntoTheFieldAndNothingMoves)
{
    slot(5)->setFocus();
    type("a");
    const QList<QRect> before = pageGeometry();
    const qsizetype windows = QApplication::topLevelWidgets().size();

    real.ShowNotice("Ces caractères ne peuvent pas être enregistrés : ł.");
    real.ShowNotice("Ces caractères ne peuvent pas être enregistrés : ł.");
    settle();
    type("bcdef");

    ASSERT_NE(strip(), nullptr);
    EXPECT_EQ(rows().size(), 1) << "the same text in sight is not shown twice";
    EXPECT_TRUE(strip()->isVisible());
    EXPECT_FALSE(strip()->isWindow());
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), slot(5));
    EXPECT_EQ(slot(5)->text(), "abcdef");
    EXPECT_EQ(pageGeometry(), before);
    EXPECT_TRUE(form.centralWidget()->geometry().contains(strip()->geometry()));
    for (const QWidget* control : strip()->findChildren<QWidget*>())
        EXPECT_EQ(control->focusPolicy(), Qt::NoFocus) << control->objectName().toStdString();
}

// A title from a calendar may hold a character the desktop has no font for:
// the notice names it by its code point rather than draw a box.
TEST_F(NoticeStripTest, ANoticeNamesTheCharactersItsFontCannotDraw)
{
    real.ShowNotice(QString::fromUtf8("« Fête \U0010FFFD » a des caractères"));
    settle();
    ASSERT_EQ(rows().size(), 1);
    const auto* label = rows().front()->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QString::fromUtf8("« Fête U+10FFFD » a des caractères"));
}

// OK by the mouse, and Échap for the newest; Échap with no notice in sight is
// the field's own key again.
TEST_F(NoticeStripTest, OkAnswersByMouseAndEscapeAnswersTheNewest)
{
    slot(5)->setFocus();
    real.ShowNotice("premier");
    real.ShowNotice("second");
    settle();
    ASSERT_EQ(strip()->texts(), QStringList({"premier", "second"}));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(strip()->texts(), QStringList({"premier"}));
    EXPECT_EQ(QApplication::focusWidget(), slot(5));

    QTest::mouseClick(rows().front()->findChild<QPushButton*>("NoticeOk"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(strip()->texts().isEmpty());
    EXPECT_FALSE(strip()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), slot(5));
    type("x");
    EXPECT_EQ(slot(5)->text(), "x");
}

// An action beside the OK runs once, when pressed, and closes its notice;
// Return typed as it opens answers nothing.
TEST_F(NoticeStripTest, AnActionRunsOnceWhenPressed)
{
    slot(5)->setFocus();
    int pressed = 0;
    real.ShowNoticeWithAction("Rien n'a été retiré.", "Retirer des pages", [&] { ++pressed; });
    settle();
    type("ab");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(slot(5)->text(), "ab");

    auto* action = rows().front()->findChild<QPushButton*>("NoticeAction");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), "Retirer des pages");
    QTest::mouseClick(action, Qt::LeftButton);
    settle();
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(rows().isEmpty());
}

// A few in sight at once, the rest waiting for their turn.
TEST_F(NoticeStripTest, TheOthersWaitUntilOneIsAnswered)
{
    for (const char* text : {"un", "deux", "trois", "quatre"})
        real.ShowNotice(text);
    settle();
    EXPECT_EQ(rows().size(), NoticeStrip::kInSight);
    EXPECT_EQ(strip()->texts(), QStringList({"un", "deux", "trois", "quatre"}));
    strip()->answerNewest();
    settle();
    ASSERT_EQ(rows().size(), NoticeStrip::kInSight);
    EXPECT_EQ(rows().last()->property("noticeText").toString(), "quatre");
}

// The strip lies over the half of the page away from the field typed into.
TEST_F(NoticeStripTest, TheStripLeavesTheFieldTypedIntoInSight)
{
    for (const int row : {1, 26}) {
        SCOPED_TRACE(row);
        slot(row)->setFocus();
        real.ShowNotice(QStringLiteral("Un avis, le champ %1 ayant le clavier.").arg(row));
        settle();
        const QRect field(slot(row)->mapTo(&form, QPoint(0, 0)), slot(row)->size());
        EXPECT_FALSE(strip()->geometry().intersects(field));
        strip()->answerNewest();
        settle();
    }
}

// A screen reader reads each notice as an alert, with its text. (The alert
// event itself goes to a platform's bridge only, which the offscreen
// platform has not: the desktop test of assistive tools sees it.)
TEST_F(NoticeStripTest, EachNoticeIsAnAlertForAssistiveTools)
{
    real.ShowNotice("La page du 15/05/2024 a une autre version.");
    settle();
    ASSERT_EQ(rows().size(), 1);
    QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(rows().front());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
    EXPECT_EQ(alert->text(QAccessible::Name), "La page du 15/05/2024 a une autre version.");
}

} // namespace
