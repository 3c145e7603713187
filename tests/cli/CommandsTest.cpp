// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of quotidor-cli, run in-process on a scratch diary at a fixed
// time: what they print, their exit status and what they leave in the folder.
#include "cli/Commands.h"
#include "ScopedVariable.h"
#include "agenda/Agenda.h"
#include "runtime/Clock.h"
#include "runtime/Cp1252.h"
#include "storage/PageStore.h"

#include "Days.h"
#include "QtPrinters.h"
#include "RowName.h"
#include "ScratchFolder.h"
#include "SlotFileBytes.h"
#include "TextLines.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Wednesday 15 May 2024 (day 136 of the year), 09:00.
LocalMoment Wednesday()
{
    // The rows count on this moment: "aujourd'hui" is 15 May and "demain" 16 May, so the files
    // they touch are 2024136 and 2024137 (31 + 29 + 31 + 30 + 15 = 136). Another date here would
    // mean new file names and expected texts throughout.
    return MomentAt(2024, 5, 15, 9, 0);
}

// What one run of the command line leaves to check. The status starts at -1, which no test
// expects, so a result that was never filled in cannot pass for a success.
struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

// Base of the fixtures in this file. GoogleTest builds a new object for each test, so the diary,
// the cache and the context start fresh, and a test may change fields of the context without
// putting them back for the next one. Within one test the changes stay from one run() to the next.
class CommandsTest : public ::testing::Test
{
protected:
    // Runs the command in this process and gathers what it writes. By default the scratch diary is
    // put in front of the arguments: {"--agenda"} becomes {"--dossier", path, "--agenda"}. Pass
    // false for inFolder when the test gives its own --dossier, or when the choice of the folder
    // is itself what is tested.
    Outcome run(QStringList arguments, bool inFolder = true)
    {
        if (inFolder)
            arguments = QStringList{"--dossier", diary.path()} + arguments;
        Outcome result;
        QByteArray out;
        QByteArray err;
        // Both callbacks hold references to the buffers of this call, so they have to be set again
        // on each run before the command can write through them.
        context.writeOut = [&](QByteArrayView bytes) { out += bytes; };
        context.writeErr = [&](QByteArrayView bytes) { err += bytes; };
        result.status = RunCommandLine(arguments, context);
        // Decoded once, after the last write: a character of several UTF-8 bytes that arrives in
        // two pieces is still read whole.
        result.out = QString::fromUtf8(out);
        result.err = QString::fromUtf8(err);
        return result;
    }
    // Every file of the diary with its bytes.
    QMap<QString, QByteArray> files() const
    {
        // A snapshot sorted by name. Comparing two of them finds a changed byte as well as a file
        // added or removed, which is how the tests show that a command left the folder alone.
        QMap<QString, QByteArray> all;
        for (const QString& name : diary.entries())
            all.insert(name, diary.read(name));
        return all;
    }

    ScratchFolder diary;
    // Kept apart from the diary so that what the program caches does not turn up in files(). It
    // has to be declared before the context, whose initialiser asks for its path.
    QTemporaryDir cache;
    ScopedClock clock{Wednesday()};
    // A quiet setting with neither output on a terminal: no colour and no progress line. The time
    // zone is given rather than taken from the machine, as the expected events name Europe/Paris.
    // Tests set the homes, the terminal flags and beforeWrite when they need them.
    CliContext context{.quotidorHome = {},
                       .home = {},
                       .cacheFolder = cache.path(),
                       .timeZone = QStringLiteral("Europe/Paris"),
                       .outIsTerminal = false,
                       .errIsTerminal = false,
                       .noColour = false,
                       .writeOut = {},
                       .writeErr = {},
                       .beforeWrite = {},
                       .print = {}};
};

// A notes file as the program writes it.
QByteArray Memo(const QStringList& lines)
{
    // Each line is encoded on its own and CrLfLines adds the line ends. An empty string in the
    // list is an empty line of the notes; several rows end with one, because an addition is
    // expected to fill it instead of starting a new line after it.
    QList<QByteArray> encoded;
    for (const QString& line : lines)
        encoded << encodeCp1252(line);
    return CrLfLines(encoded);
}

// A week of the diary: Wednesday with slots and notes, Thursday's page with
// nothing in it, Friday with notes alone, and the Wednesday after, outside
// the week.
const QMap<QString, QByteArray> kWeek = {
    {"2024136.tx2", SlotFileBytes({{1, "Réunion"}, {12, "Déjeuner"}, {26, "Dîner"}})},
    {"2024136.tx1", Memo({"Appeler Paul", "", "  retrait", ""})},
    {"2024137.tx2", SlotFileBytes({{3, "   "}})},
    {"2024137.tx1", Memo({""})},
    {"2024138.tx1", Memo({"Courses"})},
    {"2024143.tx2", SlotFileBytes({{1, "trop tard"}})},
};

