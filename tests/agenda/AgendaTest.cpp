// SPDX-License-Identifier: GPL-3.0-or-later
#include "agenda/Agenda.h"

#include "ChildProcess.h"
#include "Days.h"
#include "ICalendar.h"
#include "QtPrinters.h"
#include "RowName.h"
#include "runtime/AtomicFileWriter.h"
#include "runtime/Clock.h"
#include "runtime/TextFile.h"
#include "storage/DayFiles.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <libical/ical.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

// The tests hand this date over as today, so no result hangs on the clock of the machine. kDay
// falls in the year after, so many tests work on a page of 2027 while today is still in 2026.
constexpr Day kToday{std::chrono::year{2026} / 12 / 26};
constexpr Day kDay{std::chrono::year{2027} / 1 / 5};

// start is all that follows the word DTSTART, with its own separator: ":20270105T084500Z" for a
// UTC time, ";TZID=Europe/Paris:20270105T093000" for a local one. summary goes in as it stands, so
// the caller escapes commas and semicolons. extra must be whole lines, each ending in "\r\n",
// since END:VEVENT follows it directly. The calendar carries no VTIMEZONE, so a reader has to know
// a TZID by its name.
QByteArray Ics(const QByteArray& uid, const QByteArray& start, const QByteArray& summary,
               const QByteArray& extra = {})
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Ailleurs//FR\r\nBEGIN:VEVENT\r\nUID:" +
           uid + "\r\nDTSTAMP:20261201T120000Z\r\nDTSTART" + start + "\r\nSUMMARY:" + summary +
           "\r\n" + extra + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

