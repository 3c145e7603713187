// SPDX-License-Identifier: GPL-3.0-or-later
// The shared agenda in the window: "Agenda partagé…" and the choice it
// stores, QUOTIDOR_AGENDA before it, and what passes between the window and
// the agenda's worker (the saves, the vdir's changes, the notices), with a
// stand-in for the agenda library that records what it is asked.
#include "ScopedVariable.h"
#include "WindowFixture.h"

#include "storage/AgendaSetting.h"
#include "storage/DayFiles.h"
#include "window/MainMenu.h"
#include "window/MainWindow.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace
{

// What the stand-in was asked, in order, and what it answers; shared with
// the worker's thread, under its mutex. The log holds no Qt container, whose
// shared data ThreadSanitizer cannot follow between threads.
struct Calls {
    std::mutex mutex;
    std::vector<std::string> log;
    // The answer to a call, by its line in the log.
    std::function<AgendaReport(const QString& call)> answer;
    // The first reading goes on until it is asked to stop, as on a big diary.
    bool longStart = false;
    // The days with a slot file the window handed to the start, if it did.
    std::optional<std::vector<std::string>> slotDays;

    void add(const QString& call, AgendaReport& report)
    {
        const std::lock_guard lock(mutex);
        log.push_back(call.toStdString());
        if (answer)
            report = answer(call);
    }
    QStringList seen()
    {
        const std::lock_guard lock(mutex);
        QStringList calls;
        for (const std::string& call : log)
            calls << QString::fromStdString(call);
        return calls;
    }
};

QString DayText(Day day)
{
    return QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.dayOfMonth());
}

class RecordingWork : public AgendaWork
{
public:
    RecordingWork(std::shared_ptr<Calls> calls, const QString& vdir)
        : m_calls(std::move(calls)), m_vdir(vdir)
    {
    }
    AgendaReport start(Day today, std::stop_token stop) override
    {
        AgendaReport report = record("start " + QDir(m_vdir).dirName() + " " + DayText(today));
        if (m_calls->longStart) {
            std::mutex mutex;
            std::condition_variable_any stopped;
            std::unique_lock lock(mutex);
            stopped.wait(lock, stop, [] { return false; });
        }
        return report;
    }
    AgendaReport pageSaved(Day day, Day today) override
    {
        return record("pageSaved " + DayText(day) + " " + DayText(today));
    }
    AgendaReport vdirChanged(Day, const QStringList& names) override
    {
        return record("vdirChanged " + names.join(u','));
    }
    void setDiaryFolder(DiaryFolder) override { record("setDiaryFolder"); }
    void takeSlotDays(QList<Day> days) override
    {
        std::sort(days.begin(), days.end());
        std::vector<std::string> texts;
        for (const Day day : days)
            texts.push_back(DayText(day).toStdString());
        const std::lock_guard lock(m_calls->mutex);
        m_calls->slotDays = texts;
    }
    AgendaReport removeWithheld(Day today) override
    {
        return record("removeWithheld " + DayText(today));
    }

private:
    AgendaReport record(const QString& call)
    {
        AgendaReport report;
        m_calls->add(call, report);
        return report;
    }

    std::shared_ptr<Calls> m_calls;
    QString m_vdir;
};

// QUOTIDOR_AGENDA as a test sets it, unset again after it.
class ScopedAgendaVariable
{
public:
    ScopedAgendaVariable() { qunsetenv("QUOTIDOR_AGENDA"); }
    ~ScopedAgendaVariable() { qunsetenv("QUOTIDOR_AGENDA"); }
    void set(const QString& vdir) { qputenv("QUOTIDOR_AGENDA", vdir.toUtf8()); }
};

class AgendaCommandTest : public WindowTest
{
protected:
    AgendaCommandTest()
    {
        for (const char* name : {"vdir", "autre", "troisieme"})
            QDir(places.path()).mkpath(name);
    }

    QString vdir(const char* name = "vdir") const { return places.filePath(name); }
    QString settingFile() const { return places.filePath("config/quotidor/agenda"); }

    AgendaMaker maker() const
    {
        return [calls = calls](const DiaryFolder&, const QString& vdir) {
            return std::make_unique<RecordingWork>(calls, vdir);
        };
    }
    void attach() { form.attachAgenda(AgendaSetting(settingFile()), maker()); }

    QAction* item() const { return Child<QAction>(form, "Agendapartage1"); }

    // Until the stand-in has been asked call (the worker is a thread of its
    // own), with the reports it sent back delivered.
    void waitFor(const QString& call)
    {
        for (int i = 0; i < 1000 && !calls->seen().contains(call); ++i)
            QTest::qWait(10);
        ASSERT_TRUE(calls->seen().contains(call)) << calls->seen().join(" | ").toStdString();
        QTest::qWait(20);
    }