// One command line and what it must give. The output is compared whole, the error output only by
// its start, so that the end of a message may be reworded without touching the rows.
struct AgendaCase {
    // Written as one word of plain letters, since GoogleTest accepts only ASCII letters, digits
    // and underscores in the name of a parameterised test.
    const char* name;
    QStringList arguments;
    int status;
    QString out;
    QString err; // the start of the one line on the error output
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of the
// row's type. Without it a failure would show the row as raw bytes.
void PrintTo(const AgendaCase& row, std::ostream* os)
{
    *os << row.name;
}

// Inside this unnamed namespace the plain name Agenda now means this fixture. The program's own
// class of that name has to be written ::Agenda, as the test with the window does further down.
class Agenda : public CommandsTest, public ::testing::WithParamInterface<AgendaCase>
{
};

// Runs each row on the same week. Besides the text and the status it checks that --agenda only
// reads: the files are compared before and after, for the rows with a wrong command line too.
TEST_P(Agenda, PrintsTheDaysWithText)
{
    for (auto it = kWeek.begin(); it != kWeek.end(); ++it)
        diary.write(it.key(), it.value());
    // Taken after the week is written and before the command runs, otherwise the comparison at the
    // end would prove nothing.
    const QMap<QString, QByteArray> before = files();
    const Outcome result = run(GetParam().arguments);
    EXPECT_EQ(result.status, GetParam().status);
    EXPECT_EQ(result.out, GetParam().out);
    // An empty err in the row means that nothing at all may be written there. Otherwise there must
    // be exactly one line, with its line break: a second message would fail the count even if the
    // first one is right.
    if (GetParam().err.isEmpty())
        EXPECT_EQ(result.err, "");
    else
        EXPECT_TRUE(result.err.startsWith(GetParam().err) && result.err.count('\n') == 1 &&
                    result.err.endsWith('\n'))
            << result.err.toStdString();
    EXPECT_EQ(files(), before);
}

// Slot n begins at 07:00 plus (n - 1) half hours: slot 12 is 07:00 + 5 h 30 = 12:30 and slot 26 is
// 19:30. The notes are indented by two spaces, so "  retrait", which has two of its own, shows
// four. The empty line between two notes stays, without indentation, and the one at the end is
// dropped.
const QString kWednesday = "Mercredi 15 Mai 2024\n"
                           "07:00 Réunion\n"
                           "12:30 Déjeuner\n"
                           "19:30 Dîner\n"
                           "Notes :\n"
                           "  Appeler Paul\n"
                           "\n"
                           "    retrait\n";

// Without options the range is today and the six days after, 15 to 21 May, which leaves out the
// page of 22 May (2024143). Thursday has files but only spaces and an empty note, so it gets no
// heading. A week with nothing to print is a success with no output, also where seven days from
// 30/12/9999 would run past the last day of the calendar. A command line that cannot be understood
// gives status 2 and prints nothing on the normal output.
INSTANTIATE_TEST_SUITE_P(
    Cli, Agenda,
    ::testing::Values(
        AgendaCase{"TodayAndSixDaysAfter",
                   {"--agenda"},
                   0,
                   kWednesday + "\nVendredi 17 Mai 2024\nNotes :\n  Courses\n",
                   ""},
        AgendaCase{"FromTomorrowForTwoDays",
                   {"--agenda", "--du", "demain", "--jours=2"},
                   0,
                   "Vendredi 17 Mai 2024\nNotes :\n  Courses\n",
                   ""},
        AgendaCase{"OneDayByItsDate",
                   {"--agenda", "--du", "22/05/2024", "--jours", "1"},
                   0,
                   "Mercredi 22 Mai 2024\n07:00 trop tard\n",
                   ""},
        AgendaCase{"AWeekWithNothing", {"--agenda", "--du", "1/6/2024"}, 0, "", ""},
        AgendaCase{"TheLastDaysOfTheCalendar", {"--agenda", "--du", "30/12/9999"}, 0, "", ""},
        AgendaCase{"AnImpossibleDate",
                   {"--agenda", "--du", "30/02/2024"},
                   2,
                   "",
                   "quotidor : date invalide pour --du : « 30/02/2024 »"},
        AgendaCase{"ADateOfTheLocale",
                   {"--agenda", "--du", "2024-05-15"},
                   2,
                   "",
                   "quotidor : date invalide"},
        AgendaCase{"NoDays",
                   {"--agenda", "--jours", "0"},
                   2,
                   "",
                   "quotidor : nombre de jours invalide : « 0 »"},
        AgendaCase{"DaysThatAreNoNumber",
                   {"--agenda", "--jours", "sept"},
                   2,
                   "",
                   "quotidor : nombre de jours invalide"},
        AgendaCase{"AnOptionWithoutItsValue",
                   {"--agenda", "--jours"},
                   2,
                   "",
                   "quotidor : --jours attend une valeur"},
        AgendaCase{"AnUnknownOption",
                   {"--agenda", "--semaines"},
                   2,
                   "",
                   "quotidor : option inconnue : --semaines"},
        AgendaCase{"AnOptionOfAnotherCommand",
                   {"--agenda", "--notes"},
                   2,
                   "",
                   "quotidor : --notes ne va pas avec --agenda"},
        AgendaCase{"TwoCommands",
                   {"--agenda", "--chercher", "x"},
                   2,
                   "",
                   "quotidor : --agenda et --chercher ne vont pas ensemble"},
        AgendaCase{"AWordTooMany",
                   {"--agenda", "demain"},
                   2,
                   "",
                   "quotidor : --agenda ne prend pas d'argument"},
        AgendaCase{"NoCommand", {}, 2, "", "quotidor : aucune commande donnée"}),
    RowName());

// One page that fails to load must not hide the others: the readable day is still printed, and the
// status of 1 tells a script that the list is not complete.
TEST_F(CommandsTest, AnAgendaGoesOnPastAPageItCannotRead)
{
    // Thursday's page, with its text in slot 2, which is 07:30. It comes after the page that
    // fails, so it is printed only if the command carries on.
    diary.write("2024137.tx2", SlotFileBytes({{2, "lu"}}));
    // A folder in the place of Wednesday's slot file.
    ASSERT_TRUE(QDir(diary.path()).mkdir("2024136.tx2"));
    const Outcome result = run({"--agenda", "--jours", "2"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "Jeudi 16 Mai 2024\n07:30 lu\n");
    EXPECT_TRUE(result.err.startsWith("quotidor : ")) << result.err.toStdString();
}

// A folder that does not exist is a failure at run time (status 1), not a usage error (status 2):
// the command line itself is well formed. The message is compared whole, with the path as it was
// given.
TEST_F(CommandsTest, AMissingFolderIsAFailure)
{
    // Called with false so that the command line holds a single --dossier, the one under test.
    const Outcome result = run({"--agenda", "--dossier", diary.filePath("absent")}, false);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "quotidor : dossier introuvable : " + diary.filePath("absent") + "\n");
}

// A heading in bold on a terminal, and never in a pipe or under NO_COLOR.
TEST_F(CommandsTest, ColoursOnlyOnATerminal)
{
    // One slot is enough: the heading is the part that changes with the terminal, and the page
    // must hold some text for a heading to appear.
    diary.write("2024136.tx2", SlotFileBytes({{1, "Réunion"}}));
    // Columns: output on a terminal, NO_COLOR set, bold expected. The first entry spells out
    // std::tuple because the type of the list is deduced from it; the bare braces after it are
    // converted to that type.
    for (const auto& [terminal, noColour, bold] :
         {std::tuple{true, false, true}, {false, false, false}, {true, true, false}}) {
        context.outIsTerminal = terminal;
        context.noColour = noColour;
        const Outcome result = run({"--agenda", "--jours", "1"});
        // Two checks, since the heading alone is not enough: when no bold is expected, no escape
        // character may appear anywhere in the output.
        EXPECT_EQ(result.out.startsWith("\x1b[1mMercredi 15 Mai 2024\x1b[0m\n"), bold);
        EXPECT_EQ(result.out.contains('\x1b'), bold);
    }
}

// The same day holds another word in each of the three folders, so the printed text tells which
// folder was opened. The sources are added from the weakest to the strongest, and each new one has
// to win while the earlier ones are still set.
TEST_F(CommandsTest, TheFolderComesFromTheOptionThenQuotidorHomeThenHome)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath("Quotidor"));
    ASSERT_TRUE(QDir(home.path()).mkpath("ailleurs"));
    // For HOME the diary is the subfolder Quotidor, while the path given as quotidorHome further
    // down is the diary itself, with nothing added to it.
    WriteFile(home.filePath("Quotidor/2024136.tx2"), SlotFileBytes({{1, "maison"}}));
    WriteFile(home.filePath("ailleurs/2024136.tx2"), SlotFileBytes({{1, "ailleurs"}}));
    diary.write("2024136.tx2", SlotFileBytes({{1, "option"}}));
    context.home = home.path();
    const QStringList agenda = {"--agenda", "--jours", "1"};
    EXPECT_TRUE(run(agenda, false).out.contains("07:00 maison"));
    context.quotidorHome = home.filePath("ailleurs");
    EXPECT_TRUE(run(agenda, false).out.contains("07:00 ailleurs"));
    // Here run() adds --dossier, with both homes still set: the option wins over them.
    EXPECT_TRUE(run(agenda).out.contains("07:00 option"));
}

// A diary before, a command line, and the diary expected after it. Files are given by name and
// bytes, so a row states the exact content on disk and not only what the command printed.
struct AddCase {
    const char* name;
    QMap<QString, QByteArray> before;
    QStringList arguments;
    int status;
    QString out;
    QString err;                     // the start of the one line on the error output
    // Because an empty map means "unchanged", a row cannot say that the folder ends up empty. None
    // needs to, as an addition takes no file away.
    QMap<QString, QByteArray> after; // the same as before when empty
};

void PrintTo(const AddCase& row, std::ostream* os)
{
    *os << row.name;
}

class Add : public CommandsTest, public ::testing::WithParamInterface<AddCase>
{
};

// The order matters only at the start: the files of the row must be there before the command reads
// the page. The checks after it cover the status, both outputs and the whole folder.
TEST_P(Add, PutsTheTextInItsSlotOrInTheNotes)
{
    const AddCase& row = GetParam();
    for (auto it = row.before.begin(); it != row.before.end(); ++it)
        diary.write(it.key(), it.value());
    const Outcome result = run(row.arguments);
    EXPECT_EQ(result.status, row.status);
    EXPECT_EQ(result.out, row.out);
    if (row.err.isEmpty())
        EXPECT_EQ(result.err, "");
    else
        EXPECT_TRUE(result.err.startsWith(row.err) && result.err.count('\n') == 1)
            << result.err.toStdString();
    // Compares the whole folder, so a file left over by the write, or a second half of the page
    // created for nothing, fails the row as well as a wrong text does.
    EXPECT_EQ(files(), row.after.isEmpty() ? row.before : row.after);
}

// 10:00 and 10:30 both taken. An addition at 10:00 has to leave "Café" in the next slot as it is.
const QByteArray kTaken = SlotFileBytes({{7, "Réunion"}, {8, "Café"}});