// Nanoseconds rather than seconds, so that two writes within the same second can still be told
// apart.
qint64 ModifiedNsOf(const QString& path)
{
    struct stat info {
    };
    ::stat(QFile::encodeName(path).constData(), &info);
    // The seconds are widened to 64 bits before the multiplication, since a present-day time in
    // nanoseconds does not fit in 32.
    return qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

// A diary, a vdir and a state folder, side by side in a scratch folder.
class AgendaTest : public ::testing::Test
{
protected:
    // The state folder is not made here: place() just names it. The diary must exist on disk
    // before it is opened.
    AgendaTest()
    {
        QDir root(m_root.path());
        root.mkdir(QStringLiteral("diary"));
        root.mkdir(QStringLiteral("vdir"));
        m_diary = DiaryFolder::open(root.filePath(QStringLiteral("diary")));
    }

    // The same folders and zone at each call, so an agenda built after restart() finds what the
    // one before it left. The zone is fixed, which keeps the expected local times apart from the
    // zone of the machine.
    AgendaPlace place() const
    {
        return {m_diary, vdirPath(), m_root.filePath(QStringLiteral("state")),
                QStringLiteral("Europe/Paris")};
    }

    // Built at the first call and kept until restart(), so a test can fill the diary and the vdir
    // before any agenda exists.
    Agenda& agenda()
    {
        if (!m_agenda)
            m_agenda = std::make_unique<Agenda>(place());
        return *m_agenda;
    }
    // The program closed and started again: only the state file remains.
    void restart() { m_agenda.reset(); }

    AgendaReport start() { return agenda().start(kToday); }
    // day is the page that was just saved. The slot or memo has to be written to the diary first,
    // with setSlot or setMemo, because this call passes on no text.
    AgendaReport saved(Day day = kDay) { return agenda().pageSaved(day, kToday); }
    // names are the files the watch saw change, relative to the vdir. Without names the whole vdir
    // is read again, which is how a test finds files that are gone without naming them.
    AgendaReport vdirChanged(const QStringList& names = {})
    {
        return agenda().vdirChanged(kToday, names);
    }

    // An empty name gives the folder itself, without a slash at its end.
    QString vdirPath(const QString& name = {}) const
    {
        const QString vdir = m_root.filePath(QStringLiteral("vdir"));
        return name.isEmpty() ? vdir : vdir + u'/' + name;
    }

    // Reads the whole page, changes one slot and writes all of them back, so the other slots keep
    // their texts. The agenda is not told: a test that leaves out saved() after this has an edit
    // the agenda has not heard of yet, which the tests of changes on both sides rely on.
    void setSlot(Day day, int slot, const QString& text)
    {
        SlotTexts texts = pageSlots(day);
        texts[slot] = text;
        WriteSlotFile(m_diary, SlotFileName(day), texts);
    }
    void setMemo(Day day, const QString& memo) { WriteMemoFile(m_diary, MemoFileName(day), memo); }
    // A day without a slot file reads as a page of empty slots, so a test can compare a page that
    // was never written with SlotTexts{}.
    SlotTexts pageSlots(Day day = kDay) const
    {
        const QString name = SlotFileName(day);
        return QFileInfo::exists(m_diary.filePath(name)) ? ReadSlotFile(m_diary, name)
                                                         : SlotTexts{};
    }
    QString slot(int index, Day day = kDay) const { return pageSlots(day)[index]; }
    // As with the slots, a missing file reads as an empty memo.
    QString memo(Day day = kDay) const
    {
        const QString name = MemoFileName(day);
        return QFileInfo::exists(m_diary.filePath(name)) ? ReadMemoFile(m_diary, name) : QString();
    }

    // Writes straight into the file and tells the agenda nothing: a test plays the other program
    // here, then calls vdirChanged() or saved(). The file is closed on return, so the agenda reads
    // it whole.
    void putEvent(const QString& name, const QByteArray& bytes) const
    {
        QFile file(vdirPath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // The mark for a missing file differs from an empty file, and makes a contains() check on a
    // missing event fail with something readable.
    QByteArray event(const QString& name) const
    {
        QFile file(vdirPath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    // Every entry of the vdir, hidden ones too.
    QStringList vdirEntries() const
    {
        // Sorted by name, so the tests can compare the whole list. Hidden entries count, so a
        // temporary file left behind by a write would fail those comparisons.
        return QDir(vdirPath())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // The files of the state that match the patterns made unreadable.
    void damageState(const QStringList& patterns)
    {
        const QDir folder(agenda().stateFolder());
        const QStringList names = folder.entryList(patterns, QDir::Files);
        ASSERT_FALSE(names.isEmpty());
        for (const QString& name : names) {
            // Cut short, as a full disk or a crash of the disk leaves it.
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.resize(file.size() / 2));
        }
    }

    // Declared first and so destroyed last: the agenda is gone before its folders are deleted.
    QTemporaryDir m_root;
    DiaryFolder m_diary;
    std::unique_ptr<Agenda> m_agenda;
};

// --- From the page to the vdir ---

TEST_F(AgendaTest, ASlotIsAHalfHourEventInTheUsersZoneWithItsTextInUtf8)
{
    // Slot n starts n half hours after 07:00. Slot 5 is 07:00 + 2 h 30 = 09:30, and slot 25, the
    // last, is 19:30.
    setSlot(kDay, 5, QStringLiteral("Réunion d'équipe, salle « Été »"));
    setSlot(kDay, 25, QStringLiteral("Dernier"));
    setMemo(kDay, QStringLiteral("Le mémo reste dans le carnet"));
    // An export changes no page and has nothing to tell, so the report is empty.
    EXPECT_EQ(start(), AgendaReport{});

    // Two files for two slots: the memo gives none.
    EXPECT_EQ(vdirEntries(),
              (QStringList{"quotidor-20270105-0930.ics", "quotidor-20270105-1930.ics"}));
    const QByteArray bytes = event(QStringLiteral("quotidor-20270105-0930.ics"));
    EXPECT_TRUE(bytes.contains("TZID:Europe/Paris\r\n")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("DTSTART;TZID=Europe/Paris:20270105T093000\r\n"));
    EXPECT_TRUE(bytes.contains("DTEND;TZID=Europe/Paris:20270105T100000\r\n"));
    EXPECT_TRUE(bytes.contains("UID:quotidor-20270105-0930@quotidor\r\n"));
    // iCalendar escapes a comma in a text with a backslash, and the C++ literal doubles that
    // backslash. The accented letters and the quotation marks stay plain UTF-8.
    EXPECT_TRUE(bytes.contains("SUMMARY:Réunion d'équipe\\, salle « Été »\r\n"));
    EXPECT_TRUE(event(QStringLiteral("quotidor-20270105-1930.ics"))
                    .contains("DTEND;TZID=Europe/Paris:20270105T200000\r\n"));
}

TEST_F(AgendaTest, OnlyDaysFromAMonthAgoOnAreExported)
{
    // Both sides of the limit: 31 days before 26 December is 25 November, which is exported, and
    // 32 days before is 24 November, which is not.
    setSlot(kToday - std::chrono::days{31}, 0, QStringLiteral("Tout juste"));
    setSlot(kToday - std::chrono::days{32}, 0, QStringLiteral("Trop ancien"));
    start();
    EXPECT_EQ(vdirEntries(), QStringList{"quotidor-20261125-0700.ics"});
}

// The days the clocks change: the local time written maps to the right UTC.
TEST_F(AgendaTest, TheZoneWrittenGivesTheRightUtcOnTheDaysTheClocksChange)
{
    // slot is written to the page of day; utc is the instant its event in the file called name
    // must start at.
    struct Case {
        Day day;
        int slot;
        const char* name;
        const char* utc;
    };
    // Paris is one hour ahead of UTC in winter and two in summer. Slot 1 is 07:30, so it is 06:30
    // UTC on 27 March and 05:30 UTC on 28 March, when summer time starts; on 31 October it is
    // 06:30 UTC again. Each change is tested with the day before it, so an offset taken from the
    // wrong side would show.
    const Case cases[] = {
        {Day{std::chrono::year{2027} / 3 / 27}, 1, "quotidor-20270327-0730.ics",
         "20270327T063000Z"},
        {Day{std::chrono::year{2027} / 3 / 28}, 1, "quotidor-20270328-0730.ics",
         "20270328T053000Z"},
        {Day{std::chrono::year{2027} / 10 / 30}, 1, "quotidor-20271030-0730.ics",
         "20271030T053000Z"},
        {Day{std::chrono::year{2027} / 10 / 31}, 1, "quotidor-20271031-0730.ics",
         "20271031T063000Z"},
    };
    for (const Case& c : cases)
        setSlot(c.day, c.slot, QStringLiteral("Train"));
    // One start exports the four days, although they are months ahead of kToday.
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read by libical alone, with the zone the file carries.
        icalcomponent* root =
            icalparser_parse_string(event(QString::fromLatin1(c.name)).constData());
        ASSERT_NE(root, nullptr);
        icalcomponent* vevent = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT);
        const icaltimetype start = icalcomponent_get_dtstart(vevent);
        // A null zone would mean that the time was read as floating, and the conversion below
        // would then prove nothing about the zone.
        ASSERT_NE(start.zone, nullptr);
        // The local time is turned into seconds since the epoch with the file's own zone, then
        // written out again in UTC. A wrong offset in the file would move the result by an hour.
        const icaltimetype utc = icaltime_from_timet_with_zone(
            icaltime_as_timet_with_zone(start, start.zone), 0, icaltimezone_get_utc_timezone());
        EXPECT_STREQ(icaltime_as_ical_string(utc), c.utc);
        // The parser hands the component to its caller, who has to free it. The event found inside
        // belongs to root and goes with it.
        icalcomponent_free(root);
    }
}

TEST_F(AgendaTest, ASaveWritesOnlyTheSlotsThatChangedAndTheSameTextGivesTheSameBytes)
{
    setSlot(kDay, 0, QStringLiteral("Café"));
    setSlot(kDay, 1, QStringLiteral("Courrier"));
    start();
    const QString cafe = vdirPath(QStringLiteral("quotidor-20270105-0700.ics"));
    const QString mail = vdirPath(QStringLiteral("quotidor-20270105-0730.ics"));
    const QByteArray cafeBytes = event(QStringLiteral("quotidor-20270105-0700.ics"));
    // Equal bytes alone would not show that the file was left alone, since a rewrite gives the
    // same bytes. The modification time does.
    const qint64 cafeTime = ModifiedNsOf(cafe);
    // A link to the old file keeps the old bytes: the write is a new file
    // renamed over the old one, never a write into it.
    ASSERT_EQ(::link(QFile::encodeName(mail).constData(),
                     QFile::encodeName(m_root.filePath(QStringLiteral("old-mail"))).constData()),
              0);
    const QByteArray mailBytes = event(QStringLiteral("quotidor-20270105-0730.ics"));

    setSlot(kDay, 1, QStringLiteral("Courrier urgent"));
    EXPECT_EQ(saved(), AgendaReport{});
    EXPECT_EQ(ModifiedNsOf(cafe), cafeTime);
    EXPECT_EQ(event(QStringLiteral("quotidor-20270105-0700.ics")), cafeBytes);
    EXPECT_TRUE(
        event(QStringLiteral("quotidor-20270105-0730.ics")).contains("SUMMARY:Courrier urgent"));
    QFile old(m_root.filePath(QStringLiteral("old-mail")));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), mailBytes);
    // Still two entries, hidden ones included: the new file that was renamed into place left
    // nothing beside it.
    EXPECT_EQ(vdirEntries().size(), 2) << vdirEntries().join(u' ').toStdString();

    // Written again after a restart: the same bytes.
    restart();
    // The text goes to another one and back, so the event really is written again rather than
    // skipped as unchanged. The bytes must equal those of the first export, so nothing in the file
    // may depend on the moment of writing.
    setSlot(kDay, 0, QStringLiteral("Thé"));
    saved();
    setSlot(kDay, 0, QStringLiteral("Café"));
    saved();
    EXPECT_EQ(event(QStringLiteral("quotidor-20270105-0700.ics")), cafeBytes);
}

TEST_F(AgendaTest, EmptyingASlotRemovesItsEvent)
{
    setSlot(kDay, 3, QStringLiteral("Banque"));
    start();
    ASSERT_EQ(vdirEntries(), QStringList{"quotidor-20270105-0830.ics"});
    // An empty text is how a slot is cleared. The next save then has to delete the file, not write
    // an event without a summary.
    setSlot(kDay, 3, QString());
    saved();
    EXPECT_EQ(vdirEntries(), QStringList{});
}

// --- From the vdir to the page ---

struct ImportRow {
    // One event put into the vdir, and where the page of kDay must show it.
    const char* name;
    // In the form Ics() takes: what follows the word DTSTART.
    QByteArray start;
    // As written in the file, with iCalendar's own escapes, whereas text is what the page shows
    // once they are undone.
    QByteArray summary;
    int slot; // -1: the memo
    // For the memo this is the whole line: the local start time and the summary, or the summary
    // alone for an event of a whole day.
    QString text;
};

class ImportTest : public AgendaTest, public ::testing::WithParamInterface<ImportRow>
{
};

// Compares the whole page and the memo, not just the slot expected, so a text that also landed
// somewhere else fails the row.
TEST_P(ImportTest, AnEventGoesIntoThePageOfItsLocalStartDay)
{
    const ImportRow& row = GetParam();
    putEvent(QStringLiteral("ailleurs.ics"), Ics("ailleurs-1", row.start, row.summary));
    const QByteArray before = event(QStringLiteral("ailleurs.ics"));
    start();
    SlotTexts expected{};
    QString expectedMemo;
    if (row.slot >= 0)
        expected[row.slot] = row.text;
    else
        expectedMemo = row.text;
    EXPECT_EQ(pageSlots(), expected);
    EXPECT_EQ(memo(), expectedMemo);
    // Taken in, never written back: and an event taken in is no slot's own.
    EXPECT_EQ(event(QStringLiteral("ailleurs.ics")), before);
    EXPECT_EQ(vdirEntries(), QStringList{"ailleurs.ics"});
}

// Slot 5 runs from 09:30 to 09:59. 08:45 UTC is 09:45 in Paris, and 03:30 in New York is 08:30
// UTC, so 09:30 in Paris: both go to slot 5. 23:30 UTC on 4 January is 00:30 on the 5th, so the
// day changes with the zone, and the event goes to the memo because it starts before 07:00. From
// 20:00 on, the memo takes it too.
INSTANTIATE_TEST_SUITE_P(
    Rows, ImportTest,
    ::testing::Values(
        ImportRow{"half_hour", ";TZID=Europe/Paris:20270105T093000", "Dentiste", 5, "Dentiste"},
        ImportRow{"rounded_down", ";TZID=Europe/Paris:20270105T095900", "Dentiste", 5, "Dentiste"},
        ImportRow{"utc", ":20270105T084500Z", "Dentiste", 5, "Dentiste"},
        ImportRow{"floating_is_local", ":20270105T070000", "Réveil", 0, "Réveil"},
        ImportRow{"last_slot", ";TZID=Europe/Paris:20270105T195900", "Tard", 25, "Tard"},
        ImportRow{"before_seven", ";TZID=Europe/Paris:20270105T065900", "Footing", -1,
                  "06:59 Footing"},
        ImportRow{"after_last_slot", ";TZID=Europe/Paris:20270105T200000", "Dîner", -1,
                  "20:00 Dîner"},
        ImportRow{"utc_evening_is_next_day", ":20270104T233000Z", "Nuit", -1, "00:30 Nuit"},
        ImportRow{"whole_day", ";VALUE=DATE:20270105", "Anniversaire de Zoé", -1,
                  "Anniversaire de Zoé"},
        ImportRow{"line_breaks", ";TZID=Europe/Paris:20270105T100000", "Ligne un\\nLigne deux", 6,
                  "Ligne un Ligne deux"},
        ImportRow{"escaped", ";TZID=Europe/Paris:20270105T100000", "Pain\\, lait\\; œufs", 6,
                  "Pain, lait; œufs"},
        ImportRow{"zone_of_another_calendar", ";TZID=America/New_York:20270105T033000", "Appel", 5,
                  "Appel"}),
    RowName());

// The way back of the export test on the same four days: a UTC start must land in the slot for
// 07:30.
struct DstRow {
    const char* name;
    QByteArray start;
    Day day;
    int slot;
};

class DstImportTest : public AgendaTest, public ::testing::WithParamInterface<DstRow>
{
};

TEST_P(DstImportTest, UtcTimesMapToTheLocalSlotOnTheDaysTheClocksChange)
{
    putEvent(QStringLiteral("dst.ics"), Ics("dst", GetParam().start, "Train"));
    start();
    EXPECT_EQ(slot(GetParam().slot, GetParam().day), QStringLiteral("Train"));
}

// 06:30 UTC plus one hour in winter and 05:30 UTC plus two in summer both give 07:30, which is
// slot 1.
INSTANTIATE_TEST_SUITE_P(
    Rows, DstImportTest,
    ::testing::Values(
        DstRow{"before_spring", ":20270327T063000Z", Day{std::chrono::year{2027} / 3 / 27}, 1},
        DstRow{"spring", ":20270328T053000Z", Day{std::chrono::year{2027} / 3 / 28}, 1},
        DstRow{"before_autumn", ":20271030T053000Z", Day{std::chrono::year{2027} / 10 / 30}, 1},
        DstRow{"autumn", ":20271031T063000Z", Day{std::chrono::year{2027} / 10 / 31}, 1}),
    RowName());

TEST_F(AgendaTest, AnEventInATakenSlotGoesAfterItsTextAndIsNotPartOfTheSlotsOwnEvent)
{
    setSlot(kDay, 5, QStringLiteral("Travail"));
    start();
    // Kept to show that taking in another event leaves this file byte for byte as it was.
    const QByteArray own = event(QStringLiteral("quotidor-20270105-0930.ics"));
    putEvent(QStringLiteral("a.ics"), Ics("a", ";TZID=Europe/Paris:20270105T093000", "Dentiste"));
    vdirChanged({QStringLiteral("a.ics")});
    EXPECT_EQ(slot(5), QStringLiteral("Travail ; Dentiste"));
    saved();
    // The slot now reads "Travail ; Dentiste", but "Dentiste" belongs to a.ics. Written into the
    // own event as well, it would stand twice in the calendar.
    EXPECT_EQ(event(QStringLiteral("quotidor-20270105-0930.ics")), own);

    // The user adds to the slot: the own event takes what is no other's.
    setSlot(kDay, 5, QStringLiteral("Travail ; Dentiste ; Pharmacie"));
    saved();
    // Of the three parts, "Dentiste" is left out and the other two are joined again with " ; ".
    // The semicolon is escaped, as iCalendar asks in a text.
    EXPECT_TRUE(event(QStringLiteral("quotidor-20270105-0930.ics"))
                    .contains("SUMMARY:Travail \\; Pharmacie\r\n"));
}

// The slot's own text already holding an event's text when that event comes
// (a page from another machine that took it in): the text is the event's, the
// slot's own event keeps the rest, and goes when nothing is left.
TEST_F(AgendaTest, AnEventWhoseTextTheSlotsOwnTextHoldsTakesItFromTheOwnEvent)
{
    const QString own = QStringLiteral("quotidor-20270105-0930.ics");
    setSlot(kDay, 5, QStringLiteral("Café ; Dentiste"));
    setSlot(kDay, 6, QStringLiteral("Pharmacie"));
    start();
    ASSERT_TRUE(event(own).contains("SUMMARY:Café \\; Dentiste\r\n"));
    putEvent(QStringLiteral("a.ics"), Ics("a", ";TZID=Europe/Paris:20270105T093000", "Dentiste"));
    putEvent(QStringLiteral("b.ics"), Ics("b", ";TZID=Europe/Paris:20270105T100000", "Pharmacie"));
    EXPECT_EQ(vdirChanged({QStringLiteral("a.ics"), QStringLiteral("b.ics")}), AgendaReport{});
    EXPECT_EQ(slot(5), QStringLiteral("Café ; Dentiste"));
    EXPECT_EQ(slot(6), QStringLiteral("Pharmacie"));
    EXPECT_TRUE(event(own).contains("SUMMARY:Café\r\n")) << event(own).toStdString();
    EXPECT_EQ(vdirEntries(), (QStringList{"a.ics", "b.ics", own}));

    // The event gone, its text goes and the own event keeps its own.
    QFile::remove(vdirPath(QStringLiteral("a.ics")));
    vdirChanged({QStringLiteral("a.ics")});
    EXPECT_EQ(slot(5), QStringLiteral("Café"));
    EXPECT_TRUE(event(own).contains("SUMMARY:Café\r\n"));
}

// Taken into the notes as quotidor-cli and an import add a note: in their
// empty last line when they end with a line break, so that a window editing
// them merges it in rather than keeping a conflict copy.
TEST_F(AgendaTest, AnEventInTheNotesGoesOnTheirLastLineLikeAnyNoteAdded)
{
    setMemo(kDay, QStringLiteral("Courses\n"));
    putEvent(QStringLiteral("b.ics"), Ics("b", ";TZID=Europe/Paris:20270105T210000", "Cinéma"));
    start();
    EXPECT_EQ(memo(), QStringLiteral("Courses\n21:00 Cinéma"));
}

TEST_F(AgendaTest, AnEventSeenAgainAddsNothingAcrossARestart)
{
    // One event for a slot, one for the memo because 21:00 is past the last slot, and one in
    // December 2026, another year than the two others.
    putEvent(QStringLiteral("a.ics"), Ics("a", ";TZID=Europe/Paris:20270105T093000", "Dentiste"));
    putEvent(QStringLiteral("b.ics"), Ics("b", ";TZID=Europe/Paris:20270105T210000", "Cinéma"));
    putEvent(QStringLiteral("c.ics"), Ics("c", ";TZID=Europe/Paris:20261230T100000", "Vœux"));
    start();
    // A change of one year's events keeps those of the others.
    setSlot(kDay, 0, QStringLiteral("Réveil"));
    saved();
    restart();
    // An empty report: the events are known from the state kept on disk, so no page changes and
    // nothing is told again.
    EXPECT_EQ(start(), AgendaReport{});
    EXPECT_EQ(vdirChanged({QStringLiteral("a.ics"), QStringLiteral("b.ics")}), AgendaReport{});
    // A sync that brings the same event back, rewritten.
    putEvent(QStringLiteral("a.ics"),
             Ics("a", ";TZID=Europe/Paris:20270105T093000", "Dentiste", "X-SYNC:1\r\n"));
    // The bytes of the file differ, but its day, time and summary do not, so the page must stay as
    // it is.
    vdirChanged({QStringLiteral("a.ics")});
    EXPECT_EQ(slot(5), QStringLiteral("Dentiste"));
    EXPECT_EQ(memo(), QStringLiteral("21:00 Cinéma"));
    EXPECT_EQ(slot(6, Day{std::chrono::year{2026} / 12 / 30}), QStringLiteral("Vœux"));
    EXPECT_EQ(vdirEntries(),
              (QStringList{"a.ics", "b.ics", "c.ics", "quotidor-20270105-0700.ics"}));
}

// --- Changes on both sides ---

TEST_F(AgendaTest, AnEventChangedElsewhereIsFollowedByAnUnchangedPage)
{
    putEvent(QStringLiteral("a.ics"), Ics("a", ";TZID=Europe/Paris:20270105T093000", "Dentiste"));
    setSlot(kDay, 5, QStringLiteral("Travail"));
    start();
    // The text already in the page comes first and the event's after it.
    ASSERT_EQ(slot(5), QStringLiteral("Travail ; Dentiste"));

    putEvent(QStringLiteral("a.ics"),
             Ics("a", ";TZID=Europe/Paris:20270105T093000", "Orthodontiste"));
    // The page still holds "Dentiste" just as it was taken in, so that part is replaced where it
    // stands. This is no conflict, hence no notice.
    EXPECT_EQ(vdirChanged({QStringLiteral("a.ics")}).notices, QStringList{});
    EXPECT_EQ(slot(5), QStringLiteral("Travail ; Orthodontiste"));

    const Day next = kDay + std::chrono::days{1};
    putEvent(QStringLiteral("a.ics"),
             Ics("a", ";TZID=Europe/Paris:20270106T140000", "Orthodontiste"));
    // 14:00 is seven hours after 07:00, so slot 14. The text has to leave the old page as well as
    // enter the new one, and both days are reported so that each page can be shown again.
    const AgendaReport moved = vdirChanged({QStringLiteral("a.ics")});
    EXPECT_EQ(slot(5), QStringLiteral("Travail"));
    EXPECT_EQ(slot(14, next), QStringLiteral("Orthodontiste"));
    EXPECT_EQ(moved.changedDays, (QList<Day>{kDay, next}));
    // The slot's own event was never disturbed.
    EXPECT_TRUE(
        event(QStringLiteral("quotidor-20270105-0930.ics")).contains("SUMMARY:Travail\r\n"));
}

TEST_F(AgendaTest, AnEventChangedOnBothSidesKeepsBothTextsAndTellsOnce)
{
    putEvent(QStringLiteral("a.ics"), Ics("a", ";TZID=Europe/Paris:20270105T093000", "Dentiste"));
    start();
    // Edited here without a save reaching the agenda yet, and renamed there.
    setSlot(kDay, 5, QStringLiteral("Dentiste à 9 h 40"));
    putEvent(QStringLiteral("a.ics"),
             Ics("a", ";TZID=Europe/Paris:20270105T093000", "Orthodontiste"));
    // The page no longer holds "Dentiste" as a part, so there is nothing to replace without losing
    // the user's edit. Both texts are kept, the page's first, and one notice says so.
    const AgendaReport report = vdirChanged({QStringLiteral("a.ics")});
    EXPECT_EQ(slot(5), QStringLiteral("Dentiste à 9 h 40 ; Orthodontiste"));
    EXPECT_EQ(report.notices.size(), 1);
    restart();
    // The notice must not come back: after the restart the joined text is the settled state, not a
    // new conflict.
    EXPECT_EQ(start().notices, QStringList{});
}

TEST_F(AgendaTest, AnOwnEventChangedElsewhereIsTakenInBeforeTheNextWrite)
{
    setSlot(kDay, 5, QStringLiteral("Travail"));
    start();
    const QString own = QStringLiteral("quotidor-20270105-0930.ics");
    // Renamed on the phone; the watch has not told yet.
    QByteArray renamed = event(own);
    // Changed in the bytes of the file itself, so the rest of the event stays as the agenda wrote
    // it.
    renamed.replace("SUMMARY:Travail", "SUMMARY:Télétravail");
    putEvent(own, renamed);
    setSlot(kDay, 6, QStringLiteral("Pause"));
    // The save is for slot 6, but it must look at the files on disk before writing. Going by its
    // memory alone, the agenda would leave the page with the old text or put it back over the new
    // one.
    saved();
    EXPECT_EQ(slot(5), QStringLiteral("Télétravail"));
    // The page has just taken this text from the file, so there is nothing to write back.
    EXPECT_EQ(event(own), renamed);

    // Now edited here: written from the page again.
    setSlot(kDay, 5, QStringLiteral("Bureau"));
    saved();
    EXPECT_TRUE(event(own).contains("SUMMARY:Bureau\r\n"));
}

TEST_F(AgendaTest, AnEventRemovedElsewhereLeavesThePageOnlyWhenThePageStillHoldsItsText)
{
    putEvent(QStringLiteral("a.ics"), Ics("a", ";TZID=Europe/Paris:20270105T093000", "Dentiste"));
    putEvent(QStringLiteral("b.ics"), Ics("b", ";TZID=Europe/Paris:20270105T110000", "Coiffeur"));
    putEvent(QStringLiteral("c.ics"), Ics("c", ";TZID=Europe/Paris:20270105T060000", "Footing"));
    setSlot(kDay, 5, QStringLiteral("Travail"));
    start();
    setSlot(kDay, 8, QStringLiteral("Coiffeur à 11 h 15"));
    // One at a time, as a user deletes them: all of them at once would be
    // withheld as a vdir emptied.
    for (const char* name : {"a.ics", "b.ics", "c.ics"}) {
        QFile::remove(vdirPath(QString::fromLatin1(name)));
        vdirChanged({QString::fromLatin1(name)});
    }
    EXPECT_EQ(slot(5), QStringLiteral("Travail"));
    EXPECT_EQ(slot(8), QStringLiteral("Coiffeur à 11 h 15"));
    EXPECT_EQ(memo(), QString());
    // The text kept is now the slot's own event.
    EXPECT_TRUE(
        event(QStringLiteral("quotidor-20270105-1100.ics")).contains("SUMMARY:Coiffeur à 11 h 15"));
}

TEST_F(AgendaTest, AnOwnEventRemovedElsewhereIsWrittenAgainWhenThePageChangedMeanwhile)
{
    setSlot(kDay, 2, QStringLiteral("Banque"));
    setSlot(kDay, 3, QStringLiteral("Poste"));
    start();
    // One at a time: both at once would be withheld as a vdir emptied.
    QFile::remove(vdirPath(QStringLiteral("quotidor-20270105-0800.ics")));
    vdirChanged(); // a full reading finds what is gone
    QFile::remove(vdirPath(QStringLiteral("quotidor-20270105-0830.ics")));
    setSlot(kDay, 3, QStringLiteral("Poste, colis"));
    vdirChanged();
    EXPECT_EQ(slot(2), QString());
    EXPECT_EQ(slot(3), QStringLiteral("Poste, colis"));
    EXPECT_EQ(vdirEntries(), QStringList{"quotidor-20270105-0830.ics"});
}

// --- Edits in the window ---

TEST_F(AgendaTest, EditingASlotThatHoldsOneEventAloneChangesItsSummaryInPlace)
{
    // Properties and an alarm that the page has no place for. They have to survive an edit of the
    // summary, which is why the event is changed in place rather than made anew.
    const QByteArray extra =
        "DTEND;TZID=Europe/Paris:20270105T103000\r\nDESCRIPTION:Apporter la carte\r\n"
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Rappel\r\nTRIGGER:-PT15M\r\n"
        "END:VALARM\r\n";
    putEvent(QStringLiteral("a.ics"),
             Ics("a", ";TZID=Europe/Paris:20270105T093000", "Dentiste", extra));
    start();
    // The slot holds the text of a.ics and nothing else, so the edit can only be meant for that
    // event. With another text beside it, a new part would go to the slot's own event instead.
    setSlot(kDay, 5, QStringLiteral("Dentiste (Dr Lefèvre)"));
    EXPECT_EQ(saved(), AgendaReport{});
    const QByteArray edited = event(QStringLiteral("a.ics"));
    EXPECT_TRUE(edited.contains("SUMMARY:Dentiste (Dr Lefèvre)\r\n")) << edited.toStdString();
    for (const char* kept : {"DTEND;TZID=Europe/Paris:20270105T103000",
                             "DESCRIPTION:Apporter la carte", "TRIGGER:-PT15M", "UID:a\r\n"})
        EXPECT_TRUE(edited.contains(kept)) << kept;
    // No own event was made for the slot, which would have shown the appointment twice.
    EXPECT_EQ(vdirEntries(), QStringList{"a.ics"});
    // Its own change comes back through the watch and changes nothing.
    EXPECT_EQ(vdirChanged({QStringLiteral("a.ics")}), AgendaReport{});
    EXPECT_EQ(slot(5), QStringLiteral("Dentiste (Dr Lefèvre)"));
}

TEST_F(AgendaTest, RemovingAnEventsTextFromThePageLeavesTheEventAndTellsOnce)
{
    putEvent(QStringLiteral("a.ics"), Ics("a", ";TZID=Europe/Paris:20270105T093000", "Dentiste"));
    putEvent(QStringLiteral("b.ics"), Ics("b", ";VALUE=DATE:20270105", "Férié"));
    setSlot(kDay, 5, QStringLiteral("Travail"));
    start();
    const QByteArray a = event(QStringLiteral("a.ics"));
    const QByteArray b = event(QStringLiteral("b.ics"));
    // Takes "Dentiste" out of "Travail ; Dentiste", while clearing the memo takes out the
    // whole-day event. Neither file is the agenda's own, so both must stay.
    setSlot(kDay, 5, QStringLiteral("Travail"));
    setMemo(kDay, QString());
    const AgendaReport report = saved();
    // One notice for each event whose text was removed; the path tells the user which file still
    // holds it.
    EXPECT_EQ(report.notices.size(), 2) << report.notices.join(u'\n').toStdString();
    EXPECT_TRUE(report.notices.join(u'\n').contains(vdirPath(QStringLiteral("a.ics"))));
    EXPECT_EQ(event(QStringLiteral("a.ics")), a);
    EXPECT_EQ(event(QStringLiteral("b.ics")), b);
    // A second save finds the same difference between page and vdir, and must neither tell again
    // nor put the texts back.
    EXPECT_EQ(saved().notices, QStringList{});
    restart();
    // The choice to leave the texts out survives the restart too: otherwise both events would be
    // taken in as new.
    EXPECT_EQ(start(), AgendaReport{});
    EXPECT_EQ(slot(5), QStringLiteral("Travail"));
}

TEST_F(AgendaTest, AFileOfAnotherCalendarIsNeverReplacedByAnOwnEvent)
{
    // Another program happened to choose the name of a slot's event.
    const QByteArray theirs = Ics("theirs", ";TZID=Europe/Paris:20270105T180000", "Sport");
    // This is the very name slot 5 would use for its own event, but the event inside has another
    // UID and starts at 18:00, so it belongs to slot 22.
    putEvent(QStringLiteral("quotidor-20270105-0930.ics"), theirs);
    setSlot(kDay, 5, QStringLiteral("Travail"));
    start();
    EXPECT_EQ(event(QStringLiteral("quotidor-20270105-0930.ics")), theirs);
    // The own event gives way and takes a name with "-2" added.
    EXPECT_TRUE(event(QStringLiteral("quotidor-20270105-0930-2.ics")).contains("SUMMARY:Travail"));
    EXPECT_EQ(slot(22), QStringLiteral("Sport"));
    // Emptied here: its text leaves the page, the file stays.
    setSlot(kDay, 5, QString());
    setSlot(kDay, 22, QString());
    // Both slots are empty now, with different results: the "-2" file was the agenda's own and is
    // deleted, the other one is left alone.
    saved();
    EXPECT_EQ(event(QStringLiteral("quotidor-20270105-0930.ics")), theirs);
    EXPECT_EQ(vdirEntries(), QStringList{"quotidor-20270105-0930.ics"});
}

// --- Writing into the vdir ---

// The files are the user's: a rewrite keeps a file's permission bits, and a
// file kept elsewhere through a link is written where the link leads, the
// link left in place. Both for a slot's own event and for another's event
// whose SUMMARY changes in place.
struct KeptFileRow {
    const char* name;
    bool theirs; // another calendar's event, not the slot's own
    bool link;   // moved elsewhere, a link in its place; otherwise made 0600
};

void PrintTo(const KeptFileRow& row, std::ostream* os)
{
    *os << row.name;
}

class KeptFileTest : public AgendaTest, public ::testing::WithParamInterface<KeptFileRow>
{
};

TEST_P(KeptFileTest, ARewriteKeepsTheFilesModeAndLink)
{
    const KeptFileRow& row = GetParam();
    const QString name =
        row.theirs ? QStringLiteral("a.ics") : QStringLiteral("quotidor-20270105-0930.ics");
    if (row.theirs)
        putEvent(name, Ics("a", ";TZID=Europe/Paris:20270105T093000", "Dentiste"));
    else
        setSlot(kDay, 5, QStringLiteral("Travail"));
    start();
    const QString file = vdirPath(name);
    ASSERT_TRUE(QFileInfo::exists(file));
    QDir(m_root.path()).mkdir(QStringLiteral("elsewhere"));
    const QString far = m_root.filePath(QStringLiteral("elsewhere/") + name);
    if (row.link) {
        ASSERT_TRUE(QFile::rename(file, far));
        ASSERT_TRUE(QFile::link(far, file));
    } else {
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0600), 0);
    }

    setSlot(kDay, 5,
            row.theirs ? QStringLiteral("Dentiste (Dr Lefèvre)") : QStringLiteral("Bureau"));
    EXPECT_EQ(saved(), AgendaReport{});
    const QByteArray summary =
        row.theirs ? "SUMMARY:Dentiste (Dr Lefèvre)\r\n" : "SUMMARY:Bureau\r\n";
    EXPECT_TRUE(event(name).contains(summary)) << event(name).toStdString();
    EXPECT_EQ(vdirEntries(), QStringList{name});
    struct stat info {
    };
    if (row.link) {
        EXPECT_EQ(QFileInfo(file).symLinkTarget(), far);
        EXPECT_EQ(QDir(m_root.filePath(QStringLiteral("elsewhere")))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{name});
    } else {
        ASSERT_EQ(::lstat(QFile::encodeName(file).constData(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
}

INSTANTIATE_TEST_SUITE_P(Agenda, KeptFileTest,
                         ::testing::Values(KeptFileRow{"OwnEventMode", false, false},
                                           KeptFileRow{"OwnEventLink", false, true},
                                           KeptFileRow{"TheirEventMode", true, false},
                                           KeptFileRow{"TheirEventLink", true, true}),
                         RowName());

// Another program's version that lands in the very moment the agenda puts its
// own in place (a sync engine renaming its file over the name) is never
// lost: it is kept under a dot name no reader of a vdir takes for an event,
// and told. Both when the event is rewritten and when it is removed.
TEST_F(AgendaTest, AVersionLandingAsTheAgendaWritesIsKeptAndTold)
{
    const QString name = QStringLiteral("quotidor-20270105-0930.ics");
    const QString kept =
        QStringLiteral(".quotidor-20270105-0930.ics.quotidor-conflict-20261226-101500");
    for (const QString& typed : {QStringLiteral("Bureau"), QString()}) {
        SCOPED_TRACE(typed.toStdString());
        restart();
        for (const QString& entry : vdirEntries())
            QFile::remove(vdirPath(entry));
        QDir(m_root.filePath(QStringLiteral("state"))).removeRecursively();
        setSlot(kDay, 5, QStringLiteral("Travail"));
        start();
        QByteArray theirs = event(name);
        theirs.replace("SUMMARY:Travail", "SUMMARY:Télétravail");

        const ScopedClock clock(MomentAt(2026, 12, 26, 10, 15, 0));
        bool landed = false;
        const ScopedBeforeReplace other([&](const QString& replaced) {
            if (landed || replaced != name)
                return;
            landed = true;
            const QString incoming = vdirPath(QStringLiteral(".incoming"));
            QFile file(incoming);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(theirs);
            file.close();
            ASSERT_EQ(::rename(QFile::encodeName(incoming).constData(),
                               QFile::encodeName(vdirPath(name)).constData()),
                      0);
        });
        setSlot(kDay, 5, typed);
        const AgendaReport report = saved();
        ASSERT_TRUE(landed);
        EXPECT_EQ(
            report.notices,
            QStringList{QStringLiteral("Le fichier « %1 » de l'agenda a été changé ailleurs au "
                                       "moment même où il était écrit : la version trouvée "
                                       "est gardée dans « %2 ».")
                            .arg(vdirPath(name), vdirPath(kept))});
        EXPECT_EQ(event(kept), theirs);
        if (typed.isEmpty()) {
            EXPECT_EQ(vdirEntries(), QStringList{kept});
        } else {
            EXPECT_EQ(vdirEntries(), QStringList({kept, name}));
            EXPECT_TRUE(event(name).contains("SUMMARY:Bureau\r\n"));
        }
    }
}

// The first export names its new files only once all are written: one that
// another program made under the same name meanwhile is its own, kept whole
// and taken in, and the slot's event goes under the next name.
TEST_F(AgendaTest, AFileMadeElsewhereDuringTheFirstExportIsKeptAndTakenIn)
{
    const QString name = QStringLiteral("quotidor-20270105-0930.ics");
    const QByteArray theirs = Ics("theirs", ";TZID=Europe/Paris:20270105T180000", "Sport");
    setSlot(kDay, 5, QStringLiteral("Travail"));
    bool landed = false;
    const ScopedBeforeReplace other([&](const QString& replaced) {
        if (landed || replaced != name)
            return;
        landed = true;
        putEvent(name, theirs);
    });
    EXPECT_EQ(start().notices, QStringList{});
    ASSERT_TRUE(landed);
    EXPECT_EQ(event(name), theirs);
    EXPECT_TRUE(event(QStringLiteral("quotidor-20270105-0930-2.ics")).contains("SUMMARY:Travail"));
    EXPECT_EQ(slot(22), QStringLiteral("Sport"));
    EXPECT_EQ(slot(5), QStringLiteral("Travail"));
    EXPECT_EQ(vdirEntries(), QStringList({QStringLiteral("quotidor-20270105-0930-2.ics"), name}));
}

// The first export looks up the vdir's names once, not for each new file:
// an entry that holds no event (a folder, a file that is no iCalendar) keeps
// its name whether it was there before or came while the files were named.
TEST_F(AgendaTest, AnEntryThatHoldsNoEventKeepsTheNameOfASlotsEvent)
{
    const QString name = QStringLiteral("quotidor-20270105-0930.ics");
    const QString next = QStringLiteral("quotidor-20270105-0930-2.ics");
    struct Case {
        const char* what;
        bool folder;
        bool meanwhile;
    };
    for (const Case& c : {Case{"a folder before", true, false}, Case{"a file before", false, false},
                          Case{"a file meanwhile", false, true}}) {
        SCOPED_TRACE(c.what);
        // Each case on an empty vdir and a new state.
        QDir(agenda().stateFolder()).removeRecursively();
        restart();
        QDir(vdirPath()).removeRecursively();
        QDir().mkpath(vdirPath());
        const auto put = [&] {
            if (c.folder)
                ASSERT_TRUE(QDir().mkpath(vdirPath(name)));
            else
                putEvent(name, "no calendar at all");
        };
        if (!c.meanwhile)
            put();
        bool landed = !c.meanwhile;
        const ScopedBeforeReplace other([&](const QString& replaced) {
            if (landed || replaced != name)
                return;
            landed = true;
            put();
        });
        setSlot(kDay, 5, QStringLiteral("Travail"));
        start();
        ASSERT_TRUE(landed);
        EXPECT_TRUE(event(next).contains("SUMMARY:Travail"));
        if (!c.folder) {
            EXPECT_EQ(event(name), "no calendar at all");
        }
        EXPECT_EQ(vdirEntries(), QStringList({next, name}));
        EXPECT_EQ(slot(5), QStringLiteral("Travail"));
    }
}

// A first export killed while it names its files leaves each event's file
// whole or not at all: the others are temporaries that no reader of the vdir
// takes for an event, cleared at a later start once old enough.
TEST_F(AgendaTest, AFirstExportKilledLeavesNoEventFileCutShort)
{
    for (int slot = 0; slot < 3; ++slot)
        setSlot(kDay, slot, QStringLiteral("Réunion %1").arg(slot));
    const std::string report = RunInChildProcess(
        [this]() -> std::string {
            int named = 0;
            const ScopedBeforeReplace kill([&named](const QString& name) {
                if (name.endsWith(QStringLiteral(".ics")) && ++named == 2)
                    ::kill(::getpid(), SIGKILL);
            });
            start();
            return "not killed";
        },
        ChildUser::Same);
    EXPECT_TRUE(report.find("status 9") != std::string::npos) << report;
    const QStringList entries = vdirEntries();
    EXPECT_EQ(entries.size(), 3) << entries.join(u' ').toStdString();
    int whole = 0;
    for (const QString& entry : entries) {
        if (IsLeftoverTemporary(entry))
            continue;
        ++whole;
        EXPECT_TRUE(entry.endsWith(QStringLiteral(".ics"))) << entry.toStdString();
        EXPECT_TRUE(event(entry).endsWith("END:VCALENDAR\r\n")) << entry.toStdString();
    }
    EXPECT_EQ(whole, 1);

    // Ten minutes on, the temporaries are leftovers, cleared by the next start.
    for (const QString& entry : entries) {
        if (!IsLeftoverTemporary(entry))
            continue;
        QFile file(vdirPath(entry));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-11 * 60),
                                     QFileDevice::FileModificationTime));
    }
    const QString young = vdirPath(TemporaryNameFor(QStringLiteral("quotidor-20270105-1000.ics")));
    ASSERT_TRUE(QFile(young).open(QIODevice::WriteOnly));
    start();
    for (const QString& entry : vdirEntries())
        EXPECT_TRUE(!IsLeftoverTemporary(entry) || vdirPath(entry) == young) << entry.toStdString();
    EXPECT_TRUE(QFileInfo::exists(young));
}

