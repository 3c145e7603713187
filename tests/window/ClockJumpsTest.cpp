// SPDX-License-Identifier: GPL-3.0-or-later
// The clock moved under the running window: set forward or back, the two
// changes of summer time in Paris, midnight and New Year's Eve while a box is
// open, a machine asleep across a reminder. Saves go to the page they belong
// to, midnight switches once, and a reminder whose minutes no tick saw comes
// once, late, saying so.
#include "SlotFileBytes.h"
#include "WindowFixture.h"
#include "WindowParts.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace
{

const Day May15 = DayAt(2024, 5, 15);

QStringList LateOnes(const QStringList& messages)
{
    QStringList late;
    for (const QString& message : messages)
        if (message.startsWith("En retard : "))
            late << message;
    return late;
}

TEST(ClockJumps, ALateTickGivesTheRemindersItMissedOnceSayingSo)
{
    const struct {
        const char* name;
        LocalMoment from, to;
        QStringList late; // the one box of late reminders, or none
    } rows[] = {
        {"set forward 3 hours",
         MomentAt(2024, 5, 15, 7, 50),
         MomentAt(2024, 5, 15, 10, 50),
         {"En retard : Il est 10:50:00, à 08:00:00 -> Dentiste\n"
          "En retard : Il est 10:50:00, à 10:30:00 -> Banque"}},
        {"asleep across the 08:00 slot",
         MomentAt(2024, 5, 15, 7, 58),
         MomentAt(2024, 5, 15, 8, 5),
         {"En retard : Il est 08:05:00, à 08:00:00 -> Dentiste"}},
        {"set back an hour", MomentAt(2024, 5, 15, 10, 50), MomentAt(2024, 5, 15, 9, 50), {}},
        {"a tick in the reminder's second minute is not late",
         MomentAt(2024, 5, 15, 7, 59),
         MomentAt(2024, 5, 15, 8, 1),
         {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestWindow bench(row.from);
        bench.folder.write("2024136.tx2", SlotFileBytes({{3, "Dentiste"}, {8, "Banque"}}));
        bench.form.show();
        bench.form.slotColumn().slotEdit(26)->setText("tapé avant le saut");
        bench.tick();
        bench.boxes.clear();

        bench.clock.set(row.to);
        bench.tick();
        EXPECT_EQ(LateOnes(bench.boxes.messages()), row.late);
        // The next tick gives nothing late again.
        bench.boxes.clear();
        bench.clock.advanceMinutes(1);
        bench.tick();
        EXPECT_EQ(LateOnes(bench.boxes.messages()), QStringList());

        EXPECT_EQ(bench.form.shownDate(), May15);
        EXPECT_EQ(bench.folder.read("2024136.tx2"),
                  SlotFileBytes({{3, "Dentiste"}, {8, "Banque"}, {26, "tapé avant le saut"}}));
        EXPECT_EQ(bench.boxes.errors(), QStringList());
    }
}

// Set back an hour across midnight: the minute 00:00 comes twice, the new day
// once.
TEST(ClockJumps, MidnightSwitchesOnceWhenTheClockGoesBackAcrossIt)
{
    TestWindow bench(MomentAt(2024, 5, 15, 23, 59, 30));
    bench.form.preferences().setLeadMinutes(-1);
    bench.form.show();
    bench.clock.set(MomentAt(2024, 5, 16, 0, 0, 30));
    bench.tick();
    EXPECT_EQ(bench.form.shownDate(), DayAt(2024, 5, 16));

    // The user goes back to the 15th; the clock goes back over midnight.
    bench.form.showDay(May15);
    bench.clock.set(MomentAt(2024, 5, 15, 23, 30, 30));
    bench.tick();
    bench.clock.set(MomentAt(2024, 5, 16, 0, 0, 30));
    bench.tick();
    EXPECT_EQ(bench.form.shownDate(), May15) << "the 16th was switched to already";
}

// A laptop closed at 23:40 and opened at 08:10: the first tick of the new
// day shows it, once, and what was typed the evening before stays on its day.
// A reminder of the morning that went by in the night comes late, on today's
// page.
TEST(ClockJumps, TheFirstTickAfterANightsSleepShowsTodayOnce)
{
    TestWindow bench(MomentAt(2024, 5, 15, 23, 40));
    bench.folder.write("2024137.tx2", SlotFileBytes({{3, "Dentiste"}}));
    bench.form.show();
    bench.slot(20)->setText("tapé le soir");
    bench.tick();

    bench.clock.set(MomentAt(2024, 5, 16, 8, 10));
    bench.tick();
    EXPECT_EQ(bench.form.shownDate(), DayAt(2024, 5, 16));
    EXPECT_EQ(bench.folder.read("2024136.tx2"), SlotFileBytes({{20, "tapé le soir"}}));
    EXPECT_EQ(bench.boxes.messages(),
              QStringList{"En retard : Il est 08:10:00, à 08:00:00 -> Dentiste"});

    // Back on the 15th by choice: later ticks of the 16th leave it there.
    bench.form.showDay(May15);
    bench.clock.set(MomentAt(2024, 5, 16, 8, 11));
    bench.tick();
    EXPECT_EQ(bench.form.shownDate(), May15);
    EXPECT_EQ(bench.boxes.errors(), QStringList());
}

// The machine sleeps between the start and the first tick: the reminder
// whose minute went by in that sleep comes, late, at the first tick.
TEST(ClockJumps, AReminderBetweenTheStartAndTheFirstTickComesLate)
{
    TestWindow bench(MomentAt(2024, 5, 15, 7, 58, 20));
    bench.folder.write("2024136.tx2", SlotFileBytes({{3, "Dentiste"}}));
    bench.form.show();
    bench.clock.set(MomentAt(2024, 5, 15, 8, 5));
    bench.tick();
    EXPECT_EQ(bench.boxes.messages(),
              QStringList{"En retard : Il est 08:05:00, à 08:00:00 -> Dentiste"});
}

// New Year's Eve with the date box open: the ticks under it save the old
// year's page under its own name, switch once to the new year, and the
// answer then counts from the day shown.
TEST(ClockJumps, NewYearUnderAnOpenBoxSavesEachPageUnderItsOwnDay)
{
    TestWindow bench(MomentAt(2024, 12, 31, 23, 59, 20));
    bench.form.preferences().setLeadMinutes(-1);
    bench.form.show();
    bench.form.slotColumn().slotEdit(1)->setText("Réveillon");
    bool ticked = false;
    bench.boxes.whileOpen = [&](const ScriptedBoxes::Asked& box) {
        if (box.kind != "InputBox" || ticked)
            return;
        ticked = true;
        bench.clock.set(MomentAt(2025, 1, 1, 0, 0, 10));
        bench.tick();
        bench.form.slotColumn().slotEdit(2)->setText("Premier de l'an");
        bench.clock.set(MomentAt(2025, 1, 1, 0, 0, 50));
        bench.tick();
    };
    bench.boxes.answerText(QString("+1"));
    bench.form.enterDate();

    EXPECT_EQ(bench.folder.read("2024366.tx2"), SlotFileBytes({{1, "Réveillon"}}));
    EXPECT_EQ(bench.folder.read("20251.tx2"), SlotFileBytes({{2, "Premier de l'an"}}));
    EXPECT_EQ(bench.form.shownDate(), DayAt(2025, 1, 2));
    EXPECT_EQ(Child<ClickableLabel>(bench.form, "Label3")->text(), "2025");
    EXPECT_EQ(bench.boxes.errors(), QStringList());
}

// Summer time in Paris: the wall clock that the program reads jumps an hour
// forward in March and back in October. Ticks each minute of real time from
// midnight to past 07:00: the 07:00 slot is announced as at any other day,
// nothing comes late, midnight switches once and every save goes to the day's
// own page.
TEST(ClockJumps, SummerTimeChangesInParisMoveNothing)
{
    const QTimeZone paris("Europe/Paris");
    if (!paris.isValid())
        GTEST_SKIP() << "no time zone data for Europe/Paris on this system";
    for (const QDate day : {QDate(2024, 3, 31), QDate(2024, 10, 27)}) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        QDateTime instant(day.addDays(-1), QTime(23, 58, 30), paris);
        const auto wallClock = [&] {
            const QDateTime local = instant.toTimeZone(paris);
            const QDate date = local.date();
            return LocalMoment{DayAt(date.year(), date.month(), date.day()),
                               std::chrono::milliseconds{local.time().msecsSinceStartOfDay()}};
        };
        TestWindow bench(wallClock());
        ScopedClock clock(ClockSource{wallClock});
        const QString slotFile = QString::number(day.year()) + QString::number(day.dayOfYear());
        bench.folder.write(slotFile + ".tx2", SlotFileBytes({{1, "Marché"}}));
        bench.form.show();
        bench.form.slotColumn().slotEdit(3)->setText("la veille");

        int reminders = 0;
        for (int minute = 0; instant.toTimeZone(paris).time() < QTime(7, 5) ||
                             instant.toTimeZone(paris).date() < day;
             ++minute) {
            instant = instant.addSecs(60);
            bench.tick();
            reminders += int(bench.boxes.messages().size());
            bench.boxes.clear();
            if (minute == 10)
                bench.form.slotColumn().slotEdit(4)->setText("le jour même");
        }
        EXPECT_EQ(reminders, 2) << "07:00 and 07:01";
        EXPECT_EQ(bench.form.shownDate(), DayAt(day.year(), day.month(), day.day()));
        const QDate eve = day.addDays(-1);
        EXPECT_EQ(bench.folder.read(QString::number(eve.year()) + QString::number(eve.dayOfYear()) +
                                    ".tx2"),
                  SlotFileBytes({{3, "la veille"}}));
        EXPECT_EQ(bench.folder.read(slotFile + ".tx2"),
                  SlotFileBytes({{1, "Marché"}, {4, "le jour même"}}));
        EXPECT_EQ(bench.boxes.errors(), QStringList());
    }
}

} // namespace