// A time falls in the half hour that contains it: 10:29 goes to 10:00 (slot 7), 19:59 to 19:30
// (slot 26). Times before 07:00 or from 20:00 on have no slot and go to the notes with the time in
// front. A taken slot keeps its text and gets the new one after " ; ", unless it holds that text
// already. Status 2 is for a malformed request, 1 for a well-formed one that cannot be stored.
// 10/02/0202 is day 41 of year 202, hence the key "202" + "41".
INSTANTIATE_TEST_SUITE_P(
    Cli, Add,
    ::testing::Values(
        AddCase{"AnEmptySlot",
                {},
                {"--ajouter", "15/05/2024 10:00", "Dentiste"},
                0,
                "10:00 Dentiste\n",
                "",
                {{"2024136.tx2", SlotFileBytes({{7, "Dentiste"}})}}},
        AddCase{"TheHalfHourOfTheTime",
                {{"2024136.tx2", kTaken}},
                {"--ajouter", "aujourd'hui 10:29", "Dentiste"},
                0,
                "10:00 Réunion ; Dentiste\n",
                "",
                {{"2024136.tx2", SlotFileBytes({{7, "Réunion ; Dentiste"}, {8, "Café"}})}}},
        AddCase{"ATextTheSlotHoldsAlready",
                {{"2024136.tx2", SlotFileBytes({{7, "Réunion ; Dentiste"}})}},
                {"--ajouter", "15/05/2024 10:00", "Dentiste"},
                0,
                "10:00 Réunion ; Dentiste\n",
                "",
                {}},
        AddCase{"WordsAfterTheTimeMakeOneText",
                {},
                {"--ajouter", "demain 19:59", "Train", "de", "20 h"},
                0,
                "19:30 Train de 20 h\n",
                "",
                {{"2024137.tx2", SlotFileBytes({{26, "Train de 20 h"}})}}},
        AddCase{"ALineBreakInASlot",
                {},
                {"--ajouter", "15/05/2024 07:00", "un\ndeux"},
                0,
                "07:00 un deux\n",
                "",
                {{"2024136.tx2", SlotFileBytes({{1, "un deux"}})}}},
        AddCase{"BeforeTheFirstSlot",
                {{"2024136.tx1", Memo({"Appeler Paul"})}},
                {"--ajouter", "15/05/2024 06:59", "Réveil"},
                0,
                "Notes :\n  Appeler Paul\n  06:59 Réveil\n",
                "",
                {{"2024136.tx1", Memo({"Appeler Paul", "06:59 Réveil"})}}},
        AddCase{"AfterTheLastSlot",
                {{"2024136.tx1", Memo({"fin", ""})}},
                {"--ajouter", "15/05/2024 20:00", "Cinéma"},
                0,
                "Notes :\n  fin\n  20:00 Cinéma\n",
                "",
                {{"2024136.tx1", Memo({"fin", "20:00 Cinéma"})}}},
        AddCase{"ToTheNotes",
                {{"2024136.tx2", kTaken}},
                {"--ajouter", "--notes", "15/05/2024", "Pain"},
                0,
                "Notes :\n  Pain\n",
                "",
                {{"2024136.tx2", kTaken}, {"2024136.tx1", Memo({"Pain"})}}},
        AddCase{"UnstorableCharacters",
                {{"2024136.tx2", kTaken}},
                {"--ajouter", "15/05/2024 10:00", "Fête ☺ 🎂 ☺"},
                1,
                "",
                "quotidor : ces caractères ne peuvent pas être enregistrés dans les pages : « ☺ » "
                "(U+263A), « 🎂 » (U+1F382) ; rien n'a été écrit",
                {}},
        // Its key, "20241", is that of 1 January 2024: writing it would
        // overwrite another day's page.
        AddCase{"ADayWithoutPageFiles",
                {},
                {"--ajouter", "10/02/0202 10:00", "x"},
                1,
                "",
                "quotidor : le 10/02/0202 n'a pas de page dans l'agenda",
                {}},
        AddCase{"AnImpossibleDay",
                {},
                {"--ajouter", "31/04/2024 10:00", "x"},
                2,
                "",
                "quotidor : date invalide : « 31/04/2024 10:00 »",
                {}},
        AddCase{"AnImpossibleTime",
                {},
                {"--ajouter", "15/05/2024 24:00", "x"},
                2,
                "",
                "quotidor : heure invalide : « 24:00 »",
                {}},
        AddCase{"NoTime",
                {},
                {"--ajouter", "15/05/2024", "x"},
                2,
                "",
                "quotidor : « 15/05/2024 » n'est pas \"JJ/MM/AAAA HH:MM\"",
                {}},
        AddCase{"NoText",
                {},
                {"--ajouter", "15/05/2024 10:00", " "},
                2,
                "",
                "quotidor : --ajouter attend un texte",
                {}},
        AddCase{"NoDate", {}, {"--ajouter"}, 2, "", "quotidor : --ajouter attend", {}}),
    RowName());

// Another writer changes the page between the read of --ajouter and its
// write: the addition is merged with the page as it is then, and what is
// printed is what the page holds after the merge, even when the merge
// leaves nothing to write.
struct RaceCase {
    // Three states of one file: what the command reads, what someone else puts there before it
    // writes, and what must remain. The output expected is that of the last state, not that of the
    // text the command first worked out.
    const char* name;
    QByteArray before;    // the day's file (.tx2, or .tx1 for --notes) at the read
    QByteArray elsewhere; // written between the read and the write
    // Also decides which file the row is about: the test looks for --notes in it and takes the
    // .tx1 file if it is there, the .tx2 file if not.
    QStringList arguments;
    QString out;
    QByteArray after;
};

void PrintTo(const RaceCase& row, std::ostream* os)
{
    *os << row.name;
}

class AddWhileChanged : public CommandsTest, public ::testing::WithParamInterface<RaceCase>
{
};

// Plays the other writer from inside the command, through the beforeWrite hook of the context.
// That makes the race happen at the same point on every run, with no threads and no waiting.
TEST_P(AddWhileChanged, PrintsThePageAfterTheMerge)
{
    const RaceCase& row = GetParam();
    const QString name = row.arguments.contains("--notes") ? "2024136.tx1" : "2024136.tx2";
    diary.write(name, row.before);
    int writes = 0;
    // The hook is called after the page was read and before it is written, so the file changed
    // here is no longer the one the command has in hand. The name and the row are captured by
    // reference and outlive the run.
    context.beforeWrite = [&] {
        ++writes;
        diary.write(name, row.elsewhere);
    };

    const Outcome result = run(row.arguments);

    // Without this count, a command that never called the hook would leave the row testing a plain
    // addition. More than one call would put the other writer's text back a second time.
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, row.out);
    EXPECT_EQ(result.err, "");
    // The extra parentheses keep the commas of the map's type and braces from being taken by the
    // preprocessor as separators between macro arguments.
    EXPECT_EQ(files(), (QMap<QString, QByteArray>{{name, row.after}}));
}

// With "Réunion" as the common start, "Dentiste" added here and "Café" added elsewhere both stay,
// the command's own first. The same addition on both sides is kept once. When the other writer
// changed the text itself, to "Réunion budget", the addition follows the changed text. Notes are
// merged in the same way, line by line.
INSTANTIATE_TEST_SUITE_P(
    Cli, AddWhileChanged,
    ::testing::Values(RaceCase{"TheSameTextAddedElsewhere",
                               SlotFileBytes({{7, "Réunion"}}),
                               SlotFileBytes({{7, "Réunion ; Dentiste"}}),
                               {"--ajouter", "15/05/2024 10:00", "Dentiste"},
                               "10:00 Réunion ; Dentiste\n",
                               SlotFileBytes({{7, "Réunion ; Dentiste"}})},
                      RaceCase{"AnotherTextAddedElsewhere",
                               SlotFileBytes({{7, "Réunion"}}),
                               SlotFileBytes({{7, "Réunion ; Café"}}),
                               {"--ajouter", "15/05/2024 10:00", "Dentiste"},
                               "10:00 Réunion ; Dentiste ; Café\n",
                               SlotFileBytes({{7, "Réunion ; Dentiste ; Café"}})},
                      RaceCase{"TheSlotsTextChangedElsewhere",
                               SlotFileBytes({{7, "Réunion"}}),
                               SlotFileBytes({{7, "Réunion budget"}}),
                               {"--ajouter", "15/05/2024 10:00", "Dentiste"},
                               "10:00 Réunion budget ; Dentiste\n",
                               SlotFileBytes({{7, "Réunion budget ; Dentiste"}})},
                      RaceCase{"TheSameNoteAddedElsewhere",
                               Memo({"Appeler Paul"}),
                               Memo({"Appeler Paul", "Pain"}),
                               {"--ajouter", "--notes", "15/05/2024", "Pain"},
                               "Notes :\n  Appeler Paul\n  Pain\n",
                               Memo({"Appeler Paul", "Pain"})},
                      // Both fill the empty last line of the notes.
                      RaceCase{"AnotherNoteAddedElsewhere",
                               Memo({"Appeler Paul", ""}),
                               Memo({"Appeler Paul", "Courrier"}),
                               {"--ajouter", "--notes", "15/05/2024", "Pain"},
                               "Notes :\n  Appeler Paul\n  Pain\n  Courrier\n",
                               Memo({"Appeler Paul", "Pain", "Courrier"})}),
    RowName());

// A page that could not be read must not be replaced by one that holds only the new text, which
// would lose what was there.
TEST_F(CommandsTest, AnUnreadableHalfIsNeverWrittenOver)
{
    // A slot file over the size a page may hold.
    QByteArray huge(5 * 1024 * 1024, 'x');
    diary.write("2024136.tx2", huge);
    const Outcome result = run({"--ajouter", "15/05/2024 10:00", "x"});
    EXPECT_EQ(result.status, 1);
    // Only the end of the message is checked: the part that tells the user the addition was not
    // made. The reason before it is free to change.
    EXPECT_TRUE(result.err.endsWith("rien n'a été écrit\n")) << result.err.toStdString();
    EXPECT_EQ(diary.read("2024136.tx2"), huge);
    // No other file either: the text was not put in the notes instead, and nothing was left over
    // from an attempt to write.
    EXPECT_EQ(diary.entries(), QStringList{"2024136.tx2"});
}

// Adding a line a script added before leaves the page alone: not even its
// time of change moves, so that a sync engine has nothing to carry.
TEST_F(CommandsTest, AddingWhatTheSlotHoldsWritesNothing)
{
    diary.write("2024136.tx2", SlotFileBytes({{7, "Réunion ; Dentiste"}}));
    QFile file(diary.filePath("2024136.tx2"));
    // ReadWrite opens the file without emptying it; WriteOnly alone would truncate it and destroy
    // the page under test.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // A full day back, so that a rewrite during the test is bound to show. With the time just set
    // by the test's own write, a second write might fall within the resolution of the file system
    // and look like none.
    const QDateTime old = QDateTime::currentDateTime().addDays(-1);
    ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(run({"--ajouter", "15/05/2024 10:00", "Dentiste"}).out, "10:00 Réunion ; Dentiste\n");
    // The QFileInfo is built after the run, so it reads the time of change from the disk then and
    // not an earlier cached one.
    EXPECT_EQ(QFileInfo(file).lastModified(), old);
}