// --- What is not taken in, or not whole ---

TEST_F(AgendaTest, AFileThatIsNotICalendarIsLeftAloneAndNamedOnce)
{
    putEvent(QStringLiteral("notes.ics"), "Ceci n'est pas un agenda.\n");
    // A sound event beside the broken file: one unreadable file must not stop the reading of the
    // others.
    putEvent(QStringLiteral("a.ics"), Ics("a", ";TZID=Europe/Paris:20270105T093000", "Dentiste"));
    const AgendaReport report = start();
    ASSERT_EQ(report.notices.size(), 1);
    EXPECT_TRUE(report.notices.front().contains(QStringLiteral("notes.ics")));
    EXPECT_EQ(event(QStringLiteral("notes.ics")), QByteArray("Ceci n'est pas un agenda.\n"));
    EXPECT_EQ(slot(5), QStringLiteral("Dentiste"));
    restart();
    // What was told is remembered across the restart, although the file is still there and still
    // unreadable.
    EXPECT_EQ(start().notices, QStringList{});
}

TEST_F(AgendaTest, ACalendarOfSeveralEventsIsTakenAsFarAsItIsSound)
{
    // Three events in one file: the first is whole, the second has no start and so no page to go
    // to, the third has no UID. 08:00 and 09:00 UTC are 09:00 and 10:00 in Paris, slots 4 and 6.
    putEvent(QStringLiteral("many.ics"),
             "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
             "BEGIN:VEVENT\r\nUID:one\r\nDTSTART:20270105T080000Z\r\nSUMMARY:Un\r\nEND:VEVENT\r\n"
             "BEGIN:VEVENT\r\nUID:none\r\nSUMMARY:Sans début\r\nEND:VEVENT\r\n"
             "BEGIN:VEVENT\r\nDTSTART:20270105T090000Z\r\nSUMMARY:Sans UID\r\nEND:VEVENT\r\n"
             "END:VCALENDAR\r\n");
    start();
    EXPECT_EQ(slot(4), QStringLiteral("Un"));
    EXPECT_EQ(slot(6), QStringLiteral("Sans UID"));
    restart();
    // Without a UID the event must still be recognised when the file is read again: its text is
    // neither lost nor doubled.
    start();
    EXPECT_EQ(slot(6), QStringLiteral("Sans UID"));
}

