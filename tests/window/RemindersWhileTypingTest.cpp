// SPDX-License-Identifier: GPL-3.0-or-later
// A reminder that falls due while the user types, on another day or on
// today: the page stays where the words go until the user pauses, then the
// window switches to today with the box, as when nobody types.
#include "WindowFixture.h"
#include "window/TypingPause.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

using namespace std::chrono_literals;

const Day May15 = DayAt(2024, 5, 15);
const Day May16 = DayAt(2024, 5, 16);

class RemindersWhileTyping : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bench.folder.write("2024136.tx2", SlotFileBytes({{7, "Dentiste"}}));
        bench.folder.write("2024136.tx1", "Premi\xe8re ligne\r\n");
        bench.form.show();
        bench.display(May16);
        bench.memo()->setFocus();
        QCoreApplication::processEvents();
    }

    void type(const char* text)
    {
        QTest::keyClicks(bench.memo(), text);
        steady.advance(300ms);
    }
    void pause(std::chrono::milliseconds length)
    {
        steady.advance(length);
        bench.form.typingPause().check();
        QCoreApplication::sendPostedEvents();
    }

    ScopedSteadyClock steady;
    TestWindow bench{MomentAt(2024, 5, 15, 9, 59, 50)};
};

TEST_F(RemindersWhileTyping, TheSwitchAndTheBoxWaitForAPauseAndTheWordsStayOnTheirDay)
{
    type("Lundi on ");
    bench.clock.set(MomentAt(2024, 5, 15, 10, 0));
    bench.tick();
    EXPECT_EQ(bench.form.shownDate(), May16) << "switched while keys were coming";
    EXPECT_EQ(bench.boxes.messages(), QStringList());
    // The desktop's notification takes no keys: it goes at once.
    EXPECT_EQ(bench.boxes.notifications(), QStringList{"Rendez-vous de 10:00\nDentiste"});

    type("part ");
    pause(1500ms);
    type("tard");
    bench.clock.set(MomentAt(2024, 5, 15, 10, 1));
    bench.tick();  // the reminder's second minute, still while typing
    pause(1600ms); // 1.9 s since the last key
    EXPECT_EQ(bench.form.shownDate(), May16);
    EXPECT_EQ(bench.boxes.messages(), QStringList());

    pause(100ms);
    EXPECT_EQ(bench.form.shownDate(), May15);
    EXPECT_EQ(bench.boxes.messages(), QStringList{"Il est 10:01:00, à 10:00:00 -> Dentiste"})
        << "one box for the slot announced twice while the user typed";
    EXPECT_EQ(QApplication::focusWidget(), bench.memo());
    // Every word typed went to the 16th, none to the start of the 15th's notes.
    EXPECT_EQ(bench.folder.read("2024137.tx1"), "Lundi on part tard\r\n");
    EXPECT_EQ(bench.folder.read("2024136.tx1"), "Premi\xe8re ligne\r\n");
    EXPECT_EQ(bench.memoText(), "Première ligne");
}

// Without keys coming, the reminder is what it always was: the switch and
// the box at the tick itself.
TEST_F(RemindersWhileTyping, WithoutKeysTheReminderComesAtTheTick)
{
    type("Lundi");
    steady.advance(TypingPause::kPause);
    bench.clock.set(MomentAt(2024, 5, 15, 10, 0));
    bench.tick();
    EXPECT_EQ(bench.form.shownDate(), May15);
    EXPECT_EQ(bench.boxes.messages(), QStringList{"Il est 10:00:00, à 10:00:00 -> Dentiste"});
}

// Late reminders wait for the pause like the others, each slot once; the
// same slot with the same text on two days is two reminders.
TEST_F(RemindersWhileTyping, TheSameSlotOfTwoDaysIsTwoLateReminders)
{
    bench.folder.write("2024137.tx2", SlotFileBytes({{7, "Dentiste"}}));
    type("Lundi");
    bench.clock.set(MomentAt(2024, 5, 15, 10, 5));
    bench.tick(); // asleep across the 15th's 10:00
    type(" on");
    bench.clock.set(MomentAt(2024, 5, 16, 10, 5));
    bench.tick(); // and across the 16th's
    EXPECT_EQ(bench.boxes.messages(), QStringList());
    pause(TypingPause::kPause);
    EXPECT_EQ(bench.boxes.messages(),
              QStringList{"En retard : Il est 10:05:00, à 10:00:00 (le 15/05/2024) -> Dentiste\n"
                          "En retard : Il est 10:05:00, à 10:00:00 -> Dentiste"});
    // Each went to the desktop at its own tick, on its own day.
    EXPECT_EQ(bench.boxes.notifications(),
              QStringList(2, "En retard : Rendez-vous de 10:00\nDentiste"));
    EXPECT_EQ(bench.form.shownDate(), May16);
}

// A new day waits for the pause too: the sentence typed across midnight
// stays on the day it was begun on.
TEST_F(RemindersWhileTyping, MidnightWaitsForThePause)
{
    bench.display(May15);
    bench.memo()->setFocus();
    bench.memo()->moveCursor(QTextCursor::End);
    bench.clock.set(MomentAt(2024, 5, 15, 23, 59, 50));
    type(" et la suite");
    bench.clock.set(MomentAt(2024, 5, 16, 0, 0, 5));
    bench.tick();
    EXPECT_EQ(bench.form.shownDate(), May15);
    type(" du soir");
    pause(TypingPause::kPause);
    EXPECT_EQ(bench.form.shownDate(), May16);
    EXPECT_EQ(bench.folder.read("2024136.tx1"), "Premi\xe8re ligne et la suite du soir\r\n");
}

} // namespace