// The lines a slot file carries after the 26th are someone's, and stay.
TEST_F(CommandsTest, AnAdditionKeepsTheLinesAfterTheSlots)
{
    // The extra line is added to the bytes after the 26 lines of the slots, with the same CR LF
    // ending as they have.
    diary.write("2024136.tx2", kTaken + "ligne 27\r\n");
    // Adds to slot 1, far from the extra line, so the whole file has to be written again with the
    // new text near its start and the rest carried over.
    ASSERT_EQ(run({"--ajouter", "15/05/2024 07:00", "x"}).status, 0);
    EXPECT_EQ(diary.read("2024136.tx2"),
              SlotFileBytes({{1, "x"}, {7, "Réunion"}, {8, "Café"}}) + "ligne 27\r\n");
}

// The searches share one cache folder within this test. The first has to index the diary; the
// later ones must notice what changed since, whether the program wrote it or another hand did.
TEST_F(CommandsTest, ASearchFindsNewestFirstAndFollowsTheFolder)
{
    diary.write("2024136.tx2", SlotFileBytes({{1, "Réunion budget"}}));
    diary.write("2024137.tx1", Memo({"rien", "budget revu"}));
    Outcome result = run({"--chercher", "budget"});
    EXPECT_EQ(result.status, 0);
    // The page of 16 May comes first although its file was written second and its match is in the
    // notes: the date decides. For a match in the notes only the line that matches is shown, not
    // "rien" above it.
    EXPECT_EQ(result.out, "16/05/2024  Notes  budget revu\n"
                          "15/05/2024  07:00  Réunion budget\n");
    // Not a terminal: no progress line.
    EXPECT_EQ(result.err, "");

    // A change made by the program itself, then searched for. The new line is found without a step
    // in between to refresh the index.
    ASSERT_EQ(run({"--ajouter", "--notes", "demain", "Budget voté"}).status, 0);
    result = run({"--chercher", "voté"});
    EXPECT_EQ(result.out, "16/05/2024  Notes  Budget voté\n");

    // On a terminal, the catching up of the index shows on the error output.
    diary.write("2024138.tx2", SlotFileBytes({{1, "budget 2025"}}));
    // Only the error output becomes a terminal. The results on the normal output must stay the
    // same, so that they can be sent on while the progress shows.
    context.errIsTerminal = true;
    result = run({"--chercher", "2025"});
    EXPECT_EQ(result.out, "17/05/2024  07:00  budget 2025\n");
    // The progress line starts with a carriage return, which lets each new count overwrite the one
    // before it on a terminal.
    EXPECT_TRUE(result.err.startsWith("\rIndexation : ")) << result.err.toStdString();
    context.errIsTerminal = false;

    // Nothing found is status 1 with no output, as grep does it, so that a script can tell it from
    // a match (0) and from a search without a word (2).
    result = run({"--chercher", "absent"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(run({"--chercher"}).status, 2);
}

TEST_F(CommandsTest, HelpAndVersion)
{
    // Run without a folder: help and version must work where there is no diary at all.
    const Outcome help = run({"--help"}, false);
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith("Utilisation : quotidor")) << help.out.toStdString();
    // --help wins over a command line that would be wrong, as GNU programs do.
    EXPECT_EQ(run({"--agenda", "--jours", "0", "--help"}, false).out, help.out);
    const Outcome version = run({"--version"}, false);
    EXPECT_EQ(version.status, 0);
    // Only the start is compared, so the version number can change without touching the test.
    EXPECT_TRUE(version.out.startsWith("quotidor (Quotidor) ")) << version.out.toStdString();
}

// --- --exporter and --importer ---

// The VEVENTs of a calendar file, each whole, in the file's order.
QStringList Events(const QByteArray& calendar)
{
    // Cuts the events out by their first and last lines instead of parsing the calendar. The tests
    // then compare the exact bytes of each event, and are not affected by the time zone block
    // around them.
    QStringList events;
    const QString text = QString::fromUtf8(calendar);
    for (qsizetype at = text.indexOf("BEGIN:VEVENT"); at >= 0;
         at = text.indexOf("BEGIN:VEVENT", at + 1)) {
        // The end is looked for from the start of this event, so it is its own END line that is
        // found and not that of the one before.
        const qsizetype end = text.indexOf("END:VEVENT\r\n", at);
        // 12 is the length of "END:VEVENT" (10) and its CR LF (2), so the closing line is part of
        // the piece. If no end is found, the length of -1 takes the rest of the text: an
        // unfinished event then shows up in a failed comparison instead of vanishing.
        events << text.mid(at, end < 0 ? -1 : end + 12 - at);
    }
    return events;
}

// A slot's event as the vdir has it: 30 minutes in the user's zone.
QString SlotEvent(const QString& day, const QString& start, const QString& end,
                  const QString& summary)
{
    // day is YYYYMMDD, start and end are HHMM; the seconds are added here. "20240515" and "0700"
    // give the UID quotidor-20240515-0700@quotidor and a start of 20240515T070000. UID and DTSTAMP
    // depend on nothing but the slot, so the expected text does not change with the time of the
    // export. The summary goes in as it is: a text that iCalendar escapes, such as one with a
    // comma, would have to be passed escaped.
    return "BEGIN:VEVENT\r\nUID:quotidor-" + day + "-" + start + "@quotidor\r\nDTSTAMP:" + day +
           "T000000Z\r\nDTSTART;TZID=Europe/Paris:" + day + "T" + start +
           "00\r\nDTEND;TZID=Europe/Paris:" + day + "T" + end + "00\r\nSUMMARY:" + summary +
           "\r\nEND:VEVENT\r\n";
}

// A calendar of other programs' events (the lines between BEGIN:VEVENT and
// END:VEVENT), without a VTIMEZONE.
QByteArray Calendar(const QStringList& events)
{
    QByteArray file = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Test//FR\r\n";
    // Numbers the events from 1 in each calendar, so the UIDs are distinct within a file: test-1,
    // test-2 and so on. The same list gives the same file again.
    int n = 0;
    // An event may be several lines, joined by CR LF but without one at the end, as the pattern
    // adds it. The number is filled in before the event's text, so that a percent sign in the text
    // is not taken for a place to fill.
    for (const QString& event : events)
        file += QStringLiteral("BEGIN:VEVENT\r\nUID:test-%1\r\nDTSTAMP:20240501T000000Z\r\n%2\r\n"
                               "END:VEVENT\r\n")
                    .arg(++n)
                    .arg(event)
                    .toUtf8();
    return file + "END:VCALENDAR\r\n";
}

// Adds a second folder for the calendar files, so that writing or reading one does not change what
// files() sees in the diary.
class CalendarFileTest : public CommandsTest
{
protected:
    QString outside(const QString& name) const { return elsewhere.filePath(name); }
    QTemporaryDir elsewhere;
};

// The test puts --exporter and the file's path in front of these arguments. The expected events
// are in the order of the file, so a row checks their order as well as their content.
struct ExportCase {
    const char* name;
    QStringList arguments; // after --exporter FICHIER
    int status;
    QStringList events; // none when the file is not written
    QString out;        // %1 is the file's name
    QString err;        // the start of the one line on the error output
};

void PrintTo(const ExportCase& row, std::ostream* os)
{
    *os << row.name;
}

class Export : public CalendarFileTest, public ::testing::WithParamInterface<ExportCase>
{
};

// Checks the file in two ways: a few properties of its frame (one calendar, one definition of the
// zone) and the exact events. The diary must be the same before and after, as an export only reads
// it.
TEST_P(Export, WritesTheSlotsOfTheDays)
{
    const ExportCase& row = GetParam();
    for (auto it = kWeek.begin(); it != kWeek.end(); ++it)
        diary.write(it.key(), it.value());
    // The 31st day from Wednesday, and the 32nd.
    diary.write("2024166.tx2", SlotFileBytes({{2, "dernier jour"}}));
    // Without --au the export takes 31 days, today included: 136 + 30 = 166 is 14 June, the last
    // day in, and 167 is 15 June, the first day out. One page on each side of the limit shows an
    // error of one day either way.
    diary.write("2024167.tx2", SlotFileBytes({{2, "hors du mois"}}));
    const QMap<QString, QByteArray> before = files();
    const QString file = outside("agenda.ics");
    const Outcome result = run(QStringList{"--exporter", file} + row.arguments);
    EXPECT_EQ(result.status, row.status);
    if (row.err.isEmpty())
        EXPECT_EQ(result.err, "");
    else
        EXPECT_TRUE(result.err.startsWith(row.err) && result.err.count('\n') == 1)
            << result.err.toStdString();
    EXPECT_EQ(files(), before);
    // A refused command line must leave no file behind, not even an empty one. The return also
    // matters for the checks that follow, which read the file.
    if (row.status != 0) {
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_EQ(result.out, "");
        return;
    }
    const QByteArray calendar = FileBytes(file);
    EXPECT_TRUE(calendar.startsWith("BEGIN:VCALENDAR\r\n")) << calendar.toStdString();
    // The last event must be directly followed by the end of the calendar. With no events there is
    // no such line to look for, so that case is let through here; the zone and the calendar are
    // still counted below.
    EXPECT_TRUE(calendar.endsWith("END:VEVENT\r\nEND:VCALENDAR\r\n") || row.events.isEmpty());
    EXPECT_EQ(calendar.count("BEGIN:VCALENDAR"), 1);
    EXPECT_EQ(calendar.count("BEGIN:VTIMEZONE\r\nTZID:Europe/Paris\r\n"), 1);
    EXPECT_EQ(Events(calendar), row.events);
    // The %1 of the row stands for the path, which is known only once the temporary folder exists.
    EXPECT_EQ(result.out, row.out.arg(file));
}

// Slots 1, 12 and 26 of Wednesday as events. The last ends at 20:00, half an hour after the start
// of the last slot.
const QStringList kWednesdayEvents = {
    SlotEvent("20240515", "0700", "0730", "Réunion"),
    SlotEvent("20240515", "1230", "1300", "Déjeuner"),
    SlotEvent("20240515", "1930", "2000", "Dîner"),
};

// The message has three forms: several events ("écrits"), one ("écrit"), and none, which still
// writes a valid calendar without events. A range that would pass the end of the calendar stops at
// 31/12/9999. An end before the start is a usage error, not an empty export.
INSTANTIATE_TEST_SUITE_P(
    Cli, Export,
    ::testing::Values(
        // Thursday's slot of spaces has no event; the notes have none.
        ExportCase{"TwoDays",
                   {"--du", "15/05/2024", "--au", "demain"},
                   0,
                   kWednesdayEvents,
                   "3 rendez-vous du 15/05/2024 au 16/05/2024 écrits dans %1\n",
                   ""},
        ExportCase{"AMonthFromToday",
                   {},
                   0,
                   kWednesdayEvents +
                       QStringList{SlotEvent("20240522", "0700", "0730", "trop tard"),
                                   SlotEvent("20240614", "0730", "0800", "dernier jour")},
                   "5 rendez-vous du 15/05/2024 au 14/06/2024 écrits dans %1\n",
                   ""},
        ExportCase{"ADayWithoutSlots",
                   {"--du", "17/05/2024", "--au", "17/05/2024"},
                   0,
                   {},
                   "%1 écrit : aucun rendez-vous du 17/05/2024 au 17/05/2024\n",
                   ""},
        ExportCase{"OneDay",
                   {"--du", "22/05/2024", "--au", "22/05/2024"},
                   0,
                   {SlotEvent("20240522", "0700", "0730", "trop tard")},
                   "1 rendez-vous du 22/05/2024 au 22/05/2024 écrit dans %1\n",
                   ""},
        ExportCase{"ToTheEndOfTheCalendar",
                   {"--du", "25/12/9999"},
                   0,
                   {},
                   "%1 écrit : aucun rendez-vous du 25/12/9999 au 31/12/9999\n",
                   ""},
        ExportCase{"TheLastDayBeforeTheFirst",
                   {"--du", "16/05/2024", "--au", "15/05/2024"},
                   2,
                   {},
                   "",
                   "quotidor : --au tombe avant --du"},
        ExportCase{"AnImpossibleDate",
                   {"--au", "31/06/2024"},
                   2,
                   {},
                   "",
                   "quotidor : date invalide pour --au : « 31/06/2024 »"},
        ExportCase{"AnOptionOfAnotherCommand",
                   {"--jours", "3"},
                   2,
                   {},
                   "",
                   "quotidor : --jours ne va pas avec --exporter"},
        ExportCase{
            "AWordTooMany", {"demain"}, 2, {}, "", "quotidor : argument en trop : « demain »"}),
    RowName());

// Unlike --agenda, which prints the days it can read, an export gives up as a whole: a calendar
// that silently lacks a day could be taken for the complete one.
TEST_F(CalendarFileTest, AnExportWritesNothingWhenItCannotBeWhole)
{
    // Thursday is readable and in the range, so there would be something to export if the command
    // went on past Wednesday's page.
    diary.write("2024137.tx2", SlotFileBytes({{2, "lu"}}));
    ASSERT_TRUE(QDir(diary.path()).mkdir("2024136.tx2"));
    Outcome result = run({"--exporter", outside("agenda.ics"), "--au", "demain"});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.startsWith("quotidor : La page du 15/05/2024 ne peut pas être lue"))
        << result.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(outside("agenda.ics")));

    // Starts on the day after the unreadable page, so that the reading succeeds and the failure
    // can only come from the folder that does not exist.
    result = run({"--exporter", outside("absent/agenda.ics"), "--du", "demain"});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.startsWith("quotidor : " + outside("absent/agenda.ics") +
                                      " ne peut pas être écrit"))
        << result.err.toStdString();
    // The folder for the calendar files is empty after both failures: no half-written file under
    // this name or another.
    EXPECT_EQ(FolderEntries(elsewhere.path()), QStringList{});

    EXPECT_EQ(run({"--exporter"}).status, 2);
    // An empty name after the equals sign is refused like no name at all.
    EXPECT_EQ(run({"--exporter="}).status, 2);
}