// --- A series ---

// Weekly on Tuesdays at 18:30 from kDay (slot 23), with no end.
QByteArray Weekly(const QByteArray& summary = "Chorale", const QByteArray& extra = {})
{
    return Ics("chorale", ";TZID=Europe/Paris:20270105T183000", summary,
               "DTEND;TZID=Europe/Paris:20270105T193000\r\nRRULE:FREQ=WEEKLY\r\n" + extra);
}

constexpr int kChoraleSlot = 23;

Day WeeksAfter(Day day, int weeks)
{
    return day + std::chrono::days{7 * weeks};
}

TEST_F(AgendaTest, ASeriesIsPlacedInEachOfItsSlotsOfTheHorizonAndNeverWritten)
{
    putEvent(QStringLiteral("chorale.ics"), Weekly());
    EXPECT_EQ(start().notices, QStringList{});
    restart();
    // The horizon ends 366 days after today: on 27/12/2027, the last
    // Tuesday being 21/12/2027, the 51st week after kDay.
    for (int week : {0, 1, 12, 50})
        EXPECT_EQ(slot(kChoraleSlot, WeeksAfter(kDay, week)), QStringLiteral("Chorale")) << week;
    EXPECT_EQ(pageSlots(WeeksAfter(kDay, 51)), SlotTexts{});
    // Nothing of the diary's own: the series is the only file, as it was.
    EXPECT_EQ(vdirEntries(), QStringList{QStringLiteral("chorale.ics")});
    EXPECT_EQ(event(QStringLiteral("chorale.ics")), Weekly());
    EXPECT_EQ(start(), AgendaReport{});
    EXPECT_EQ(saved(), AgendaReport{});
    EXPECT_EQ(vdirEntries(), QStringList{QStringLiteral("chorale.ics")});
    // A page of the series typed in while the program was away is exported
    // at the next start.
    restart();
    setSlot(WeeksAfter(kDay, 3), 5, QStringLiteral("Travail"));
    EXPECT_EQ(start().notices, QStringList{});
    EXPECT_EQ(vdirEntries(), (QStringList{QStringLiteral("chorale.ics"),
                                          QStringLiteral("quotidor-20270126-0930.ics")}));
}

