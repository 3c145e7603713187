// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowFixture.h"
#include "window/PageColours.h"

#include "calendar/Holidays.h"
#include "runtime/WallClockMinuteTimer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace
{

// Wednesday 15 May 2024 is day 136 of the year.
constexpr auto TodaysSlotFile = "2024136.tx2";

struct ReminderCase {
    const char* name;
    int hour, minute, second;
    int lead;
    std::optional<QByteArray> slotFile; // today's, none when empty
    QString message;                    // none when empty
    std::optional<ReminderBeep> beep;
};

QByteArray AllSlotsFilled()
{
    return SlotFileBytes({{1, "a"},  {2, "b"},  {3, "c"},  {4, "d"},  {5, "e"},  {6, "f"},
                          {7, "g"},  {8, "h"},  {9, "i"},  {10, "j"}, {11, "k"}, {12, "l"},
                          {13, "m"}, {14, "n"}, {15, "o"}, {16, "p"}, {17, "q"}, {18, "r"},
                          {19, "s"}, {20, "t"}, {21, "u"}, {22, "v"}, {23, "w"}, {24, "x"},
                          {25, "y"}, {26, "z"}});
}

TEST(Reminders, DueSlotOfToday)
{
    constexpr int Largest = std::numeric_limits<int>::max();
    const auto warning = ReminderBeep::Warning;
    const auto bell = ReminderBeep::Default;
    const ReminderCase rows[] = {
        {"lead 10 at 08:50:12 announces 09:00 with the seconds of now", 8, 50, 12, 10,
         SlotFileBytes({{5, "Dentiste"}}), "Il est 08:50:12, à 09:00:00 -> Dentiste", warning},
        {"06:59 lead 1 announces 07:00", 6, 59, 0, 1, SlotFileBytes({{1, "Réveil"}}),
         "Il est 06:59:00, à 07:00:00 -> Réveil", warning},
        {"06:59 lead 0 announces nothing", 6, 59, 0, 0, SlotFileBytes({{1, "Réveil"}}), {}, {}},
        {"lead 60 at 08:00 carries to 09:00", 8, 0, 0, 60, SlotFileBytes({{5, "Dentiste"}}),
         "Il est 08:00:00, à 09:00:00 -> Dentiste", warning},
        {"lead 60 at 08:01 announces 09:00 again", 8, 1, 0, 60, SlotFileBytes({{5, "Dentiste"}}),
         "Il est 08:01:00, à 09:00:00 -> Dentiste", warning},
        {"lead 29 at 08:31 announces 09:00", 8, 31, 0, 29, SlotFileBytes({{5, "Dentiste"}}),
         "Il est 08:31:00, à 09:00:00 -> Dentiste", warning},
        {"lead 15 at 19:15 announces 19:30", 19, 15, 0, 15, SlotFileBytes({{26, "Train"}}),
         "Il est 19:15:00, à 19:30:00 -> Train", bell},
        {"lead 15 at 19:45 lies past the last slot", 19, 45, 0, 15, AllSlotsFilled(), {}, {}},
        {"lead -1 turns reminders off", 8, 0, 0, -1, AllSlotsFilled(), {}, {}},
        {"lead 90 at 08:00 announces 09:30", 8, 0, 0, 90, SlotFileBytes({{6, "Réunion"}}),
         "Il est 08:00:00, à 09:30:00 -> Réunion", bell},
        {"lead 90 at 08:45 leaves minute 75", 8, 45, 0, 90, AllSlotsFilled(), {}, {}},
        {"largest lead time announces nothing", 8, 59, 0, Largest, AllSlotsFilled(), {}, {}},
        {"minute 30 with both texts announces the half hour only", 10, 30, 0, 0,
         SlotFileBytes({{7, "Plein"}, {8, "Demi"}}), "Il est 10:30:00, à 10:30:00 -> Demi", bell},
        {"minute 31 announces the half hour again", 10, 31, 0, 0, SlotFileBytes({{8, "Demi"}}),
         "Il est 10:31:00, à 10:30:00 -> Demi", bell},
        {"minute 2 is past the reminder", 10, 2, 0, 0, AllSlotsFilled(), {}, {}},
        {"19:01 reads the last full hour", 19, 1, 0, 0, SlotFileBytes({{25, "Dernier"}}),
         "Il est 19:01:00, à 19:00:00 -> Dernier", warning},
        {"empty due slot among full ones",
         9,
         0,
         0,
         0,
         SlotFileBytes({{4, "avant"}, {6, "après"}, {7, "plus tard"}}),
         {},
         {}},
        {"a text of blanks is announced", 8, 0, 0, 0, SlotFileBytes({{3, "   "}}),
         "Il est 08:00:00, à 08:00:00 ->    ", warning},
        {"no slot file for today", 8, 0, 0, 0, std::nullopt, {}, {}},
        {"a short file reads its lines", 8, 0, 0, 0, QByteArray("un\r\ndeux\r\ntrois\r\n"),
         "Il est 08:00:00, à 08:00:00 -> trois", warning},
        {"a short file reads missing lines as empty",
         9,
         0,
         0,
         0,
         QByteArray("un\r\ndeux\r\ntrois\r\n"),
         {},
         {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestWindow bench(MomentAt(2024, 5, 15, row.hour, row.minute, row.second));
        if (row.slotFile)
            bench.folder.write(TodaysSlotFile, *row.slotFile);
        bench.display(DayAt(2024, 5, 15));
        bench.form.preferences().setLeadMinutes(row.lead);

        bench.tick();

        EXPECT_EQ(bench.boxes.messages(),
                  row.message.isEmpty() ? QStringList() : QStringList{row.message});
        EXPECT_EQ(bench.beeps, row.beep ? std::vector{*row.beep} : std::vector<ReminderBeep>{});
        EXPECT_EQ(bench.boxes.errors(), QStringList());
    }
}

// Today's slot file is there but cannot be read: no reminder and no error, as
// for a missing file; the next tick tries again. Another day is displayed, so
// only the reminder reads the file.
TEST(Reminders, SlotFileThatCannotBeReadGivesNoReminder)
{
    struct Row {
        const char* name;
        std::function<bool()> makeFile;
    };
    const Row rows[] = {
        // Every read of /proc/self/mem at offset 0 fails, also for root.
        {"unreadable", [] { return QFile::link("/proc/self/mem", TodaysSlotFile); }},
        // Line 3 holds the 08:00 text, which would be due if the file were read.
        {"over the size bound",
         [] {
             QFile file(TodaysSlotFile);
             const QByteArray bytes =
                 "\r\n\r\nR\xE9union\r\n" + QByteArray(SlotFileMaxBytes, 'x') + "\r\n";
             return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestWindow bench(MomentAt(2024, 5, 15, 8, 0));
        ASSERT_TRUE(row.makeFile());
        bench.display(DayAt(2024, 5, 14));

        bench.tick();

        EXPECT_EQ(bench.boxes.messages(), QStringList());
        EXPECT_EQ(bench.beeps, std::vector<ReminderBeep>{});
        EXPECT_EQ(bench.boxes.errors(), QStringList());
    }
}

TEST(Reminders, ComeOnTodaysPageWhenAnotherDayIsShown)
{
    TestWindow bench(MomentAt(2024, 5, 15, 7, 50));
    // What the window shows at the moment the reminder box opens.
    QString day, slot3, slot1;
    bool memoFocused = false;
    bench.boxes.whileOpen = [&](const ScriptedBoxes::Asked&) {
        day = bench.caption("Label1") + " " + bench.caption("Label4");
        slot1 = bench.slot(1)->text();
        slot3 = bench.slot(3)->text();
        memoFocused = bench.form.focusWidget() == bench.memo();
    };
    bench.folder.write(TodaysSlotFile, SlotFileBytes({{3, "Dentiste"}}));
    bench.form.preferences().setLeadMinutes(10);
    bench.display(DayAt(2024, 4, 14));
    bench.form.slotColumn().slotEdit(1)->setText("Écrit en avril");

    bench.checkReminders();

    // The April page is saved by the reminder itself, before the switch.
    EXPECT_EQ(bench.folder.read("2024105.tx2"), SlotFileBytes({{1, "Écrit en avril"}}));
    EXPECT_EQ(day, "15 Mai");
    EXPECT_EQ(slot3, "Dentiste");
    EXPECT_EQ(slot1, "");
    EXPECT_TRUE(memoFocused);
    EXPECT_EQ(bench.form.shownDate(), DayAt(2024, 5, 15));
    EXPECT_EQ(bench.boxes.messages(), QStringList{"Il est 07:50:00, à 08:00:00 -> Dentiste"});
}

// Beside the box, the desktop is told, so that the reminder reaches the user
// away from the window too; the box stays.
TEST(Reminders, TheDesktopIsNotifiedWithTheSlotsTimeAndText)
{
    TestWindow bench(MomentAt(2024, 5, 15, 12, 20));
    bench.folder.write(TodaysSlotFile,
                       SlotFileBytes({{12, "Déjeuner <Paul> & Léa"}, {13, "Banque"}}));
    bench.form.preferences().setLeadMinutes(10);

    bench.checkReminders();
    EXPECT_EQ(bench.boxes.notifications(),
              QStringList{"Rendez-vous de 12:30\nDéjeuner <Paul> & Léa"});
    EXPECT_EQ(bench.boxes.messages(),
              QStringList{"Il est 12:20:00, à 12:30:00 -> Déjeuner <Paul> & Léa"});

    // No reminder, no notification.
    bench.boxes.clear();
    bench.clock.set(MomentAt(2024, 5, 15, 12, 25));
    bench.checkReminders();
    EXPECT_TRUE(bench.boxes.notifications().isEmpty());

    // A reminder whose minute no tick saw (the machine asleep) says so there too.
    bench.boxes.clear();
    bench.clock.set(MomentAt(2024, 5, 15, 12, 55));
    bench.checkReminders();
    EXPECT_EQ(bench.boxes.notifications(), QStringList{"En retard : Rendez-vous de 13:00\nBanque"});
}

TEST(MidnightSwitch, BringsTheWindowToTheNewDayWhateverTheLeadTime)
{
    TestWindow bench(MomentAt(2024, 4, 30, 23, 59, 30));
    bench.folder.write("2024122.tx2", SlotFileBytes({{2, "Muguet"}}));
    bench.form.preferences().setLeadMinutes(-1);
    bench.display(DayAt(2024, 4, 30));
    bench.form.slotColumn().slotEdit(4)->setText("Fin d'avril");

    bench.tick(); // 23:59: still April
    EXPECT_EQ(bench.form.shownDate(), DayAt(2024, 4, 30));

    bench.form.slotColumn().slotEdit(4)->setText("Fin d'avril, tard");
    bench.clock.set(MomentAt(2024, 5, 1, 0, 0, 40));
    bench.checkReminders();

    EXPECT_EQ(bench.folder.read("2024121.tx2"), SlotFileBytes({{4, "Fin d'avril, tard"}}));
    EXPECT_EQ(bench.form.shownDate(), DayAt(2024, 5, 1));
    EXPECT_EQ(Child<ClickableLabel>(bench.form, "Label1")->text(), "1");
    EXPECT_EQ(Child<ClickableLabel>(bench.form, "Label4")->text(), "Mai");
    EXPECT_EQ(Child<QLabel>(bench.form, "Label34")->text(), HolidayName(DayAt(2024, 5, 1)));
    EXPECT_EQ(bench.form.slotColumn().slotEdit(2)->text(), "Muguet");
    EXPECT_EQ(bench.form.slotColumn().slotEdit(4)->text(), "");
    EXPECT_EQ(bench.boxes.messages(), QStringList());

    // Only the minute 00:00 switches: a page chosen at 00:01 stays.
    bench.display(DayAt(2024, 4, 30));
    bench.clock.set(MomentAt(2024, 5, 1, 0, 1));
    bench.tick();
    EXPECT_EQ(bench.form.shownDate(), DayAt(2024, 4, 30));
    EXPECT_EQ(bench.boxes.errors(), QStringList());
}

TEST(HighlightCurrentSlot, MarksTheRowOfTheClockWhateverDayIsShown)
{
    const struct {
        const char* name;
        int hour, minute;
        int redSlot; // 0: none
    } rows[] = {
        {"07:00, first row", 7, 0, 1},
        {"12:00, noon", 12, 0, 11},
        {"12:30, row 11 black again", 12, 30, 12},
        {"19:59, last row", 19, 59, 26},
        {"20:00, no row", 20, 0, 0},
        {"06:59, no row", 6, 59, 0},
    };
    // One window for all, so that a red row left from the time before shows.
    TestWindow bench(MomentAt(2024, 5, 15, 7, 0));
    bench.display(DayAt(1900, 1, 1));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        bench.clock.set(MomentAt(2024, 5, 15, row.hour, row.minute, 59));
        bench.tick();
        for (int n = 1; n <= kSlotCount; ++n) {
            SCOPED_TRACE(n);
            // The red as deep as it must be to be read on the white page.
            const QColor red =
                ReadableInk(clRed, clWhite, bench.form.slotColumn().slotEdit(n)->font());
            const QColor expected = n == row.redSlot ? red : n % 2 == 1 ? Qt::black : Qt::blue;
            EXPECT_EQ(bench.form.slotColumn().timeLabel(n)->palette().color(QPalette::WindowText),
                      expected);
            EXPECT_EQ(bench.form.slotColumn().slotEdit(n)->palette().color(QPalette::Text),
                      expected);
        }
    }
}

TEST(TickSave, FailureIsShownOnceUntilASaveWorksAndRemindersGoOn)
{
    TestWindow bench(MomentAt(2024, 5, 15, 8, 0));
    bench.folder.write(TodaysSlotFile, SlotFileBytes({{3, "Dentiste"}}));
    bench.display(DayAt(2024, 5, 14));
    // A folder in the place of the page's slot file: every save of it fails.
    ASSERT_TRUE(QDir(bench.folder.path()).mkdir("2024135.tx2"));
    bench.form.slotColumn().slotEdit(1)->setText("Veille");

    bench.tick();
    ASSERT_EQ(bench.boxes.notices().size(), 1);
    // The reminder is given; the page that could not be saved stays shown.
    EXPECT_EQ(bench.boxes.messages(), QStringList{"Il est 08:00:00, à 08:00:00 -> Dentiste"});
    EXPECT_EQ(bench.form.shownDate(), DayAt(2024, 5, 14));
    EXPECT_EQ(bench.form.slotColumn().slotEdit(1)->text(), "Veille");

    bench.clock.set(MomentAt(2024, 5, 15, 8, 1));
    bench.tick();
    EXPECT_EQ(bench.boxes.notices().size(), 1);
    EXPECT_EQ(bench.boxes.messages().size(), 2);

    ASSERT_TRUE(QDir(bench.folder.path()).rmdir("2024135.tx2"));
    bench.clock.set(MomentAt(2024, 5, 15, 8, 2));
    bench.tick();
    EXPECT_EQ(bench.folder.read("2024135.tx2"), SlotFileBytes({{1, "Veille"}}));
    EXPECT_EQ(bench.boxes.notices().size(), 1);

    // Once a save has worked, the same failure is news again.
    ASSERT_TRUE(QFile::remove(bench.folder.filePath("2024135.tx2")));
    ASSERT_TRUE(QDir(bench.folder.path()).mkdir("2024135.tx2"));
    bench.form.slotColumn().slotEdit(1)->setText("Veille, encore");
    bench.tick();
    EXPECT_EQ(bench.boxes.notices().size(), 2);
}

TEST(Reminders, TicksGoOnUnderAnOpenReminderBox)
{
    TestWindow bench(MomentAt(2024, 5, 15, 8, 0));
    bench.folder.write(TodaysSlotFile, SlotFileBytes({{3, "Dentiste"}}));
    bench.display(DayAt(2024, 5, 15));
    auto& boxes = bench.boxes;
    const QString secondReminder = "Il est 08:01:00, à 08:00:00 -> Dentiste";
    const auto closeWhen = [&](const QList<std::pair<QString, int>>& shownSoFar) {
        return shownSoFar.contains(std::pair{secondReminder, 2}) &&
               bench.folder.read(TodaysSlotFile) ==
                   SlotFileBytes({{3, "Dentiste"}, {5, "Réunion"}});
    };
    // The first reminder box is left open, as the user may leave it: it
    // waits, with the event loop running, until the ticks under it have done
    // what the test looks for, or ten seconds. The boxes opened over it are
    // recorded with their depth.
    int depth = 0;
    QList<std::pair<QString, int>> shown;
    bool firstClosed = false;
    boxes.whileOpen = [&](const ScriptedBoxes::Asked& box) {
        ++depth;
        shown.append({box.text, depth});
        if (depth == 1) {
            // The user types under the box; a minute later the slot is due again.
            bench.slot(5)->setText("Réunion");
            bench.clock.set(MomentAt(2024, 5, 15, 8, 1));
            QElapsedTimer waited;
            waited.start();
            while (!closeWhen(shown) && waited.elapsed() < 10'000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            firstClosed = true;
        } else {
            bench.clock.set(MomentAt(2024, 5, 15, 8, 5));
        }
        --depth;
    };

    // Timer1 itself ticks, told every 10 ms that the clock moved, so that the
    // first box is opened by one of its ticks and the next ones come under it.
    auto* timer = Child<WallClockMinuteTimer>(bench.form, "Timer1");
    QTimer clockMoves;
    QObject::connect(&clockMoves, &QTimer::timeout, timer, &WallClockMinuteTimer::wallClockMoved);
    clockMoves.start(10);
    QElapsedTimer waited;
    waited.start();
    while (!firstClosed && waited.elapsed() < 15'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    clockMoves.stop();

    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.front(), std::pair(QString("Il est 08:00:00, à 08:00:00 -> Dentiste"), 1));
    EXPECT_TRUE(shown.contains(std::pair{secondReminder, 2}));
    EXPECT_EQ(bench.folder.read(TodaysSlotFile), SlotFileBytes({{3, "Dentiste"}, {5, "Réunion"}}));
    EXPECT_EQ(boxes.errors(), QStringList());
}

// Asleep from the 17:00 tick to 08:10 the next morning: the five slots of the
// evening come late from the evening's page, with its date, and the three of
// the morning from today's, in one box, each once. The tick reads the clock
// once for all of it.
TEST(Reminders, ANightsSleepGivesTheEveningBeforeAndTheMorningEachOnItsDay)
{
    TestWindow bench(MomentAt(2024, 5, 14, 17, 0, 20));
    bench.folder.write("2024135.tx2", SlotFileBytes({{1, "Mardi matin"},
                                                     {21, "Café"},
                                                     {22, "Dentiste"},
                                                     {23, "Courses"},
                                                     {24, "Sport"},
                                                     {25, "Dîner"},
                                                     {26, "Train"}}));
    bench.folder.write(
        TodaysSlotFile,
        SlotFileBytes(
            {{1, "Réveil"}, {2, "Bus"}, {3, "Réunion"}, {4, "Plus tard"}, {21, "Mercredi soir"}}));
    bench.tick();
    EXPECT_EQ(bench.boxes.messages(), QStringList{"Il est 17:00:20, à 17:00:00 -> Café"});
    bench.boxes.clear();
    bench.beeps.clear();

    int reads = 0;
    ScopedClock counted(ClockSource{[&] {
        ++reads;
        return MomentAt(2024, 5, 15, 8, 10);
    }});
    bench.tick();

    EXPECT_EQ(reads, 1);
    EXPECT_EQ(bench.boxes.messages(),
              QStringList{"En retard : Il est 08:10:00, à 17:30:00 (le 14/05/2024) -> Dentiste\n"
                          "En retard : Il est 08:10:00, à 18:00:00 (le 14/05/2024) -> Courses\n"
                          "En retard : Il est 08:10:00, à 18:30:00 (le 14/05/2024) -> Sport\n"
                          "En retard : Il est 08:10:00, à 19:00:00 (le 14/05/2024) -> Dîner\n"
                          "En retard : Il est 08:10:00, à 19:30:00 (le 14/05/2024) -> Train\n"
                          "En retard : Il est 08:10:00, à 07:00:00 -> Réveil\n"
                          "En retard : Il est 08:10:00, à 07:30:00 -> Bus\n"
                          "En retard : Il est 08:10:00, à 08:00:00 -> Réunion"});
    const QStringList notified = bench.boxes.notifications();
    ASSERT_EQ(notified.size(), 8);
    EXPECT_EQ(notified.front(), "En retard : Rendez-vous de 17:30 (le 14/05/2024)\nDentiste");
    EXPECT_EQ(notified.back(), "En retard : Rendez-vous de 08:00\nRéunion");
    EXPECT_EQ(bench.beeps, std::vector{ReminderBeep::Default}) << "the first late one, 17:30";
    EXPECT_EQ(bench.form.shownDate(), DayAt(2024, 5, 15));
    EXPECT_EQ(bench.boxes.errors(), QStringList());
}

// Asleep from 17:00 on the 13th to 08:10 on the 15th: what went by in the
// last 24 hours comes late one by one; the slots with text before that are
// one line that says how many, first in the box.
TEST(Reminders, SlotsOfMoreThanADayAgoAreOneLineThatCountsThem)
{
    const struct {
        const char* name;
        QByteArray thirteenth, fourteenth, fifteenth; // slot files, none when empty
        QString box;                                  // none when empty
        std::optional<ReminderBeep> beep;
    } rows[] = {
        // 08:00 of the 14th went by 24 hours and 10 minutes before the tick.
        {"four older ones",
         SlotFileBytes({{1, "avant le sommeil"}, {22, "Vieux"}, {26, "Vieux soir"}}),
         SlotFileBytes({{1, "Ancien"}, {3, "Huit heures"}, {4, "Récent"}}),
         SlotFileBytes({{3, "Réunion"}}),
         "En retard : 4 autres rendez-vous de plus de 24 heures sont passés.\n"
         "En retard : Il est 08:10:00, à 08:30:00 (le 14/05/2024) -> Récent\n"
         "En retard : Il est 08:10:00, à 08:00:00 -> Réunion",
         ReminderBeep::Default},
        {"one older one",
         {},
         SlotFileBytes({{3, "Huit heures"}, {4, "Récent"}}),
         {},
         "En retard : 1 autre rendez-vous de plus de 24 heures est passé.\n"
         "En retard : Il est 08:10:00, à 08:30:00 (le 14/05/2024) -> Récent",
         ReminderBeep::Default},
        {"older ones alone",
         SlotFileBytes({{26, "Vieux soir"}}),
         {},
         {},
         "En retard : 1 autre rendez-vous de plus de 24 heures est passé.",
         ReminderBeep::Warning},
        {"older slots without text give no line",
         SlotFileBytes({{1, "avant le sommeil"}}),
         {},
         SlotFileBytes({{3, "Réunion"}}),
         "En retard : Il est 08:10:00, à 08:00:00 -> Réunion",
         ReminderBeep::Warning},
        {"nothing with text went by", SlotFileBytes({{1, "avant le sommeil"}}), {}, {}, {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestWindow bench(MomentAt(2024, 5, 13, 17, 0, 20));
        const std::pair<const char*, const QByteArray&> files[] = {{"2024134.tx2", row.thirteenth},
                                                                   {"2024135.tx2", row.fourteenth},
                                                                   {TodaysSlotFile, row.fifteenth}};
        for (const auto& [name, bytes] : files)
            if (!bytes.isEmpty())
                bench.folder.write(name, bytes);
        bench.tick();
        bench.boxes.clear();

        bench.clock.set(MomentAt(2024, 5, 15, 8, 10));
        bench.tick();

        EXPECT_EQ(bench.boxes.messages(), row.box.isEmpty() ? QStringList() : QStringList{row.box});
        EXPECT_EQ(bench.beeps, row.beep ? std::vector{*row.beep} : std::vector<ReminderBeep>{});
        EXPECT_EQ(bench.form.shownDate(), DayAt(2024, 5, 15));
        EXPECT_EQ(bench.boxes.errors(), QStringList());
    }
}

} // namespace