// A diary before, a calendar file to import, and the diary expected after. The status can be 0
// with lines on the error output: an event left out or shortened is told, but does not make the
// import fail.
struct ImportCase {
    const char* name;
    QMap<QString, QByteArray> before;
    QByteArray calendar;
    int status;
    // One entry for each line, in the order they appear; an empty list means that nothing may be
    // written there.
    QStringList err;                 // the start of each line on the error output
    QMap<QString, QByteArray> after; // the same as before when empty
};

void PrintTo(const ImportCase& row, std::ostream* os)
{
    *os << row.name;
}

class Import : public CalendarFileTest, public ::testing::WithParamInterface<ImportCase>
{
};

// Writes the row's calendar outside the diary, imports it, and compares the messages line by line
// and the whole folder by its bytes.
TEST_P(Import, PutsTheEventsInTheirPages)
{
    const ImportCase& row = GetParam();
    for (auto it = row.before.begin(); it != row.before.end(); ++it)
        diary.write(it.key(), it.value());
    ASSERT_TRUE(WriteFile(outside("agenda.ics"), row.calendar));
    const Outcome result = run({"--importer", outside("agenda.ics")});
    EXPECT_EQ(result.status, row.status);
    // The text ends with a line break, so the split leaves an empty piece after the last line.
    // Taking it off and requiring it to be empty also proves that the last message is a complete
    // line; with no output at all it is the only piece.
    QStringList err = result.err.split('\n');
    ASSERT_EQ(err.takeLast(), "");
    // An ASSERT rather than an EXPECT, because the loop below uses the same index in both lists
    // and would run past the end of the shorter one.
    ASSERT_EQ(err.size(), row.err.size()) << result.err.toStdString();
    for (qsizetype i = 0; i < err.size(); ++i)
        EXPECT_TRUE(err.at(i).startsWith(row.err.at(i))) << err.at(i).toStdString();
    EXPECT_EQ(files(), row.after.isEmpty() ? row.before : row.after);
}

const QByteArray kTwoSlots = SlotFileBytes({{7, "Réunion"}, {8, "Café"}});