TEST_F(AgendaTest, AsTheDaysPassNewOccurrencesComeIntoTheHorizon)
{
    putEvent(QStringLiteral("chorale.ics"), Weekly());
    start();
    const Day beyond = WeeksAfter(kDay, 51);
    EXPECT_EQ(slot(kChoraleSlot, beyond), QString());
    restart();
    const AgendaReport later = agenda().start(kToday + std::chrono::days{7});
    EXPECT_EQ(later.changedDays, QList<Day>{beyond});
    EXPECT_EQ(slot(kChoraleSlot, beyond), QStringLiteral("Chorale"));
    // Those the horizon left behind stay on their pages.
    EXPECT_EQ(slot(kChoraleSlot), QStringLiteral("Chorale"));
    EXPECT_EQ(event(QStringLiteral("chorale.ics")), Weekly());
}

TEST_F(AgendaTest, AnOccurrenceChangedInThePageKeepsTheUsersTextTheFileAndTellsOnce)
{
    putEvent(QStringLiteral("chorale.ics"), Weekly());
    start();
    setSlot(kDay, kChoraleSlot, QStringLiteral("Chorale annulée"));
    const AgendaReport changed = saved();
    ASSERT_EQ(changed.notices.size(), 1);
    EXPECT_TRUE(changed.notices.front().contains(QStringLiteral("rendez-vous répété")));
    const Day next = WeeksAfter(kDay, 1);
    setSlot(next, kChoraleSlot, QString());
    EXPECT_EQ(saved(next), AgendaReport{});
    EXPECT_EQ(slot(kChoraleSlot), QStringLiteral("Chorale annulée"));
    EXPECT_EQ(slot(kChoraleSlot, next), QString());
    // Neither the file written nor an event of the diary's own beside it.
    EXPECT_EQ(vdirEntries(), QStringList{QStringLiteral("chorale.ics")});
    EXPECT_EQ(event(QStringLiteral("chorale.ics")), Weekly());
    restart();
    EXPECT_EQ(start(), AgendaReport{});
    EXPECT_EQ(slot(kChoraleSlot), QStringLiteral("Chorale annulée"));
    EXPECT_EQ(slot(kChoraleSlot, next), QString());
    EXPECT_EQ(vdirEntries(), QStringList{QStringLiteral("chorale.ics")});
    // The series renamed: those two days stay as the user left them, and
    // still nothing of the diary's own is written.
    putEvent(QStringLiteral("chorale.ics"), Weekly("Chorale du mardi"));
    vdirChanged({QStringLiteral("chorale.ics")});
    saved();
    saved(next);
    EXPECT_EQ(slot(kChoraleSlot), QStringLiteral("Chorale annulée"));
    EXPECT_EQ(slot(kChoraleSlot, next), QString());
    EXPECT_EQ(slot(kChoraleSlot, WeeksAfter(kDay, 2)), QStringLiteral("Chorale du mardi"));
    EXPECT_EQ(vdirEntries(), QStringList{QStringLiteral("chorale.ics")});
}

TEST_F(AgendaTest, ASeriesChangedOrRemovedInTheCalendarChangesEverySlotThatStillHoldsItsText)
{
    putEvent(QStringLiteral("chorale.ics"), Weekly());
    start();
    const Day edited = WeeksAfter(kDay, 2);
    setSlot(edited, kChoraleSlot, QStringLiteral("Chorale, apporter les partitions"));
    saved(edited);
    putEvent(QStringLiteral("chorale.ics"), Weekly("Chorale du mardi"));
    vdirChanged({QStringLiteral("chorale.ics")});
    EXPECT_EQ(slot(kChoraleSlot), QStringLiteral("Chorale du mardi"));
    EXPECT_EQ(slot(kChoraleSlot, WeeksAfter(kDay, 40)), QStringLiteral("Chorale du mardi"));
    EXPECT_EQ(slot(kChoraleSlot, edited), QStringLiteral("Chorale, apporter les partitions"));
    // Removed: some fifty occurrences, one event: taken out at once.
    ASSERT_TRUE(QFile::remove(vdirPath(QStringLiteral("chorale.ics"))));
    const AgendaReport removed = vdirChanged({QStringLiteral("chorale.ics")});
    EXPECT_EQ(removed.withheldRemovals, 0);
    EXPECT_EQ(slot(kChoraleSlot), QString());
    EXPECT_EQ(slot(kChoraleSlot, WeeksAfter(kDay, 40)), QString());
    EXPECT_EQ(slot(kChoraleSlot, edited), QStringLiteral("Chorale, apporter les partitions"));
}

TEST_F(AgendaTest, AnOccurrenceMovedByAnOverrideIsAChangeOfItsPlace)
{
    putEvent(QStringLiteral("chorale.ics"), Weekly());
    start();
    const Day next = WeeksAfter(kDay, 1);
    const QByteArray moved =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Ailleurs//FR\r\n"
        "BEGIN:VEVENT\r\nUID:chorale\r\nDTSTAMP:20261201T120000Z\r\n"
        "DTSTART;TZID=Europe/Paris:20270105T183000\r\nRRULE:FREQ=WEEKLY\r\n"
        "SUMMARY:Chorale\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:chorale\r\nDTSTAMP:20261201T120000Z\r\n"
        "RECURRENCE-ID:20270112T173000Z\r\n"
        "DTSTART;TZID=Europe/Paris:20270113T090000\r\nSUMMARY:Chorale\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n";
    putEvent(QStringLiteral("chorale.ics"), moved);
    EXPECT_EQ(vdirChanged({QStringLiteral("chorale.ics")}).notices, QStringList{});
    EXPECT_EQ(slot(kChoraleSlot, next), QString());
    EXPECT_EQ(slot(4, next + std::chrono::days{1}), QStringLiteral("Chorale"));
    EXPECT_EQ(slot(kChoraleSlot, WeeksAfter(kDay, 2)), QStringLiteral("Chorale"));
    // Back in its place: the override gone, the rule's occurrence returns.
    putEvent(QStringLiteral("chorale.ics"), Weekly());
    vdirChanged({QStringLiteral("chorale.ics")});
    EXPECT_EQ(slot(kChoraleSlot, next), QStringLiteral("Chorale"));
    EXPECT_EQ(slot(4, next + std::chrono::days{1}), QString());
}

// --- Several days, several events ---

TEST_F(AgendaTest, AnEventOverSeveralDaysIsOnEachDayAndFollowsItsMoveAndRemoval)
{
    const Day first = DayAt(2027, 1, 14);
    const auto day = [&](int after) { return first + std::chrono::days{after}; };
    putEvent(QStringLiteral("ski.ics"), Ics("ski", ";VALUE=DATE:20270114", "Vacances au ski",
                                            "DTEND;VALUE=DATE:20270117\r\n"));
    putEvent(QStringLiteral("nuit.ics"),
             Ics("nuit", ";TZID=Europe/Paris:20270120T230000", "Nuit blanche",
                 "DTEND;TZID=Europe/Paris:20270121T020000\r\n"));
    EXPECT_EQ(start().notices, QStringList{});
    EXPECT_EQ(memo(day(0)), QStringLiteral("Vacances au ski"));
    EXPECT_EQ(memo(day(1)), QStringLiteral("Vacances au ski (suite)"));
    EXPECT_EQ(memo(day(2)), QStringLiteral("Vacances au ski (suite)"));
    EXPECT_EQ(memo(day(3)), QString());
    EXPECT_EQ(memo(day(6)), QStringLiteral("23:00 Nuit blanche"));
    EXPECT_EQ(memo(day(7)), QStringLiteral("Nuit blanche (jusqu'à 02:00)"));
    // A page saved with its line: no event of the diary's own.
    saved(day(1));
    EXPECT_EQ(vdirEntries(), (QStringList{QStringLiteral("nuit.ics"), QStringLiteral("ski.ics")}));
    // Two days later and a day shorter.
    putEvent(QStringLiteral("ski.ics"), Ics("ski", ";VALUE=DATE:20270116", "Vacances au ski",
                                            "DTEND;VALUE=DATE:20270118\r\n"));
    EXPECT_EQ(vdirChanged({QStringLiteral("ski.ics")}).notices, QStringList{});
    EXPECT_EQ(memo(day(0)), QString());
    EXPECT_EQ(memo(day(1)), QString());
    EXPECT_EQ(memo(day(2)), QStringLiteral("Vacances au ski"));
    EXPECT_EQ(memo(day(3)), QStringLiteral("Vacances au ski (suite)"));
    EXPECT_EQ(memo(day(4)), QString());
    ASSERT_TRUE(QFile::remove(vdirPath(QStringLiteral("nuit.ics"))));
    vdirChanged({QStringLiteral("nuit.ics")});
    EXPECT_EQ(memo(day(6)), QString());
    EXPECT_EQ(memo(day(7)), QString());
}

TEST_F(AgendaTest, TheEventsOfAPlaceComeInTheOrderOfTheirStarts)
{
    setMemo(kDay, QStringLiteral("Penser au pain"));
    const auto take = [&](const char* name, const QByteArray& start, const QByteArray& summary) {
        putEvent(QString::fromLatin1(name), Ics(name, ";TZID=Europe/Paris:" + start, summary));
        vdirChanged({QString::fromLatin1(name)});
    };
    // Read in the order of their files, not of their starts.
    take("boulangerie.ics", "20270105T101500", "Boulangerie");
    take("coiffeur.ics", "20270105T100000", "Coiffeur");
    EXPECT_EQ(slot(6), QStringLiteral("Coiffeur ; Boulangerie"));
    take("nuit.ics", "20270105T230000", "Nuit blanche");
    take("diner.ics", "20270105T203000", "Dîner");
    take("matin.ics", "20270105T063000", "Footing");
    EXPECT_EQ(memo(),
              QStringLiteral("Penser au pain\n06:30 Footing\n20:30 Dîner\n23:00 Nuit blanche"));
    // A note after them: the next event's line goes at the end, nothing moves.
    setMemo(kDay, memo() + QStringLiteral("\nAppeler Paul"));
    take("aube.ics", "20270105T060000", "Réveil");
    EXPECT_EQ(memo(), QStringLiteral("Penser au pain\n06:30 Footing\n20:30 Dîner\n23:00 Nuit "
                                     "blanche\nAppeler Paul\n06:00 Réveil"));
}

TEST_F(AgendaTest, TextAPageCannotHoldIsTakenInPartAndNeverWrittenBack)
{
    const QByteArray party = Ics("party", ";TZID=Europe/Paris:20270105T180000", "Fête 🎉 chez Zoé");
    putEvent(QStringLiteral("party.ics"), party);
    const AgendaReport report = start();
    // The page cannot hold the emoji. Cutting it leaves two spaces side by side, which become one.
    EXPECT_EQ(slot(22), QStringLiteral("Fête chez Zoé"));
    EXPECT_EQ(report.notices.size(), 1);
    // An event alone in its slot normally takes an edit into its summary. Here the page holds part
    // of the summary at most, and writing it back would remove the emoji from the other calendar.
    setSlot(kDay, 22, QStringLiteral("Fête chez Zoé, 19 h"));
    saved();
    EXPECT_EQ(event(QStringLiteral("party.ics")), party);
}

// --- One event in a slot shared with others ---