    ScopedAgendaVariable variable;
    QTemporaryDir places;
    std::shared_ptr<Calls> calls = std::make_shared<Calls>();
};

TEST_F(AgendaCommandTest, TheItemEndsTheOptionMenuAndWaitsForTheWindowsSetting)
{
    const QList<QAction*> options = Child<QMenu>(form, "toto1")->actions();
    ASSERT_FALSE(options.isEmpty());
    EXPECT_EQ(options.last(), item());
    EXPECT_EQ(item()->text(), QStringLiteral("&Agenda partagé…"));
    EXPECT_FALSE(item()->isEnabled());
    attach();
    EXPECT_TRUE(item()->isEnabled());
}

// Each row: the folder in use before, the answer to the choice, and what
// is stored and used after it.
TEST_F(AgendaCommandTest, TheChoiceIsStoredAndTakenAtOnce)
{
    struct Row {
        const char* name;
        const char* before; // nullptr for none
        std::optional<QString> answer;
        const char* after;
    };
    const Row rows[] = {
        {"a folder chosen", nullptr, vdir(), "vdir"},
        {"another folder", "vdir", vdir("autre"), "autre"},
        {"none", "vdir", QString(), nullptr},
        {"cancelled", "vdir", std::nullopt, "vdir"},
        {"the diary's own folder", "vdir", folder.path(), "vdir"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AgendaSetting(settingFile()).store(row.before ? vdir(row.before) : QString());
        attach();
        boxes.clear();
        boxes.answerFolder(row.answer);
        item()->trigger();

        ASSERT_EQ(boxes.asked().size(), row.answer == folder.path() ? 2u : 1u);
        EXPECT_EQ(boxes.asked().front().kind, "ChooseFolder");
        EXPECT_EQ(boxes.asked().front().text, row.before ? vdir(row.before) : QString());
        const QString after = row.after ? vdir(row.after) : QString();
        EXPECT_EQ(AgendaSetting(settingFile()).stored(), after);
        EXPECT_EQ(QFile::exists(settingFile()), row.after != nullptr);
        EXPECT_EQ(form.agenda() ? form.agenda()->vdir() : QString(), after);
        EXPECT_TRUE(boxes.errors().isEmpty()) << boxes.errors().join(u'\n').toStdString();
    }
    // The file holds the path alone, for a user to read.
    AgendaSetting(settingFile()).store(vdir());
    EXPECT_EQ(FileBytes(settingFile()), vdir().toUtf8() + '\n');
}

TEST_F(AgendaCommandTest, TheFolderInUseChosenAgainKeepsItsAgenda)
{
    AgendaSetting(settingFile()).store(vdir());
    attach();
    form.beginAgenda();
    waitFor("start vdir 2024-05-15");
    SharedAgenda* before = form.agenda();
    boxes.answerFolder(vdir());
    item()->trigger();
    EXPECT_EQ(form.agenda(), before);
    QTest::qWait(50);
    EXPECT_EQ(calls->seen(), QStringList({"start vdir 2024-05-15"}));
}

TEST_F(AgendaCommandTest, TheVariableWinsOverTheSetting)
{
    AgendaSetting(settingFile()).store(vdir());
    variable.set(vdir("autre"));
    attach();
    ASSERT_NE(form.agenda(), nullptr);
    EXPECT_EQ(form.agenda()->vdir(), vdir("autre"));

    // A choice is stored for the starts without the variable, and the user
    // is told why it does not take effect now.
    boxes.answerFolder(vdir("troisieme"));
    item()->trigger();
    EXPECT_EQ(AgendaSetting(settingFile()).stored(), vdir("troisieme"));
    EXPECT_EQ(form.agenda()->vdir(), vdir("autre"));
    ASSERT_EQ(boxes.messages().size(), 1);
    EXPECT_TRUE(boxes.messages().front().contains("QUOTIDOR_AGENDA"));
}

TEST_F(AgendaCommandTest, ASettingThatCannotBeReadIsToldOnScreenAndNoAgendaRuns)
{
    QDir().mkpath(settingFile());
    attach();
    EXPECT_TRUE(boxes.asked().empty());
    form.beginAgenda();
    EXPECT_EQ(form.agenda(), nullptr);
    ASSERT_EQ(boxes.notices().size(), 1);
    EXPECT_TRUE(boxes.notices().front().contains(settingFile()))
        << boxes.notices().front().toStdString();
}

TEST_F(AgendaCommandTest, WithoutAFolderNothingRunsAndNothingIsWritten)
{
    attach();
    form.beginAgenda();
    EXPECT_EQ(form.agenda(), nullptr);
    slot(3)->setText(QStringLiteral("Réunion"));
    form.page().save(form.shownDate());
    QTest::qWait(50);
    EXPECT_TRUE(calls->seen().isEmpty()) << calls->seen().join(" | ").toStdString();
    EXPECT_EQ(FolderEntries(places.path()), QStringList({"autre", "troisieme", "vdir"}));
}

TEST_F(AgendaCommandTest, SavesGoToTheAgendaAfterItsFirstReading)
{
    variable.set(vdir());
    attach();
    // A save before the worker starts waits for the first reading.
    slot(3)->setText(QStringLiteral("Réunion"));
    form.page().save(form.shownDate());
    EXPECT_TRUE(calls->seen().isEmpty());
    form.beginAgenda();
    waitFor("pageSaved 2024-05-15 2024-05-15");
    EXPECT_EQ(calls->seen(),
              QStringList({"start vdir 2024-05-15", "pageSaved 2024-05-15 2024-05-15"}));

    // Another day's page, saved on the change of day.
    run([&] { form.nextDay(); });
    slot(5)->setText(QStringLiteral("Dentiste"));
    run([&] { form.previousDay(); });
    waitFor("pageSaved 2024-05-16 2024-05-15");
}

// The first reading takes the days with a slot file from the folder's one
// reading, the watch's, once it is over: the agenda never walks the folder.
TEST_F(AgendaCommandTest, TheFirstReadingTakesItsPagesFromTheWatchsReading)
{
    WriteFile(folder.filePath("2024137.tx1"), "Notes\r\n");
    WriteFile(folder.filePath("2024138.tx2"), SlotFileBytes({{3, "Piscine"}}));
    WriteFile(folder.filePath("20231.tx2"), SlotFileBytes({{3, "Nouvel an"}}));
    variable.set(vdir());
    attach();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    waitFor("start vdir 2024-05-15");
    const std::lock_guard lock(calls->mutex);
    ASSERT_TRUE(calls->slotDays);
    EXPECT_EQ(*calls->slotDays, (std::vector<std::string>{"2023-01-01", "2024-05-17"}));
}

TEST_F(AgendaCommandTest, APageAnotherProgramChangedGoesToTheAgendaToo)
{
    variable.set(vdir());
    attach();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    waitFor("start vdir 2024-05-15");
    // A command of the shell, or the other machine's page brought by a sync
    // engine: no save of the window, yet the calendar must show it.
    QTest::qWait(300);
    WriteFile(folder.filePath("2024137.tx2"), SlotFileBytes({{3, "Piscine"}}));
    waitFor("pageSaved 2024-05-16 2024-05-15");
}

TEST_F(AgendaCommandTest, TheSavesWaitingWhenTheAgendaStopsAreCarriedOut)
{
    // The window closes during the first reading of a big diary, just after
    // its last save: the reading stops, the save still reaches the vdir.
    calls->longStart = true;
    auto agenda = std::make_unique<SharedAgenda>(maker(), DiaryFolder::open(folder.path()), vdir());
    const Day today = form.shownDate();
    agenda->begin(today);
    waitFor("start vdir 2024-05-15");
    agenda->pageSaved(today, today);
    WriteFile(QDir(vdir()).filePath("tel-1.ics"), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    agenda.reset();
    EXPECT_EQ(calls->seen(),
              QStringList({"start vdir 2024-05-15", "pageSaved 2024-05-15 2024-05-15"}));
}

TEST_F(AgendaCommandTest, AVdirThatComesLaterIsWatchedFromTheNextTick)
{
    const QString later = places.filePath("plus-tard");
    variable.set(later);
    attach();
    form.beginAgenda();
    waitFor("start plus-tard 2024-05-15");
    ASSERT_EQ(boxes.notices().size(), 1);
    EXPECT_TRUE(boxes.notices().front().contains(later)) << boxes.notices().front().toStdString();
    // Told once, not at each tick that still finds nothing.
    tick();
    EXPECT_EQ(boxes.notices().size(), 1);

    QDir().mkpath(later);
    WriteFile(QDir(later).filePath("avant.ics"), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    tick();
    // What came while it was not watched: the whole vdir is read.
    waitFor("vdirChanged ");
    WriteFile(QDir(later).filePath("apres.ics"), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    waitFor("vdirChanged apres.ics");
    EXPECT_EQ(boxes.notices().size(), 1);
}

TEST_F(AgendaCommandTest, AChangeInTheVdirIsTakenInByName)
{
    variable.set(vdir());
    attach();
    form.beginAgenda();
    waitFor("start vdir 2024-05-15");
    // The watch is set before the first reading, on the worker: a file that
    // lands after it is seen.
    WriteFile(QDir(vdir()).filePath("tel-1.ics"), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    waitFor("vdirChanged tel-1.ics");
}

TEST_F(AgendaCommandTest, WhatTheAgendaSaysIsANoticeToldOnce)
{
    const QString repeated =
        QStringLiteral("Les rendez-vous répétés ne sont pas repris : « Yoga ».");
    const QString notIcal = QStringLiteral("« note.ics » n'est pas un fichier iCalendar.");
    calls->answer = [&](const QString& call) {
        AgendaReport report;
        if (call.startsWith("start"))
            report.notices = {repeated};
        else if (call.startsWith("vdirChanged"))
            report.notices = {repeated, notIcal};
        return report;
    };
    variable.set(vdir());
    attach();
    form.show();
    slot(3)->setFocus();
    QTest::keyClicks(slot(3), "Appeler ");
    form.beginAgenda();
    waitFor("start vdir 2024-05-15");
    WriteFile(QDir(vdir()).filePath("note.ics"), "pas un agenda");
    waitFor("vdirChanged note.ics");

    EXPECT_EQ(boxes.notices(), QStringList({repeated, notIcal}));
    EXPECT_TRUE(boxes.messages().isEmpty());
    // The typing goes on in the slot.
    QTest::keyClicks(slot(3), "Paul");
    EXPECT_EQ(slot(3)->text(), QStringLiteral("Appeler Paul"));
}

TEST_F(AgendaCommandTest, RemovalsWithheldAreOfferedBesideTheNoticeAndCarriedOutOnTheWorker)
{
    const QString withheld = QStringLiteral("L'agenda « /vdir » ne contient plus 8 rendez-vous : "
                                            "rien n'a été retiré des pages.");
    calls->answer = [&](const QString& call) {
        AgendaReport report;
        if (call.startsWith("start")) {
            report.withheldRemovals = 8;
            report.withheldNotice = withheld;
        }
        return report;
    };
    variable.set(vdir());
    attach();
    form.show();
    slot(3)->setFocus();
    form.beginAgenda();
    waitFor("start vdir 2024-05-15");
    ASSERT_EQ(boxes.notices(), QStringList{withheld});
    EXPECT_EQ(boxes.asked().back().prompt, QStringLiteral("Retirer des pages"));
    EXPECT_FALSE(calls->seen().contains("removeWithheld 2024-05-15"));
    // The typing goes on while the notice is there.
    QTest::keyClicks(slot(3), "Paul");
    EXPECT_EQ(slot(3)->text(), QStringLiteral("Paul"));

    ASSERT_TRUE(boxes.pressNoticeAction());
    waitFor("removeWithheld 2024-05-15");
    EXPECT_FALSE(boxes.pressNoticeAction());
}

TEST_F(AgendaCommandTest, ThePageShownFollowsAPageTheAgendaWrote)
{
    // Taken here: the answer runs on the worker's thread.
    const Day today = form.shownDate();
    const DiaryFolder diary = DiaryFolder::open(folder.path());
    const QString name = SlotFileName(form.shownDate());
    calls->answer = [today, diary, name](const QString& call) {
        AgendaReport report;
        if (call.startsWith("vdirChanged")) {
            // What the library does with an event of 10:30 from elsewhere.
            SlotTexts texts;
            texts[7] = QStringLiteral("Dentiste");
            WriteSlotFile(diary, name, texts);
            report.changedDays = {today};
        }
        return report;
    };
    variable.set(vdir());
    attach();
    form.beginAgenda();
    waitFor("start vdir 2024-05-15");
    WriteFile(QDir(vdir()).filePath("tel-1.ics"), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    waitFor("vdirChanged tel-1.ics");
    EXPECT_EQ(slot(8)->text(), QStringLiteral("Dentiste"));
}

// The window on the agenda library itself: a slot saved becomes an event
// file of the vdir, written on the worker, the state kept outside both folders.
TEST_F(AgendaCommandTest, WithTheLibraryASavedSlotBecomesAnEventOfTheVdir)
{
    const ScopedVariable state("XDG_STATE_HOME", places.filePath("state"));
    variable.set(vdir());
    form.attachAgenda(AgendaSetting(settingFile()), LibraryAgendaMaker());
    form.beginAgenda();
    slot(3)->setText(QStringLiteral("Réunion"));
    form.page().save(form.shownDate());

    const auto events = [&] {
        QByteArray all;
        for (const QString& name : QDir(vdir()).entryList({"*.ics"}, QDir::Files))
            all += FileBytes(QDir(vdir()).filePath(name));
        return all;
    };
    for (int i = 0; i < 1000 && !events().contains("SUMMARY:Réunion"); ++i)
        QTest::qWait(10);
    EXPECT_TRUE(events().contains("SUMMARY:Réunion")) << events().toStdString();
    EXPECT_FALSE(QDir(places.filePath("state")).isEmpty());
    EXPECT_EQ(folder.files(), QStringList({"2024136.tx2"}));
}

} // namespace