// Texts go in by the time of their start, not by their place in the file: "Réunion" at 10:00 comes
// before "Dentiste" at 10:15. The DTEND of a whole-day event is not part of it, so 14 to 17 May
// fills the 14th, 15th and 16th, the later days marked "(suite)". In the notes whole days come
// before timed events. Of a text with characters that cannot be stored the rest is kept and the
// gaps closed, and a character that occurs twice is named once. Only a file that is no complete
// calendar gives status 1.
INSTANTIATE_TEST_SUITE_P(
    Cli, Import,
    ::testing::Values(
        ImportCase{"IntoAnEmptyFolder",
                   {},
                   // Floating times are the user's; 08:00 UTC is 10:00 in Paris in May,
                   // 01:00 in New York 07:00.
                   Calendar({"DTSTART:20240515T101500\r\nSUMMARY:Dentiste",
                             "DTSTART:20240515T080000Z\r\nSUMMARY:Réunion",
                             "DTSTART;TZID=Europe/Paris:20240515T195900\r\nSUMMARY:Train",
                             "DTSTART;TZID=America/New_York:20240515T010000\r\nSUMMARY:Appel",
                             "DTSTART:20240515T065900\r\nSUMMARY:Réveil",
                             "DTSTART:20240515T200000\r\nSUMMARY:Cinéma",
                             "DTSTART;VALUE=DATE:20240516\r\nSUMMARY:Congés"}),
                   0,
                   {},
                   // The texts of a slot in the order of their starts.
                   {{"2024136.tx2",
                     SlotFileBytes({{1, "Appel"}, {7, "Réunion ; Dentiste"}, {26, "Train"}})},
                    {"2024136.tx1", Memo({"06:59 Réveil", "20:00 Cinéma"})},
                    {"2024137.tx1", Memo({"Congés"})}}},
        ImportCase{"IntoTakenSlotsAndNotes",
                   {{"2024136.tx2", kTwoSlots}, {"2024136.tx1", Memo({"Appeler Paul", ""})}},
                   Calendar({"DTSTART:20240515T100000\r\nSUMMARY:Réunion",
                             "DTSTART:20240515T102000\r\nSUMMARY:Dentiste",
                             "DTSTART;VALUE=DATE:20240515\r\nSUMMARY:Appeler Paul",
                             "DTSTART;VALUE=DATE:20240515\r\nSUMMARY:Pain"}),
                   0,
                   {},
                   {{"2024136.tx2", SlotFileBytes({{7, "Réunion ; Dentiste"}, {8, "Café"}})},
                    {"2024136.tx1", Memo({"Appeler Paul", "Pain"})}}},
        ImportCase{
            "AnEventOverSeveralDaysIsOnEachDay",
            {},
            Calendar({"DTSTART;VALUE=DATE:20240514\r\nDTEND;VALUE=DATE:20240517\r\n"
                      "SUMMARY:Vacances au ski",
                      "DTSTART:20240515T230000\r\nDTEND:20240516T020000\r\n"
                      "SUMMARY:Nuit blanche",
                      "DTSTART:20240515T203000\r\nSUMMARY:Dîner"}),
            0,
            {},
            {{"2024135.tx1", Memo({"Vacances au ski"})},
             {"2024136.tx1",
              Memo({"Vacances au ski (suite)", "20:30 Dîner", "23:00 Nuit blanche"})},
             {"2024137.tx1", Memo({"Vacances au ski (suite)", "Nuit blanche (jusqu'à 02:00)"})}}},
        ImportCase{"LineBreaksAndTabsBecomeSpaces",
                   {},
                   Calendar({"DTSTART:20240515T070000\r\nSUMMARY:un\\ndeux\ttrois"}),
                   0,
                   {},
                   {{"2024136.tx2", SlotFileBytes({{1, "un deux trois"}})}}},
        ImportCase{"TheStorablePartOfAText",
                   {},
                   Calendar({"DTSTART:20240515T070000\r\nSUMMARY:Fête ☺ 🎂 ☺ de Léa"}),
                   0,
                   {"quotidor : « Fête ☺ 🎂 ☺ de Léa » (le 15/05/2024) : ces caractères ne "
                    "peuvent pas être enregistrés dans les pages et n'ont pas été repris : « ☺ » "
                    "(U+263A), « 🎂 » (U+1F382)"},
                   {{"2024136.tx2", SlotFileBytes({{1, "Fête de Léa"}})}}},
        ImportCase{"ARepeatedEventIsNamedAndLeftOut",
                   {},
                   Calendar({"DTSTART:20240515T090000\r\nRRULE:FREQ=WEEKLY\r\nSUMMARY:Yoga",
                             "DTSTART:20240515T110000\r\nSUMMARY:Médecin"}),
                   0,
                   {"quotidor : les rendez-vous répétés ne sont pas repris : « Yoga »"},
                   {{"2024136.tx2", SlotFileBytes({{9, "Médecin"}})}}},
        // Its key, "20241", is that of 1 January 2024.
        ImportCase{"ADayWithoutPageFiles",
                   {},
                   Calendar({"DTSTART:02020210T100000\r\nSUMMARY:Antique"}),
                   0,
                   {"quotidor : « Antique » : le 10/02/0202 n'a pas de page dans l'agenda"},
                   {}},
        ImportCase{"NotICalendar",
                   {{"2024136.tx2", kTwoSlots}},
                   "Réunion le 15/05/2024 à 10:00\n",
                   1,
                   {"quotidor : "},
                   {}},
        ImportCase{"AnUnfinishedCalendar",
                   {},
                   "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:20240515T100000\r\nSUMMARY:x\r\n",
                   1,
                   {"quotidor : "},
                   {}}),
    RowName());

// A second import of the same file must find each event already in its page, in the slots and in
// the notes alike, and write nothing.
TEST_F(CalendarFileTest, ImportingTheSameFileTwiceAddsNothing)
{
    diary.write("2024136.tx2", kTwoSlots);
    ASSERT_TRUE(
        WriteFile(outside("agenda.ics"), Calendar({"DTSTART:20240515T100000\r\nSUMMARY:Dentiste",
                                                   "DTSTART:20240515T210000\r\nSUMMARY:Film"})));
    Outcome result = run({"--importer", outside("agenda.ics")});
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    // The event at 10:00 joins slot 7 and the one at 21:00 goes to the notes. That is two files on
    // disk but one page, as the count is by day.
    EXPECT_EQ(result.out, "2 rendez-vous ajoutés dans 1 page\n");
    const QMap<QString, QByteArray> once = files();
    QFile slotFile(diary.filePath("2024136.tx2"));
    ASSERT_TRUE(slotFile.open(QIODevice::ReadWrite));
    // Set back by a day between the two imports, so that a rewrite with the same bytes, which the
    // comparison of contents cannot see, shows in the time of change.
    const QDateTime old = QDateTime::currentDateTime().addDays(-1);
    ASSERT_TRUE(slotFile.setFileTime(old, QFileDevice::FileModificationTime));
    slotFile.close();

    result = run({"--importer", outside("agenda.ics")});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "aucun rendez-vous ajouté\n");
    EXPECT_EQ(files(), once);
    EXPECT_EQ(QFileInfo(slotFile).lastModified(), old);
}

// The file is looked at before the diary is touched, so the folder stays empty. The commands at
// the end are usage errors: no file, two files, and an option that belongs to the export.
TEST_F(CalendarFileTest, AFileThatCannotBeReadWritesNothing)
{
    Outcome result = run({"--importer", outside("absent.ics")});
    EXPECT_EQ(result.status, 1);
    // The reason in French too, whatever the language of the system.
    EXPECT_EQ(result.err, "quotidor : " + outside("absent.ics") +
                              " ne peut pas être lu : aucun fichier ou dossier de ce nom\n");
    EXPECT_EQ(diary.entries(), QStringList{});
    EXPECT_EQ(run({"--importer"}).status, 2);
    EXPECT_EQ(run({"--importer", "a.ics", "b.ics"}).status, 2);
    EXPECT_EQ(run({"--importer", "a.ics", "--du", "demain"}).status, 2);
}

// A page that cannot be read keeps its events out; the other days take theirs.
TEST_F(CalendarFileTest, AnImportGoesOnPastAPageItCannotRead)
{
    // Only Wednesday's slots are blocked. The event of the 16th comes after that of the 15th in
    // the file, so it is stored only if the import goes on after the failure.
    ASSERT_TRUE(QDir(diary.path()).mkdir("2024136.tx2"));
    ASSERT_TRUE(
        WriteFile(outside("agenda.ics"), Calendar({"DTSTART:20240515T100000\r\nSUMMARY:Dentiste",
                                                   "DTSTART:20240516T100000\r\nSUMMARY:Banque"})));
    const Outcome result = run({"--importer", outside("agenda.ics")});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.startsWith("quotidor : La page du 15/05/2024 ne peut pas être lue"))
        << result.err.toStdString();
    // One line for the page that failed, and none for the day that went well.
    EXPECT_EQ(result.err.count('\n'), 1);
    EXPECT_EQ(diary.read("2024137.tx2"), SlotFileBytes({{7, "Banque"}}));
}

// Out to a file named from the working directory and back into an empty
// diary: the same slot files, byte for byte; the notes stay behind.
TEST_F(CalendarFileTest, ARoundTripGivesTheSameSlotFiles)
{
    // Texts chosen for what iCalendar does to them: commas, semicolons and backslashes are
    // escaped, and the 300 letters are far over the 75 bytes after which lines are folded. The
    // others check that double spaces and the characters of Windows-1252 beyond Latin-1, such as
    // "Œ" and "€", come back as they were.
    const QMap<QString, QByteArray> slotFiles = {
        {"2024136.tx2", SlotFileBytes({{1, "Réunion, budget ; café"},
                                       {2, "deux  espaces"},
                                       {12, "Déjeuner \\ 12:30"},
                                       {26, "Dîner à 19h30 ; « chez Zoé »"}})},
        {"2024137.tx2", SlotFileBytes({{13, "Œuvre : €, “guillemets”"}})},
        {"2024160.tx2", SlotFileBytes({{25, std::string(300, 'x').c_str()}})},
    };
    for (auto it = slotFiles.begin(); it != slotFiles.end(); ++it)
        diary.write(it.key(), it.value());
    // Notes are not exported. The comparison at the end covers the whole new folder, so a .tx1
    // file there would fail it.
    diary.write("2024136.tx1", Memo({"Appeler Paul"}));
    // The file is given by a bare name. The next line requires it to appear in the diary's folder,
    // from where it is then imported.
    ASSERT_EQ(run({"--exporter", "mai.ics", "--au", "30/06/2024"}).status, 0);
    ASSERT_TRUE(diary.exists("mai.ics"));

    QTemporaryDir empty;
    // Gives its own --dossier, that of the new diary, so run() must not add the scratch diary in
    // front.
    const Outcome result =
        run({"--dossier", empty.path(), "--importer", diary.filePath("mai.ics")}, false);
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(result.err, "");
    QMap<QString, QByteArray> imported;
    for (const QString& name : FolderEntries(empty.path()))
        imported.insert(name, FileBytes(empty.filePath(name)));
    // Same names and same bytes: days, slots and texts all survived both conversions, and nothing
    // was added.
    EXPECT_EQ(imported, slotFiles);
}

// --- --lire-agenda ---

// A vdir and the agenda's state beside the diary; the choice of the window
// in a config folder of its own, QUOTIDOR_AGENDA unset unless a test sets it.
class ReadAgendaTest : public CommandsTest
{
protected:
    // The variable is removed before each test because the choice would otherwise depend on the
    // shell that started the tests. The body runs after the members are built, so the temporary
    // folder is there for the vdir to be made in.
    ReadAgendaTest()
    {
        qunsetenv("QUOTIDOR_AGENDA");
        QDir(places.path()).mkpath("vdir");
    }
    ~ReadAgendaTest() override { qunsetenv("QUOTIDOR_AGENDA"); }