TEST_F(AgendaTest, EditingTheCalendarsPartOfAJoinedSlotRenamesThatEventAndFollowsIt)
{
    setSlot(kDay, 5, QStringLiteral("Café avec Hélène"));
    start();
    const QString own = QStringLiteral("quotidor-20270105-0930.ics");
    const QByteArray ownBytes = event(own);
    putEvent(QStringLiteral("b.ics"),
             Ics("b", ";TZID=Europe/Paris:20270105T093000", "Point projet"));
    vdirChanged({QStringLiteral("b.ics")});
    ASSERT_EQ(slot(5), QStringLiteral("Café avec Hélène ; Point projet"));
    setSlot(kDay, 5, QStringLiteral("Café avec Hélène ; Point projet (apporter dossier)"));
    EXPECT_EQ(saved().notices, QStringList{});
    EXPECT_EQ(vdirEntries(), (QStringList{"b.ics", own}));
    EXPECT_EQ(event(own), ownBytes);
    const QByteArray renamed = event(QStringLiteral("b.ics"));
    EXPECT_TRUE(renamed.contains("SUMMARY:Point projet (apporter dossier)")) << renamed.data();
    EXPECT_TRUE(renamed.contains("UID:b"));
    EXPECT_TRUE(renamed.contains("PRODID:-//Ailleurs//FR"));
    // Moved in the calendar afterwards: the page follows.
    putEvent(QStringLiteral("b.ics"),
             Ics("b", ";TZID=Europe/Paris:20270105T110000", "Point projet (apporter dossier)"));
    EXPECT_EQ(vdirChanged({QStringLiteral("b.ics")}).notices, QStringList{});
    EXPECT_EQ(slot(5), QStringLiteral("Café avec Hélène"));
    EXPECT_EQ(slot(8), QStringLiteral("Point projet (apporter dossier)"));
    EXPECT_EQ(event(own), ownBytes);
}

TEST_F(AgendaTest, PartsOfAJoinedSlotPutInAnotherOrderRenameNothing)
{
    const QByteArray a = Ics("a", ";TZID=Europe/Paris:20270105T093000", "Dentiste");
    const QByteArray b = Ics("b", ";TZID=Europe/Paris:20270105T093000", "Banque");
    putEvent(QStringLiteral("a.ics"), a);
    putEvent(QStringLiteral("b.ics"), b);
    start();
    const QString joined = slot(5);
    ASSERT_TRUE(joined == QStringLiteral("Dentiste ; Banque") ||
                joined == QStringLiteral("Banque ; Dentiste"))
        << joined.toStdString();
    const QStringList parts = joined.split(QStringLiteral(" ; "));
    setSlot(kDay, 5, parts[1] + QStringLiteral(" ; ") + parts[0]);
    EXPECT_EQ(saved().notices, QStringList{});
    EXPECT_EQ(event(QStringLiteral("a.ics")), a);
    EXPECT_EQ(event(QStringLiteral("b.ics")), b);
    EXPECT_EQ(vdirEntries(), (QStringList{"a.ics", "b.ics"}));
}

TEST_F(AgendaTest, AnEventsSummaryChangesOnlyWhenItsOwnPartOfTheSlotChanged)
{
    // Older than the days exported: the slot's own text has no event.
    const Day old = kToday - std::chrono::days{40};
    const QByteArray meeting = Ics("a", ";TZID=Europe/Paris:20261116T093000", "Réunion");
    putEvent(QStringLiteral("a.ics"), meeting);
    setSlot(old, 5, QStringLiteral("Travail"));
    start();
    ASSERT_EQ(slot(5, old), QStringLiteral("Travail ; Réunion"));
    setSlot(old, 5, QStringLiteral("Travail"));
    const AgendaReport report = saved(old);
    ASSERT_EQ(report.notices.size(), 1) << report.notices.join(u'\n').toStdString();
    EXPECT_TRUE(report.notices.front().startsWith(QStringLiteral("« Réunion » n'est plus")));
    EXPECT_EQ(event(QStringLiteral("a.ics")), meeting);
    EXPECT_EQ(vdirEntries(), QStringList{"a.ics"});
}

// --- Occurrences of a repeated event ---

QByteArray Series(const QByteArray& secondStart)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Ailleurs//FR\r\n"
           "BEGIN:VEVENT\r\nUID:series\r\nDTSTAMP:20261201T120000Z\r\n"
           "DTSTART;TZID=Europe/Paris:20270104T093000\r\nRRULE:FREQ=DAILY;COUNT=5\r\n"
           "SUMMARY:Yoga\r\nEND:VEVENT\r\n"
           "BEGIN:VEVENT\r\nUID:series\r\nDTSTAMP:20261201T120000Z\r\n"
           "RECURRENCE-ID;TZID=Europe/Paris:20270105T093000\r\n"
           "DTSTART;TZID=Europe/Paris:20270105T110000\r\nSUMMARY:Yoga déplacé\r\nEND:VEVENT\r\n"
           "BEGIN:VEVENT\r\nUID:series\r\nDTSTAMP:20261201T120000Z\r\n"
           "RECURRENCE-ID;TZID=Europe/Paris:20270106T093000\r\n"
           "DTSTART;TZID=Europe/Paris:" +
           secondStart + "\r\nSUMMARY:Yoga tard\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

TEST_F(AgendaTest, EachMovedOccurrenceOfASeriesIsARecordOfItsOwn)
{
    const Day first = kDay - std::chrono::days{1};
    const Day next = kDay + std::chrono::days{1};
    putEvent(QStringLiteral("series.ics"), Series("20270106T140000"));
    EXPECT_EQ(start().notices, QStringList{});
    EXPECT_EQ(slot(5, first), QStringLiteral("Yoga"));
    EXPECT_EQ(slot(5), QString());
    EXPECT_EQ(slot(8), QStringLiteral("Yoga déplacé"));
    EXPECT_EQ(slot(14, next), QStringLiteral("Yoga tard"));
    putEvent(QStringLiteral("series.ics"), Series("20270106T150000"));
    EXPECT_EQ(vdirChanged({QStringLiteral("series.ics")}).notices, QStringList{});
    EXPECT_EQ(slot(8), QStringLiteral("Yoga déplacé"));
    EXPECT_EQ(slot(14, next), QString());
    EXPECT_EQ(slot(16, next), QStringLiteral("Yoga tard"));
    // Edited in its slot, an occurrence stays as the user left it, its
    // series' file as it was.
    const QByteArray file = event(QStringLiteral("series.ics"));
    setSlot(kDay, 8, QStringLiteral("Yoga déplacé salle 2"));
    EXPECT_EQ(saved().notices.size(), 1);
    EXPECT_EQ(event(QStringLiteral("series.ics")), file);
    restart();
    EXPECT_EQ(start(), AgendaReport{});
    EXPECT_EQ(slot(8), QStringLiteral("Yoga déplacé salle 2"));
    EXPECT_EQ(slot(16, next), QStringLiteral("Yoga tard"));
}

TEST_F(AgendaTest, AStateWrittenBeforeOccurrencesHadRecordsIsReadAsBefore)
{
    // The first state's format, by hand: an event taken out of its page.
    const QByteArray bytes = Ics("a", ";TZID=Europe/Paris:20270105T093000", "Dentiste");
    putEvent(QStringLiteral("a.ics"), bytes);
    const QString folder = agenda().stateFolder();
    restart();
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile state(folder + QStringLiteral("/2027.state"));
    ASSERT_TRUE(state.open(QIODevice::WriteOnly));
    QDataStream out(&state);
    out.setVersion(QDataStream::Qt_6_4);
    const qint32 day = kDay.days().time_since_epoch().count();
    out << quint32(0x51414731) << QList<QString>{} << quint32(1) << QStringLiteral("a.ics") << true
        << qint64(bytes.size()) << ModifiedNsOf(vdirPath(QStringLiteral("a.ics")))
        << ContentHash(bytes) << quint32(1) << QStringLiteral("a") << QStringLiteral("a.ics")
        << false << false << true << false << QStringLiteral("Dentiste")
        << QStringLiteral("Dentiste") << day << qint32(5);
    state.close();
    EXPECT_EQ(start(), AgendaReport{});
    EXPECT_EQ(slot(5), QString());
}

// --- A damaged state ---

TEST_F(AgendaTest, ADamagedStateIsRebuiltFromTheOneBeforeIt)
{
    putEvent(QStringLiteral("a.ics"), Ics("a", ";TZID=Europe/Paris:20270105T093000", "Dentiste"));
    setSlot(kDay, 3, QStringLiteral("Banque"));
    start();
    setSlot(kDay, 5, QString());
    ASSERT_EQ(saved().notices.size(), 1);
    setSlot(kDay, 7, QStringLiteral("Appel"));
    saved();
    damageState({QStringLiteral("*.state")});
    restart();
    EXPECT_EQ(start().notices, QStringList{});
    EXPECT_EQ(slot(5), QString());
    setSlot(kDay, 3, QString());
    EXPECT_EQ(saved().notices, QStringList{});
    EXPECT_FALSE(vdirEntries().contains(QStringLiteral("quotidor-20270105-0830.ics")));
    restart();
    EXPECT_EQ(start(), AgendaReport{});
    EXPECT_EQ(slot(5), QString());
}

TEST_F(AgendaTest, AStateFileRebuiltIsWrittenAgainThoughNothingChanged)
{
    // A day older than those exported: the start changes nothing there.
    const Day old = kToday - std::chrono::days{40};
    putEvent(QStringLiteral("a.ics"), Ics("a", ";TZID=Europe/Paris:20261116T093000", "Réunion"));
    setSlot(old, 5, QStringLiteral("Travail"));
    start();
    setSlot(old, 5, QStringLiteral("Travail lundi ; Réunion"));
    saved(old);
    damageState({QStringLiteral("2026.state")});
    restart();
    EXPECT_EQ(start().notices, QStringList{});
    damageState({QStringLiteral("2026.state.previous")});
    restart();
    EXPECT_EQ(start().notices, QStringList{});
    EXPECT_EQ(slot(5, old), QStringLiteral("Travail lundi ; Réunion"));
}

TEST_F(AgendaTest, AStateLostWithTheOneBeforeItAdoptsTheDiarysOwnFilesAndTellsOnce)
{
    putEvent(QStringLiteral("a.ics"), Ics("a", ";TZID=Europe/Paris:20270105T093000", "Dentiste"));
    setSlot(kDay, 3, QStringLiteral("Banque"));
    setSlot(kDay, 4, QStringLiteral("Courses"));
    start();
    damageState({QStringLiteral("*.state"), QStringLiteral("*.state.previous")});
    restart();
    // Changed while the program was away.
    setSlot(kDay, 4, QStringLiteral("Courses au marché"));
    const AgendaReport report = start();
    ASSERT_EQ(report.notices.size(), 1) << report.notices.join(u'\n').toStdString();
    EXPECT_TRUE(report.notices.front().contains(agenda().stateFolder()));
    EXPECT_EQ(vdirEntries(),
              (QStringList{"a.ics", "quotidor-20270105-0830.ics", "quotidor-20270105-0900.ics"}));
    EXPECT_EQ(slot(3), QStringLiteral("Banque"));
    EXPECT_EQ(slot(4), QStringLiteral("Courses au marché"));
    EXPECT_EQ(slot(5), QStringLiteral("Dentiste"));
    EXPECT_TRUE(
        event(QStringLiteral("quotidor-20270105-0900.ics")).contains("SUMMARY:Courses au marché"));
    setSlot(kDay, 3, QString());
    EXPECT_EQ(saved().notices, QStringList{});
    EXPECT_EQ(vdirEntries(), (QStringList{"a.ics", "quotidor-20270105-0900.ics"}));
    restart();
    EXPECT_EQ(start(), AgendaReport{});
    EXPECT_EQ(slot(5), QStringLiteral("Dentiste"));
}

// --- A page that cannot be had ---

TEST_F(AgendaTest, AnEventWhosePageCannotBeReadWaitsForTheNextReading)
{
    ASSERT_TRUE(QDir(m_diary.path()).mkdir(SlotFileName(kDay)));
    putEvent(QStringLiteral("a.ics"), Ics("a", ";TZID=Europe/Paris:20270105T093000", "Dentiste"));
    const AgendaReport report = start();
    ASSERT_EQ(report.notices.size(), 1) << report.notices.join(u'\n').toStdString();
    EXPECT_TRUE(report.notices.front().startsWith(QStringLiteral("La page du")));
    ASSERT_TRUE(QDir(m_diary.path()).rmdir(SlotFileName(kDay)));
    restart();
    EXPECT_EQ(vdirChanged({QStringLiteral("a.ics")}).notices, QStringList{});
    EXPECT_EQ(slot(5), QStringLiteral("Dentiste"));
    EXPECT_EQ(saved().notices, QStringList{});
}

