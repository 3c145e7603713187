// SPDX-License-Identifier: GPL-3.0-or-later
// Days before the year 1000 whose page would bear another day's file names:
// 10 February 202 is day 41 of 202, "20241", the key of 1 January 2024.
#include "WindowFixture.h"

#include "storage/DayFiles.h"
#include "window/ConflictNotice.h"

#include <QCoreApplication>
#include <QTest>

namespace
{

const QByteArray NewYearSlots = SlotFileBytes({{3, "Dentiste"}});
const QByteArray NewYearMemo = "Nouvel an\r\n";
const QString NoPageNotice = QStringLiteral(
    "Le 10/02/0202 ne peut pas avoir de page : le nom de ses fichiers serait celui d'un "
    "autre jour. Rien n'y est enregistré.");

class EarlyYearPage : public WindowTest
{
protected:
    void SetUp() override
    {
        folder.write("20241.tx2", NewYearSlots);
        folder.write("20241.tx1", NewYearMemo);
    }
    void expectNewYearUntouched() const
    {
        EXPECT_EQ(folder.files(), QStringList({"20241.tx1", "20241.tx2"}));
        EXPECT_EQ(folder.read("20241.tx2"), NewYearSlots);
        EXPECT_EQ(folder.read("20241.tx1"), NewYearMemo);
    }
};

TEST_F(EarlyYearPage, ShowsEmptyTakesNoTypingAndTouchesTheOtherDaysFiles)
{
    boxes.answerText(QStringLiteral("10/02/0202"));
    run([&] { form.enterDate(); });
    ASSERT_EQ(form.shownDate(), DayAt(202, 2, 10));

    EXPECT_FALSE(form.slotColumn().anyFilled());
    EXPECT_EQ(memoText(), "");
    EXPECT_TRUE(slot(3)->isReadOnly());
    EXPECT_TRUE(memo()->isReadOnly());
    EXPECT_EQ(boxes.notices(), QStringList{NoPageNotice});
    EXPECT_EQ(boxes.errors(), QStringList());

    QTest::keyClicks(slot(3), "tape");
    QTest::keyClicks(memo(), "tape");
    EXPECT_FALSE(form.slotColumn().anyFilled());
    EXPECT_EQ(memoText(), "");

    // Text that reaches the fields all the same is never saved.
    slot(3)->setText("forcé");
    memo()->setPlainText("forcé");
    run([&] { form.page().save(form.shownDate()); });
    tick();
    run([&] { form.page().clear(); });
    run([&] { form.page().save(form.shownDate()); });
    expectNewYearUntouched();

    // The other day's files changed elsewhere: nothing of them comes in.
    const QByteArray changed = SlotFileBytes({{3, "Changé ailleurs"}});
    folder.write("20241.tx2", changed);
    run([&] { form.followDisk(); });
    EXPECT_FALSE(form.slotColumn().anyFilled());
    slot(5)->setText("encore");
    run([&] { form.page().save(form.shownDate()); });
    EXPECT_EQ(folder.read("20241.tx2"), changed);
    folder.write("20241.tx2", NewYearSlots);

    // Leaving the day saves nothing of it; the told reason came once.
    run([&] { form.nextDay(); });
    EXPECT_EQ(form.shownDate(), DayAt(202, 2, 11));
    run([&] { form.today(); });
    EXPECT_EQ(form.shownDate(), DayAt(2024, 5, 15));
    EXPECT_FALSE(slot(3)->isReadOnly());
    EXPECT_FALSE(memo()->isReadOnly());
    expectNewYearUntouched();
    EXPECT_EQ(boxes.notices().count(NoPageNotice), 1);
    EXPECT_EQ(boxes.notices().size(), 2) << "11 February 202 is 2 January 2024's key";
    EXPECT_EQ(boxes.errors(), QStringList());

    // 1 January 2024 still has its page.
    display(DayAt(2024, 1, 1));
    EXPECT_EQ(slot(3)->text(), "Dentiste");
    EXPECT_EQ(memoText(), "Nouvel an");
}

// The conflict copies of 1 January 2024 bear the key of 10 February 202 as
// well: they are told with their own day's page only.
TEST_F(EarlyYearPage, TheOtherDaysConflictCopiesAreNotTold)
{
    const QString copy = "20241.sync-conflict-20240101-091000-QZ76VMQ.tx2";
    folder.write(copy, "x\r\n");
    ScriptedBoxes told;
    ConflictNotice notice(told);
    notice.copyCame(copy);
    notice.lookForCopies(DayAt(202, 2, 10));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(told.notices(), QStringList());

    notice.lookForCopies(DayAt(2024, 1, 1));
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(told.notices().size(), 1);
    EXPECT_TRUE(told.notices()[0].contains("01/01/2024") && told.notices()[0].contains(copy));
}

// Today is 10 February 202 (a clock set far back): its reminders are not
// those of 1 January 2024, which the same minute of that day gives.
TEST(EarlyYearReminders, ComeFromNoOtherDaysFile)
{
    struct Row {
        const char* name;
        int year;
        int month;
        int day;
        int reminders;
    };
    const Row rows[] = {{"10 February 202", 202, 2, 10, 0}, {"1 January 2024", 2024, 1, 1, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestWindow bench(MomentAt(row.year, row.month, row.day, 7, 59));
        bench.folder.write("20241.tx2", NewYearSlots);
        bench.display(DayAt(row.year, row.month, row.day));
        bench.form.preferences().setLeadMinutes(1);
        bench.tick();
        EXPECT_EQ(bench.boxes.messages().size(), row.reminders);
        EXPECT_EQ(bench.folder.read("20241.tx2"), NewYearSlots);
    }
}

} // namespace