    // Without a name, the path of the vdir itself; with one, that of a file in it.
    QString vdir(const QString& name = {}) const
    {
        return places.filePath(name.isEmpty() ? QStringLiteral("vdir") : "vdir/" + name);
    }
    // An event at 09:30 on each of count days from 16 May 2024 on.
    void putEvents(int count)
    {
        // One file for each event, named e0.ics, e1.ics and so on, as removeEvents expects. The
        // day is 16 + i and is written into a May date, so count can be at most 16, which ends on
        // the 31st.
        for (int i = 0; i < count; ++i) {
            const QByteArray n = QByteArray::number(i);
            WriteFile(vdir("e" + n + ".ics"),
                      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Ailleurs//FR\r\n"
                      "BEGIN:VEVENT\r\nUID:e" +
                          n + "\r\nDTSTAMP:20240501T120000Z\r\nDTSTART;TZID=Europe/Paris:202405" +
                          QByteArray::number(16 + i) + "T093000\r\nSUMMARY:Rendez-vous " + n +
                          "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
        }
    }
    void removeEvents(int count)
    {
        // An ASSERT leaves only this helper, not the test that called it, but the failure is still
        // recorded.
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(QFile::remove(vdir(QStringLiteral("e%1.ics").arg(i))));
    }

    // Must come before the two variables below, which take their paths from it when they are
    // built.
    QTemporaryDir places;
    // Points the state and the configuration into the temporary folder, so that the tests neither
    // read nor change those of the user who runs them. The state folder is not created here:
    // several tests take its absence as proof that nothing was recorded.
    ScopedVariable state{"XDG_STATE_HOME", places.filePath("state")};
    ScopedVariable config{"XDG_CONFIG_HOME", places.filePath("config")};
};

TEST_F(ReadAgendaTest, TakesInTheVdirOfTheWindowsChoice)
{
    // Neither the variable nor the file of the window names a vdir yet, and the command fails
    // instead of doing nothing with success.
    EXPECT_EQ(run({"--lire-agenda"}).status, 1);
    QDir(places.path()).mkpath("config/quotidor");
    // The file holds just the path, in UTF-8 and without a line break.
    WriteFile(places.filePath("config/quotidor/agenda"), vdir().toUtf8());
    putEvents(1);
    const Outcome result = run({"--lire-agenda"});
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(result.err, "");
    // The event e0 is on 16 May, day 137, at 09:30, so it has to be in that day's slot file.
    EXPECT_TRUE(files().value("2024137.tx2").contains("Rendez-vous 0"));
}

// A vdir that is suddenly empty may be a folder that failed to sync, so the texts that came from
// it stay in the pages until the user says otherwise with --retirer-absents.
TEST_F(ReadAgendaTest, AnEmptiedVdirTakesNothingOutUnlessTold)
{
    const ScopedVariable agenda("QUOTIDOR_AGENDA", vdir());
    putEvents(8);
    ASSERT_EQ(run({"--lire-agenda"}).status, 0);
    const QMap<QString, QByteArray> before = files();
    // Eight events on eight days, 16 to 23 May, each in a slot file of its own.
    ASSERT_EQ(before.size(), 8);
    removeEvents(8);
    const QString told =
        QStringLiteral("quotidor : L'agenda « %1 » ne contient plus 8 rendez-vous : rien n'a "
                       "été retiré des pages.\n")
            .arg(vdir());

    Outcome result = run({"--lire-agenda"});
    // Status 1 although nothing was lost: the pages and the vdir no longer agree, and a script
    // should hear of it.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, told);
    EXPECT_EQ(files(), before);

    // With the option the same notice is still given, but the texts go and the status is 0. The
    // run after it finds nothing left to report, so the removal was recorded too.
    result = run({"--lire-agenda", "--retirer-absents"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, told);
    EXPECT_TRUE(files().isEmpty()) << files().keys().join(' ').toStdString();
    EXPECT_EQ(run({"--lire-agenda"}).status, 0);
}

// A vdir is set and exists, so these commands fail for their form alone: a word too many, the
// option without its command or with another one, and a value given to an option that takes none.
TEST_F(ReadAgendaTest, AMalformedCommandLineIsAUsageError)
{
    const ScopedVariable agenda("QUOTIDOR_AGENDA", vdir());
    EXPECT_EQ(run({"--lire-agenda", "vdir"}).status, 2);
    EXPECT_EQ(run({"--retirer-absents"}).status, 2);
    EXPECT_EQ(run({"--agenda", "--retirer-absents"}).status, 2);
    EXPECT_EQ(run({"--lire-agenda", "--retirer-absents=oui"}).status, 2);
    // The command line is judged before the agenda is opened: not even the folder of its state was
    // made.
    EXPECT_FALSE(QDir(places.filePath("state")).exists());
}

// --- the shell's writes through to the shared agenda ---

// Events of another program's, in the user's zone: start is
// YYYYMMDDTHHMMSS.
struct PhoneEvent {
    // Identifies the event from one version of the file to the next: a test changes the summary
    // under the same uid to play a renaming on the phone.
    QString uid;
    QString start;
    QString summary;
};

QByteArray PhoneCalendar(const QList<PhoneEvent>& events)
{
    QString file = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Telephone//FR\r\n";
    // The three values are filled in by a single call to arg, in one pass, so a percent sign in
    // one of them is not taken for a place to fill.
    for (const PhoneEvent& event : events)
        file += QStringLiteral("BEGIN:VEVENT\r\nUID:%1\r\nDTSTAMP:20240501T120000Z\r\n"
                               "DTSTART;TZID=Europe/Paris:%2\r\nSUMMARY:%3\r\nEND:VEVENT\r\n")
                    .arg(event.uid, event.start, event.summary);
    return (file + "END:VCALENDAR\r\n").toUtf8();
}

// The diary is the one the window opens ($QUOTIDOR_HOME).
class WriteThroughTest : public ReadAgendaTest
{
protected:
    // Names the scratch diary as the one the window opens. Writes are carried to the vdir for that
    // diary only, so without this line the tests would see no event of the diary's own.
    WriteThroughTest() { context.quotidorHome = diary.path(); }

    // The diary's own events in the vdir: each file's name and SUMMARY (its
    // semicolons unescaped).
    QMap<QString, QString> ownEvents() const
    {
        QMap<QString, QString> own;
        for (const QString& name : FolderEntries(vdir())) {
            // The name tells whose event it is: files that the diary writes begin with
            // "quotidor-", those the tests put there for the phone do not.
            if (!name.startsWith("quotidor-"))
                continue;
            const QString text = QString::fromUtf8(FileBytes(vdir(name)));
            const qsizetype at = text.indexOf("\r\nSUMMARY:");
            // The match "\r\nSUMMARY:" is 10 characters long, so the text starts at at + 10. The
            // search for its end starts at at + 2, past the line break that opens the match; from
            // 0 on, it would find that one or an earlier one. Only the first line is read, so a
            // summary long enough to be folded would come back cut. A file without a summary still
            // gets an entry, with a null text.
            own.insert(name, at < 0 ? QString()
                                    : text.mid(at + 10, text.indexOf("\r\n", at + 2) - at - 10)
                                          .replace("\\;", ";"));
        }
        return own;
    }
    QString slotText(Day day, int slot) const
    {
        // Slots are counted from 1 as in the files, the array from 0, so slot must be at least 1.
        // The page is read from the disk at each call and shows what the last command left there.
        return PageStore(DiaryFolder::open(diary.path()))
            .load(day, PageHalf::Slots)
            .seen.texts.slotTexts[std::size_t(slot - 1)];
    }
    QTemporaryDir copy;
};

// Where the choice of the vdir comes from: nowhere, the variable QUOTIDOR_AGENDA, or the file that
// the window keeps in its configuration folder.
enum class Chosen { None, ByEnvironment, InTheWindow };
enum class Writer { Add, Import };

struct WriteThroughCase {
    const char* name;
    Chosen agenda;
    Writer command;
    bool inCopy; // --dossier names another folder than the window's
    // Empty when the write must not reach the vdir; the test then also requires that no state was
    // recorded.
    QMap<QString, QString> ownEvents;
};

void PrintTo(const WriteThroughCase& row, std::ostream* os)
{
    *os << row.name;
}

class WriteThrough : public WriteThroughTest, public ::testing::WithParamInterface<WriteThroughCase>
{
};

// The command has to finish the export itself before it returns, as nothing runs after it that
// could do it. The same appointment is added by either command, so the rows can share one expected
// event.
TEST_P(WriteThrough, TheDaysChangedAreInTheVdirWhenTheCommandReturns)
{
    const WriteThroughCase& row = GetParam();
    // The variable has to stay set until the end of the test but only in some rows; built inside
    // the if, it would be gone before the command runs.
    std::optional<ScopedVariable> agenda;
    if (row.agenda == Chosen::ByEnvironment)
        agenda.emplace("QUOTIDOR_AGENDA", vdir());
    if (row.agenda == Chosen::InTheWindow) {
        QDir(places.path()).mkpath("config/quotidor");
        WriteFile(places.filePath("config/quotidor/agenda"), vdir().toUtf8());
    }
    const QString folder = row.inCopy ? copy.path() : diary.path();
    // The folder is named by the option even when it is the window's own, so what counts is which
    // diary it is and not how it was given.
    QStringList arguments{"--dossier", folder};
    if (row.command == Writer::Add) {
        arguments << "--ajouter"
                  << "16/05/2024 10:00"
                  << "Dentiste";
    } else {
        const QString file = places.filePath("semaine.ics");
        WriteFile(file, PhoneCalendar({{"tel-1", "20240516T100000", "Dentiste"}}));
        arguments << "--importer" << file;
    }
    const Outcome result = run(arguments, false);
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(ownEvents(), row.ownEvents);
    // Without an agenda, or for another diary, the command must not even create the state.
    // Otherwise the map has a first key, which the branch below relies on.
    if (row.ownEvents.isEmpty()) {
        EXPECT_FALSE(QDir(places.filePath("state")).exists());
    } else {
        const QByteArray event = FileBytes(vdir(row.ownEvents.firstKey()));
        EXPECT_TRUE(event.contains("DTSTART;TZID=Europe/Paris:20240516T100000\r\n"))
            << event.toStdString();
    }
}

// The name is made of the day and the start of the slot, so the expected file follows from
// "16/05/2024 10:00" alone.
const QMap<QString, QString> kDentist{{"quotidor-20240516-1000.ics", "Dentiste"}};

// Both commands with both ways of choosing a vdir, then the two cases that must stay out of it: a
// diary that is only a copy, and no agenda chosen.
INSTANTIATE_TEST_SUITE_P(
    Cli, WriteThrough,
    ::testing::Values(
        WriteThroughCase{"AnAdditionWithQuotidorAgenda", Chosen::ByEnvironment, Writer::Add, false,
                         kDentist},
        WriteThroughCase{"AnAdditionWithTheWindowsChoice", Chosen::InTheWindow, Writer::Add, false,
                         kDentist},
        WriteThroughCase{"AnImport", Chosen::ByEnvironment, Writer::Import, false, kDentist},
        WriteThroughCase{"AnImportOfTheWindowsChoice", Chosen::InTheWindow, Writer::Import, false,
                         kDentist},
        WriteThroughCase{"AnAdditionToACopy", Chosen::ByEnvironment, Writer::Add, true, {}},
        WriteThroughCase{"AnImportIntoACopy", Chosen::InTheWindow, Writer::Import, true, {}},
        WriteThroughCase{"AnAdditionWithoutAgenda", Chosen::None, Writer::Add, false, {}},
        WriteThroughCase{"AnImportWithoutAgenda", Chosen::None, Writer::Import, false, {}}),
    RowName());

// Importing the phone's own export: the events the vdir holds already are
// recorded as read there (their later change in the calendar is followed),
// never written again as the diary's own; a new one is.
class ImportOfTheVdirsEvents : public WriteThroughTest, public ::testing::WithParamInterface<bool>
{
};

// Both starting states must give the same result: after a first reading, the state already has
// records to compare with; without one, the import is the first to open the vdir.
TEST_P(ImportOfTheVdirsEvents, AreRecordedNotExportedAgain)
{
    const ScopedVariable agenda("QUOTIDOR_AGENDA", vdir());
    // The state has read the vdir before, or not at all.
    if (GetParam()) {
        WriteFile(vdir("autre.ics"), PhoneCalendar({{"autre", "20240520T080000", "Autre"}}));
        ASSERT_EQ(run({"--lire-agenda"}).status, 0);
    }
    // This event is both in the vdir and in the file to import, under the same uid; "Banque" is in
    // the file only.
    const PhoneEvent kine{"tel-1", "20240516T093000", "Kiné"};
    WriteFile(vdir("tel-1.ics"), PhoneCalendar({kine}));
    const QString file = places.filePath("telephone.ics");
    WriteFile(file, PhoneCalendar({kine, {"tel-2", "20240516T110000", "Banque"}}));
    Outcome result = run({"--importer", file});
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_EQ(result.err, "");
    // Both are new to the page, so both count as added. What differs is what happens in the vdir
    // afterwards.
    EXPECT_EQ(result.out, "2 rendez-vous ajoutés dans 1 page\n");
    const Day day = DayAt(2024, 5, 16);
    EXPECT_EQ(slotText(day, 6), "Kiné");
    // Only "Banque" got a file of the diary's own. One for 09:30 would show the phone's
    // appointment twice in the calendar.
    EXPECT_EQ(ownEvents(), (QMap<QString, QString>{{"quotidor-20240516-1100.ics", "Banque"}}));

    // Renamed on the phone: the page follows, with no second event.
    WriteFile(vdir("tel-1.ics"), PhoneCalendar({{"tel-1", "20240516T093000", "Kiné (annulé)"}}));
    result = run({"--lire-agenda"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(slotText(day, 6), "Kiné (annulé)");
    EXPECT_EQ(ownEvents(), (QMap<QString, QString>{{"quotidor-20240516-1100.ics", "Banque"}}));
}

INSTANTIATE_TEST_SUITE_P(Cli, ImportOfTheVdirsEvents, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& row) {
                             // Gives the two runs readable names in place of 0 and 1.
                             return row.param ? "StateReadBefore" : "FirstReading";
                         });

// The window's agenda (agenda/ on its worker) and the shell on the same
// diary and vdir, one after the other: neither saves its state over the
// other's records.
TEST_F(WriteThroughTest, TheWindowsAgendaAndTheShellKeepEachOthersRecords)
{
    // Two programs that keep records in the same state take turns here. If one saved what it had
    // in memory without reading the other's additions, it would forget events the other wrote, and
    // could no longer change or remove them.
    const ScopedVariable agenda("QUOTIDOR_AGENDA", vdir());
    const Day today = DayAt(2024, 5, 15);
    const Day dentist = DayAt(2024, 5, 16);
    const Day meeting = DayAt(2024, 5, 17);
    ::Agenda window(AgendaPlace{DiaryFolder::open(diary.path()), vdir(), {}, "Europe/Paris"});
    // A report equal to an empty one: the first start on an empty diary and vdir has nothing to
    // tell.
    ASSERT_EQ(window.start(today), AgendaReport{});
    const PageStore pages(DiaryFolder::open(diary.path()));
    // Does what the window does when a slot is edited: loads the half page, changes one text,
    // saves it with the loaded version as the base, then tells the agenda which day changed. The
    // order matters, as the agenda is told about a page that is already on disk.
    const auto typeInWindow = [&](Day day, int slot, const QString& text) {
        const PageHalfLoad load = pages.load(day, PageHalf::Slots);
        PageHalfTexts texts = load.seen.texts;
        texts.slotTexts[std::size_t(slot - 1)] = text;
        ASSERT_NE(pages.save(day, PageHalf::Slots, texts, true, load.seen).result,
                  PageHalfSave::Result::Failed);
        const AgendaReport report = window.pageSaved(day, today);
        EXPECT_TRUE(report.notices.isEmpty()) << report.notices.join('\n').toStdString();
    };

    ASSERT_EQ(run({"--ajouter", "16/05/2024 10:00", "Dentiste"}).status, 0);
    ASSERT_EQ(ownEvents(), kDentist);
    // The window saves another day, then empties the shell's slot: the
    // shell's event goes with it.
    typeInWindow(meeting, 1, "Réunion");
    typeInWindow(dentist, 7, "");
    // The event that the shell created is gone, removed by the window, and the window's own is
    // there.
    EXPECT_EQ(ownEvents(), (QMap<QString, QString>{{"quotidor-20240517-0700.ics", "Réunion"}}));

    // The shell adds to the window's slot: the window's event says both.
    ASSERT_EQ(run({"--ajouter", "17/05/2024 07:00", "Café"}).status, 0);
    EXPECT_EQ(ownEvents(),
              (QMap<QString, QString>{{"quotidor-20240517-0700.ics", "Réunion ; Café"}}));
    typeInWindow(meeting, 1, "");
    // The window can still remove the event after the shell rewrote it, so its record survived
    // that change.
    EXPECT_EQ(ownEvents(), (QMap<QString, QString>{}));
}

// A vdir the agenda cannot write: the addition is in the page, the failure
// told, and the status says so.
TEST_F(WriteThroughTest, AVdirThatCannotBeWrittenIsAFailureTold)
{
    // A path that was never created, so the event cannot be written there.
    const ScopedVariable agenda("QUOTIDOR_AGENDA", places.filePath("absent"));
    const Outcome result = run({"--ajouter", "16/05/2024 10:00", "Dentiste"});
    EXPECT_EQ(result.status, 1);
    // The output is that of a successful addition, since the page was written before the agenda
    // was tried. Only the status and the error output tell that the vdir did not follow.
    EXPECT_EQ(result.out, "10:00 Dentiste\n");
    EXPECT_TRUE(result.err.startsWith("quotidor : ")) << result.err.toStdString();
    // The message names the folder, so that the user can see which path is wrong.
    EXPECT_TRUE(result.err.contains(places.filePath("absent"))) << result.err.toStdString();
    EXPECT_EQ(slotText(DayAt(2024, 5, 16), 7), "Dentiste");
}

} // namespace