TEST_F(AgendaTest, AnEventWhosePageCannotBeWrittenWaitsForTheNextReading)
{
    setSlot(kDay, 3, QStringLiteral("Banque"));
    putEvent(QStringLiteral("a.ics"), Ics("a", ";TZID=Europe/Paris:20270105T093000", "Dentiste"));
    // The diary read-only to the child; the rest of the scratch folder its
    // own.
    for (const QString& folder : {m_root.path(), vdirPath()})
        ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
    ASSERT_EQ(::chmod(QFile::encodeName(m_diary.path()).constData(), 0555), 0);
    const std::string child = RunInChildProcess([this] {
        Agenda away(place());
        const AgendaReport report = away.start(kToday);
        return report.notices.join(u'\n').contains(QStringLiteral("ne peut pas être écrite"))
                   ? std::string()
                   : "no failure told: " + report.notices.join(u'\n').toStdString();
    });
    ASSERT_EQ(child, "");
    ASSERT_EQ(::chmod(QFile::encodeName(m_diary.path()).constData(), 0755), 0);
    EXPECT_EQ(slot(5), QString());
    EXPECT_EQ(start().notices, QStringList{});
    EXPECT_EQ(slot(5), QStringLiteral("Dentiste"));
    EXPECT_EQ(saved().notices, QStringList{});
}

// An entry with an event's name that is no plain calendar file: the worker
// must neither wait on it nor read it into memory.
struct OddEntry {
    const char* name;
    std::function<void(const QString& path)> make;
};

class OddEntryTest : public AgendaTest, public ::testing::WithParamInterface<OddEntry>
{
};

TEST_P(OddEntryTest, IsSkippedAndToldOnceWhileTheOthersAreTakenIn)
{
    const QString name = QStringLiteral("odd.ics");
    GetParam().make(vdirPath(name));
    putEvent(QStringLiteral("a.ics"), Ics("a", ";TZID=Europe/Paris:20270105T093000", "Dentiste"));
    const AgendaReport report = start();
    ASSERT_EQ(report.notices.size(), 1) << report.notices.join(u'\n').toStdString();
    EXPECT_TRUE(report.notices.front().contains(vdirPath(name)));
    EXPECT_EQ(slot(5), QStringLiteral("Dentiste"));
    EXPECT_EQ(slot(6), QString());
    EXPECT_EQ(vdirChanged({name}).notices, QStringList{});
    EXPECT_EQ(vdirChanged().notices, QStringList{});
    restart();
    EXPECT_EQ(vdirChanged({name}).notices, QStringList{});
    EXPECT_EQ(slot(6), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OddEntryTest,
    ::testing::Values(
        OddEntry{"NamedPipe",
                 [](const QString& path) {
                     ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
                 }},
        OddEntry{"LinkToDevZero",
                 [](const QString& path) {
                     ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
                 }},
        OddEntry{"Folder", [](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); }},
        OddEntry{"OverTheLimit",
                 [](const QString& path) {
                     // A sound event but for its size.
                     QFile file(path);
                     ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                     file.write(Ics("big", ";TZID=Europe/Paris:20270105T100000", "Gros",
                                    "DESCRIPTION:" + QByteArray(5 * 1024 * 1024, 'x') + "\r\n"));
                 }}),
    RowName());

// Two machines, each with its diary, vdir and state: the test carries the
// pages between the diaries as Syncthing does, and the events between the
// vdirs as their syncs with one server do.
class TwoMachinesTest : public ::testing::Test
{
protected:
    struct Machine {
        DiaryFolder diary;
        QString vdir;
        QString state;
        std::unique_ptr<Agenda> agenda;

        Agenda& get()
        {
            if (!agenda)
                agenda = std::make_unique<Agenda>(
                    AgendaPlace{diary, vdir, state, QStringLiteral("Europe/Paris")});
            return *agenda;
        }
        AgendaReport start(Day today = kToday) { return get().start(today); }
        AgendaReport saved() { return get().pageSaved(kDay, kToday); }
        AgendaReport vdirChanged(const QStringList& names = {}, Day today = kToday)
        {
            return get().vdirChanged(today, names);
        }
        QString file(const QString& name) const { return vdir + u'/' + name; }
        QStringList files() const
        {
            return QDir(vdir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        }
        QString slot(int index, Day day = kDay) const
        {
            const QString name = SlotFileName(day);
            return QFileInfo::exists(diary.filePath(name)) ? ReadSlotFile(diary, name)[index]
                                                           : QString();
        }
        void setSlot(int index, const QString& text) const
        {
            SlotTexts texts = QFileInfo::exists(diary.filePath(SlotFileName(kDay)))
                                  ? ReadSlotFile(diary, SlotFileName(kDay))
                                  : SlotTexts{};
            texts[index] = text;
            WriteSlotFile(diary, SlotFileName(kDay), texts);
        }
    };

    TwoMachinesTest() : a(machine(QStringLiteral("a"))), b(machine(QStringLiteral("b"))) {}

    Machine machine(const QString& name) const
    {
        QDir root(m_root.path());
        root.mkpath(name + QStringLiteral("/diary"));
        root.mkpath(name + QStringLiteral("/vdir"));
        return {DiaryFolder::open(root.filePath(name + QStringLiteral("/diary"))),
                root.filePath(name + QStringLiteral("/vdir")),
                root.filePath(name + QStringLiteral("/state")),
                {}};
    }

    // Syncthing: the day's page as the other diary has it.
    static void carryPage(const Machine& from, const Machine& to, Day day = kDay)
    {
        const QString name = SlotFileName(day);
        QFile::remove(to.diary.filePath(name));
        ASSERT_TRUE(QFile::copy(from.diary.filePath(name), to.diary.filePath(name)));
    }
    // The server: the event into the other vdir, under the name its sync
    // gives it there.
    static void carryEvent(const Machine& from, const QString& name, const Machine& to,
                           QString as = {})
    {
        if (as.isEmpty())
            as = name;
        QFile::remove(to.file(as));
        ASSERT_TRUE(QFile::copy(from.file(name), to.file(as)));
    }

    QTemporaryDir m_root;
    Machine a;
    Machine b;
};

const QString kOwnName = QStringLiteral("quotidor-20270105-0930.ics");
// vdirsyncer gives a file it brings from the server a name of its own.
const QString kOwnNameOfSync = QStringLiteral("0dd1eaf8-c03c-446e-af22-e62fcbff6afb.ics");

// The page's text exported by B as its own before the event that A took in
// reached B's vdir: both machines find out that the text is that event's,
// and the own event goes whichever of them acts first, leaving the text
// in both pages.
struct TakenInRow {
    const char* name;
    QString ownOnA; // the name B's own event has in A's vdir
    bool aFirst;
};

class TakenInOnOneMachineTest : public TwoMachinesTest,
                                public ::testing::WithParamInterface<TakenInRow>
{
};

TEST_P(TakenInOnOneMachineTest, IsNeverTheOtherMachinesOwnEvent)
{
    const TakenInRow& row = GetParam();
    const QString dentist = QStringLiteral("dentiste.ics");
    {
        QFile file(a.file(dentist));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Ics("dentiste-1", ";TZID=Europe/Paris:20270105T093000", "Dentiste"));
    }
    a.start();
    ASSERT_EQ(a.slot(5), QStringLiteral("Dentiste"));
    carryPage(a, b);
    b.start();
    ASSERT_EQ(b.files(), (QStringList{kOwnName}));

    // The syncs with the server: each vdir gets the other's event.
    carryEvent(a, dentist, b);
    carryEvent(b, kOwnName, a, row.ownOnA);
    if (row.aFirst) {
        EXPECT_EQ(a.vdirChanged({row.ownOnA}), AgendaReport{});
        // A removed it: the server, then B's sync, remove it from B's vdir.
        if (!QFileInfo::exists(a.file(row.ownOnA)))
            QFile::remove(b.file(kOwnName));
        EXPECT_EQ(b.vdirChanged(), AgendaReport{});
    } else {
        EXPECT_EQ(b.vdirChanged({dentist}), AgendaReport{});
        EXPECT_EQ(a.vdirChanged({row.ownOnA}), AgendaReport{});
        if (!QFileInfo::exists(b.file(kOwnName)))
            QFile::remove(a.file(row.ownOnA));
        EXPECT_EQ(a.vdirChanged({row.ownOnA}), AgendaReport{});
    }
    for (Machine* machine : {&a, &b}) {
        SCOPED_TRACE(machine == &a ? "A" : "B");
        EXPECT_EQ(machine->files(), (QStringList{dentist}));
        EXPECT_EQ(machine->slot(5), QStringLiteral("Dentiste"));
    }
    // Edited on B, the text is the event's: renamed in place, no own event.
    b.setSlot(5, QStringLiteral("Dentiste à 10 h"));
    b.saved();
    EXPECT_EQ(b.files(), (QStringList{dentist}));
    QFile file(b.file(dentist));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("SUMMARY:Dentiste à 10 h\r\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Syncs, TakenInOnOneMachineTest,
    ::testing::Values(TakenInRow{"BActsFirst", kOwnName, false},
                      TakenInRow{"BActsFirstNamedBySync", kOwnNameOfSync, false},
                      TakenInRow{"AActsFirst", kOwnName, true},
                      TakenInRow{"AActsFirstNamedBySync", kOwnNameOfSync, true}),
    RowName());

// B's window runs on after its own event of A's taken-in text went; a slot
// then typed on A reaches B as a page before it reaches B's vdir. B keeps
// the taken-in event as it is, and the typed slot is the slot's own event
// under the UID A gave it.
TEST_F(TwoMachinesTest, APageTypedOnTheOtherMachineLeavesTheEventTakenInAsItIs)
{
    const QString dentist = QStringLiteral("dentiste.ics");
    {
        QFile file(a.file(dentist));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Ics("dentiste-1", ";TZID=Europe/Paris:20270105T093000", "Dentiste"));
    }
    a.start();
    carryPage(a, b);
    b.start();
    ASSERT_EQ(b.files(), (QStringList{kOwnName}));
    b.agenda.reset();
    carryEvent(a, dentist, b, kOwnNameOfSync);
    EXPECT_EQ(b.start(), AgendaReport{});
    ASSERT_EQ(b.files(), (QStringList{kOwnNameOfSync}));

    a.setSlot(9, QStringLiteral("Réunion budget"));
    EXPECT_EQ(a.saved(), AgendaReport{});
    const QString typed = QStringLiteral("quotidor-20270105-1130.ics");
    ASSERT_EQ(a.files(), (QStringList{dentist, typed}));
    carryPage(a, b);
    const AgendaReport report = b.saved();
    EXPECT_EQ(report.notices, QStringList{});
    EXPECT_EQ(b.files(), (QStringList{kOwnNameOfSync, typed}));
    EXPECT_EQ(b.slot(5), QStringLiteral("Dentiste"));
}

// B's own event, its text the event's that A took in, reaches A for a day
// too old for A to export, so A keeps it; B then removes it, and A's page
// keeps the text, which is still that other event's.
TEST_F(TwoMachinesTest, AnOwnEventRemovedByTheOtherMachineLeavesTheTextAnotherEventHolds)
{
    const Day old = kToday - std::chrono::days{40};
    const Day thenToday = old + std::chrono::days{1};
    const QString dentist = QStringLiteral("dentiste.ics");
    const QString own = QStringLiteral("quotidor-20261116-0930.ics");
    {
        QFile file(a.file(dentist));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Ics("dentiste-1", ";TZID=Europe/Paris:20261116T093000", "Dentiste"));
    }
    a.start();
    ASSERT_EQ(a.slot(5, old), QStringLiteral("Dentiste"));
    carryPage(a, b, old);
    // B last ran when the day was recent.
    b.start(thenToday);
    ASSERT_EQ(b.files(), (QStringList{own}));

    carryEvent(b, own, a);
    a.vdirChanged({own});
    EXPECT_EQ(a.slot(5, old), QStringLiteral("Dentiste"));
    carryEvent(a, dentist, b);
    b.vdirChanged({dentist}, thenToday);
    EXPECT_EQ(b.files(), (QStringList{dentist}));
    EXPECT_EQ(b.slot(5, old), QStringLiteral("Dentiste"));

    // The server, then A's sync, remove it from A's vdir.
    QFile::remove(a.file(own));
    a.vdirChanged({own});
    EXPECT_EQ(a.files(), (QStringList{dentist}));
    EXPECT_EQ(a.slot(5, old), QStringLiteral("Dentiste"));
}

// A slot typed on A reaches B as A's own event and as A's page: B takes the
// event as the slot's own, so that a change made on B is the same event on
// the server, under the same UID.
class TypedOnOneMachineTest : public TwoMachinesTest,
                              public ::testing::WithParamInterface<const char*>
{
};

TEST_P(TypedOnOneMachineTest, IsTheSameOwnEventOnBoth)
{
    const QString onB = QString::fromUtf8(GetParam());
    a.setSlot(5, QStringLiteral("Réunion"));
    a.start();
    ASSERT_EQ(a.files(), (QStringList{kOwnName}));
    carryEvent(a, kOwnName, b, onB);
    carryPage(a, b);
    EXPECT_EQ(b.start(), AgendaReport{});
    EXPECT_EQ(b.files(), (QStringList{onB}));
    EXPECT_EQ(b.slot(5), QStringLiteral("Réunion"));

    b.setSlot(5, QStringLiteral("Réunion ; Café"));
    EXPECT_EQ(b.saved(), AgendaReport{});
    EXPECT_EQ(b.files(), (QStringList{onB}));
    QFile file(b.file(onB));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("UID:quotidor-20270105-0930@quotidor\r\n")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("SUMMARY:Réunion \\; Café\r\n"));

    // Back on A through the server, before the page: the same event renamed.
    carryEvent(b, onB, a, kOwnName);
    EXPECT_EQ(a.vdirChanged({kOwnName}).notices, QStringList{});
    EXPECT_EQ(a.files(), (QStringList{kOwnName}));
    EXPECT_EQ(a.slot(5), QStringLiteral("Réunion ; Café"));
}

INSTANTIATE_TEST_SUITE_P(Syncs, TypedOnOneMachineTest,
                         ::testing::Values("quotidor-20270105-0930.ics",
                                           "0dd1eaf8-c03c-446e-af22-e62fcbff6afb.ics"));

TEST(UserTimeZone, ComesFromTz)
{
    // TZ may start with a colon before the zone's name; the colon is not part of the name.
    qputenv("TZ", ":Europe/Paris");
    EXPECT_EQ(UserTimeZoneName(), QStringLiteral("Europe/Paris"));
    qunsetenv("TZ");
    // Without TZ the name comes from the machine, so the test can ask no more than that there is
    // one.
    EXPECT_FALSE(UserTimeZoneName().isEmpty());
}

} // namespace

// The first export runs on a worker, beside another agenda's: libical's
// zones and error state are the process's.
TEST(AgendaOnWorkers, TwoFirstExportsRunSideBySide)
{
    QTemporaryDir root;
    QDir folder(root.path());
    std::vector<AgendaPlace> places;
    // Each agenda has its own diary, vdir and state, and another zone, so the two workers share
    // nothing but what belongs to the process.
    for (const QString& name : {QStringLiteral("un"), QStringLiteral("deux")}) {
        folder.mkpath(name + QStringLiteral("/diary"));
        folder.mkpath(name + QStringLiteral("/vdir"));
        const DiaryFolder diary =
            DiaryFolder::open(folder.filePath(name + QStringLiteral("/diary")));
        for (int day = 0; day < 20; ++day) {
            SlotTexts texts{};
            // One slot a day, moving on by one: day 0 fills slot 0, day 19 slot 19. That makes 20
            // events for each agenda.
            texts[day % kSlotCount] = QStringLiteral("Réunion %1").arg(day);
            WriteSlotFile(diary, SlotFileName(kDay + std::chrono::days{day}), texts);
        }
        places.push_back(
            {diary, folder.filePath(name + QStringLiteral("/vdir")),
             folder.filePath(name + QStringLiteral("/state")),
             name == u"un" ? QStringLiteral("Europe/Paris") : QStringLiteral("America/New_York")});
    }
    // Full size before the threads start: each worker writes its own element, and the vector must
    // not move its storage meanwhile.
    std::vector<AgendaReport> reports(places.size());
    {
        // A jthread joins when it is destroyed, so the end of this block waits for both workers.
        // The checks below must stay outside it.
        std::vector<std::jthread> workers;
        // i is captured by value, because the loop changes it while the workers run. places and
        // reports are captured by reference and outlive the threads.
        for (size_t i = 0; i < places.size(); ++i)
            workers.emplace_back([&, i] { reports[i] = Agenda(places[i]).start(kToday); });
    }
    for (size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ(reports[i], AgendaReport{});
        EXPECT_EQ(QDir(places[i].vdir).entryList(QDir::Files).size(), 20);
    }
    // The name carries the local time of the agenda's own zone: slot 0 is 0700 in New York as it
    // is in Paris.
    EXPECT_TRUE(QFile(places[1].vdir + QStringLiteral("/quotidor-20270105-0700.ics"))
                    .open(QIODevice::ReadOnly));
}

// --- A vdir that reads empty or swapped ---

namespace
{

const QString kWithheld =
    QStringLiteral("L'agenda « %1 » ne contient plus %2 rendez-vous : rien n'a été retiré des "
                   "pages.");

// An event a day from kDay on, at 9 h 30 (slot 5).
QString GuardName(int index)
{
    return QStringLiteral("e%1.ics").arg(index);
}

class GuardTest : public AgendaTest
{
protected:
    void putEvents(int count, int from = 0)
    {
        for (int i = from; i < from + count; ++i) {
            const Day day = kDay + std::chrono::days{i};
            const QByteArray start =
                ";TZID=Europe/Paris:" +
                QByteArray::number(int(day.year()) * 10000 + day.month() * 100 + day.dayOfMonth()) +
                "T093000";
            putEvent(GuardName(i), Ics("e" + QByteArray::number(i), start,
                                       "Rendez-vous " + QByteArray::number(i)));
        }
    }
    void removeEvents(int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(QFile::remove(vdirPath(GuardName(i))));
    }
    // The vdir's path given to a new, empty folder; the old one kept aside.
    void swapVdir()
    {
        ASSERT_TRUE(QDir().rename(vdirPath(), vdirPath() + QStringLiteral(".old")));
        ASSERT_TRUE(QDir().mkdir(vdirPath()));
    }
    // Every page file's bytes.
    std::map<QString, QByteArray> pageBytes() const
    {
        std::map<QString, QByteArray> bytes;
        const QDir diary(m_diary.path());
        for (const QString& name : diary.entryList(QDir::Files)) {
            QFile file(diary.filePath(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            bytes[name] = file.readAll();
        }
        return bytes;
    }
    QString eventSlot(int index) const { return slot(5, kDay + std::chrono::days{index}); }
    QStringList withheld(int count) const { return {kWithheld.arg(vdirPath()).arg(count)}; }
};

struct GuardRow {
    const char* name;
    int recorded;
    int removed;
    bool withheld;
};

class GuardRuleTest : public GuardTest, public ::testing::WithParamInterface<GuardRow>
{
};

TEST_P(GuardRuleTest, ManyRemovalsAtOnceAreWithheldAndTold)
{
    const GuardRow& row = GetParam();
    putEvents(row.recorded);
    start();
    const auto before = pageBytes();
    removeEvents(row.removed);
    const AgendaReport report = vdirChanged();
    if (row.withheld) {
        EXPECT_EQ(report.withheldRemovals, row.removed);
        EXPECT_EQ(report.withheldNotice, withheld(row.removed).front());
        EXPECT_EQ(report.changedDays, QList<Day>{});
        EXPECT_EQ(pageBytes(), before);
    } else {
        EXPECT_EQ(report.withheldRemovals, 0);
        EXPECT_EQ(report.withheldNotice, QString());
        EXPECT_EQ(eventSlot(0), QString());
        EXPECT_EQ(eventSlot(row.removed - 1), QString());
    }
    EXPECT_EQ(eventSlot(row.removed), QStringLiteral("Rendez-vous %1").arg(row.removed));
}

INSTANTIATE_TEST_SUITE_P(Removals, GuardRuleTest,
                         ::testing::Values(GuardRow{"OneOfTwoAloneGoes", 2, 1, false},
                                           GuardRow{"TwoOfTen", 10, 2, false},
                                           GuardRow{"ThreeOfFourIsMoreThanAQuarter", 4, 3, true},
                                           GuardRow{"AQuarterOfTwenty", 20, 5, false},
                                           GuardRow{"SixOfAHundredIsMoreThanFive", 100, 6, true},
                                           GuardRow{"AQuarterOfFortyIsMoreThanFive", 40, 10, true}),
                         RowName());

TEST_F(GuardTest, AVdirEmptiedUnderARunningAgendaTakesNothingOutAndTellsOncePerNumber)
{
    putEvents(8);
    start();
    const auto before = pageBytes();
    QStringList names;
    for (int i = 0; i < 8; ++i)
        names << GuardName(i);
    removeEvents(8);
    // As the watch names them, then read whole.
    EXPECT_EQ(vdirChanged(names).withheldNotice, withheld(8).front());
    AgendaReport again = vdirChanged();
    EXPECT_EQ(again.withheldRemovals, 8);
    EXPECT_EQ(again.withheldNotice, QString());
    EXPECT_EQ(pageBytes(), before);
    restart();
    EXPECT_EQ(pageBytes(), before);

    // Filled again, the events are simply there; emptied again, told again.
    putEvents(8);
    again = vdirChanged();
    EXPECT_EQ(again.withheldRemovals, 0);
    EXPECT_EQ(pageBytes(), before);
    removeEvents(8);
    EXPECT_EQ(vdirChanged().withheldNotice, withheld(8).front());
    putEvents(2);
    again = vdirChanged();
    EXPECT_EQ(again.withheldRemovals, 6);
    EXPECT_EQ(again.withheldNotice, withheld(6).front());
    EXPECT_EQ(pageBytes(), before);
}

TEST_F(GuardTest, AStartFromThePreviousStateOnAnEmptiedVdirTakesNothingOut)
{
    putEvents(8);
    start();
    restart();
    const auto before = pageBytes();
    swapVdir();
    const AgendaReport report = start();
    EXPECT_EQ(report.withheldRemovals, 8);
    EXPECT_EQ(report.withheldNotice, withheld(8).front());
    EXPECT_EQ(report.notices, QStringList{});
    EXPECT_EQ(pageBytes(), before);
}

TEST_F(GuardTest, AnotherFolderAtTheVdirsPathWithholdsEvenOneRemoval)
{
    putEvents(3);
    start();
    restart();
    swapVdir();
    putEvents(2, 1);
    AgendaReport report = start();
    EXPECT_EQ(report.withheldRemovals, 1);
    EXPECT_EQ(report.withheldNotice, withheld(1).front());
    EXPECT_EQ(eventSlot(0), QStringLiteral("Rendez-vous 0"));

    // Said to go ahead: this folder is the vdir from now on.
    report = agenda().removeWithheld(kToday);
    EXPECT_EQ(report.withheldRemovals, 0);
    EXPECT_EQ(eventSlot(0), QString());
    EXPECT_EQ(eventSlot(1), QStringLiteral("Rendez-vous 1"));
    ASSERT_TRUE(QFile::remove(vdirPath(GuardName(1))));
    restart();
    EXPECT_EQ(start().withheldRemovals, 0);
    EXPECT_EQ(eventSlot(1), QString());
}

TEST_F(GuardTest, RemovingTheWithheldTakesThemOutAndTheirEventsComeBackAsNew)
{
    putEvents(8);
    start();
    removeEvents(8);
    putEvents(1, 8);
    EXPECT_EQ(vdirChanged().withheldRemovals, 8);
    AgendaReport report = agenda().removeWithheld(kToday);
    EXPECT_EQ(report.withheldRemovals, 0);
    EXPECT_EQ(report.changedDays.size(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(eventSlot(i), QString()) << i;
    EXPECT_EQ(eventSlot(8), QStringLiteral("Rendez-vous 8"));
    EXPECT_EQ(vdirChanged(), AgendaReport{});
    putEvents(1);
    vdirChanged();
    EXPECT_EQ(eventSlot(0), QStringLiteral("Rendez-vous 0"));
}

// A save reads again the files of its day's events: those it finds gone are
// weighed as a reading's.
TEST_F(GuardTest, ASaveAfterTheVdirWasSwappedTakesNothingOut)
{
    putEvents(6);
    setSlot(kDay, 3, QStringLiteral("Réunion"));
    setSlot(kDay, 20, QStringLiteral("Fin"));
    start();
    const auto before = pageBytes();
    swapVdir();
    AgendaReport report = saved(kDay);
    EXPECT_EQ(report.withheldRemovals, 3);
    EXPECT_EQ(report.withheldNotice, withheld(3).front());
    EXPECT_EQ(pageBytes(), before);
    EXPECT_EQ(vdirChanged().withheldRemovals, 8);
    EXPECT_EQ(saved(kDay).withheldRemovals, 8);
    EXPECT_EQ(pageBytes(), before);
    EXPECT_EQ(vdirEntries(), QStringList{});
}

TEST_F(GuardTest, ASaveWhileTheVdirIsNotThereTakesNothingOut)
{
    setSlot(kDay, 3, QStringLiteral("Réunion"));
    start();
    const auto before = pageBytes();
    ASSERT_TRUE(QDir(vdirPath()).removeRecursively());
    const AgendaReport report = saved(kDay);
    EXPECT_EQ(report.withheldRemovals, 1);
    EXPECT_EQ(pageBytes(), before);
}

} // namespace
