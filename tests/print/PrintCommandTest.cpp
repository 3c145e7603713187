// SPDX-License-Identifier: GPL-3.0-or-later
// --imprimer run in-process on a scratch diary at a fixed time: the PDF it
// writes, what it says, its exit status, and that a refused command line or
// an unreadable page writes no file.
#include "cli/PrintCommand.h"
#include "calendar/Calendar.h"
#include "cli/Commands.h"
#include "runtime/Clock.h"

#include "Days.h"
#include "PdfText.h"
#include "QtPrinters.h"
#include "ScratchFolder.h"
#include "SlotFileBytes.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// What one run left behind; run() fills all three, and the -1 stands only until then.
struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

class PrintCommandTest : public ::testing::Test
{
protected:
    // Goes through the whole command line path, parsing included, with the diary's --dossier put
    // ahead of the arguments given. A test that passes its own --dossier therefore gives the
    // option twice.
    Outcome run(const QStringList& arguments)
    {
        CliContext context;
        QByteArray out, err;
        // The bytes are gathered as they come and decoded only at the end, so an accented letter
        // split between two writes would still come out whole.
        context.writeOut = [&](QByteArrayView bytes) { out += bytes; };
        context.writeErr = [&](QByteArrayView bytes) { err += bytes; };
        // The real printing, given the same context, so that its messages land in the same two
        // buffers.
        context.print = [&context](const Arguments& parsed, const QString& folder) {
            return PrintToPdf(parsed, folder, context);
        };
        const int status =
            RunCommandLine(QStringList{"--dossier", diary.path()} + arguments, context);
        return {status, QString::fromUtf8(out), QString::fromUtf8(err)};
    }
    // Only builds the path; nothing is created there, which lets the tests tell from the folder's
    // entries whether a file was written.
    QString pdf(const QString& name = QStringLiteral("sortie.pdf")) const
    {
        return QDir(output.path()).filePath(name);
    }

    // GoogleTest builds a new fixture for each test, so both folders start empty every time.
    ScratchFolder diary;
    QTemporaryDir output;
    // Wednesday 15 May 2024.
    ScopedClock clock{MomentAt(2024, 5, 15, 9, 0)};
};

TEST_F(PrintCommandTest, WritesTheSheetOfTheDayAsked)
{
    // The names hold the year and the day of the year: in 2024, a leap year, day 136 is 15 May (31
    // + 29 + 31 + 30 + 15), 137 is 16 May and 153 is 1 June.
    diary.write("2024136.tx2", SlotFileBytes({{1, "Réunion"}, {26, "Dîner"}}));
    diary.write("2024137.tx2", SlotFileBytes({{3, "Pharmacie"}}));
    diary.write("2024153.tx2", SlotFileBytes({{3, "Juin"}}));
    // The rows pin how a date becomes a range. 15 May 2024 is a Wednesday, so its week runs from
    // the 13th to the 19th and leaves out 1 June; 1 June is a Saturday, so its week begins in May,
    // on the 27th.
    const struct {
        QStringList arguments;
        QString said;
        QStringList found, absent;
    } cases[] = {
        // The week of today by default, Monday to Sunday.
        {{},
         "la semaine du 13/05/2024 au 19/05/2024",
         {"Semaine " + QString::number(WeekNumber(DayAt(2024, 5, 15))), "Réunion", "Dîner",
          "Pharmacie"},
         {"Juin"}},
        {{"--jour", "--du", "demain"}, "le 16/05/2024", {"Jeudi", "Pharmacie"}, {"Réunion"}},
        {{"--jour"}, "le 15/05/2024", {"Mercredi", "Réunion", "Dîner"}, {"Pharmacie"}},
        {{"--mois", "--du", "01/06/2024"},
         "le mois de Juin 2024",
         {"Juin 2024", "Juin"},
         {"Réunion"}},
        {{"--semaine", "--du=01/06/2024"},
         "la semaine du 27/05/2024 au 02/06/2024",
         {"Samedi 1"},
         {"Réunion"}},
    };
    for (const auto& [arguments, said, found, absent] : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        // Every row prints to the same path, so each sheet must replace the one before: "Réunion",
        // on the first row's sheet, must be gone from the second's.
        const Outcome result = run(QStringList{"--imprimer", pdf()} + arguments);
        EXPECT_EQ(result.status, ExitDone) << result.err.toStdString();
        EXPECT_EQ(result.out, pdf() + " écrit : " + said + "\n");
        EXPECT_EQ(result.err, "");
        const QString text = PdfRawText(FileBytes(pdf()));
        for (const QString& word : found)
            EXPECT_TRUE(text.contains(word)) << word.toStdString();
        for (const QString& word : absent)
            EXPECT_FALSE(text.contains(word)) << word.toStdString();
    }
    // Only the PDF itself is left in its folder: no temporary.
    EXPECT_EQ(FolderEntries(output.path()), QStringList{"sortie.pdf"});
}

TEST_F(PrintCommandTest, ARefusedCommandLineSaysWhyAndWritesNothing)
{
    // 31/02/2024 has the right form but is no real day, and must be refused like a word that is no
    // date. Options known elsewhere, such as --jours, are refused by name beside --imprimer.
    const struct {
        QStringList arguments;
        QString said;
    } cases[] = {
        {{"--imprimer", "sortie.pdf", "--jour", "--mois"}, "--jour et --mois ne vont pas ensemble"},
        {{"--imprimer", "sortie.pdf", "--du", "31/02/2024"}, "date invalide pour --du"},
        {{"--imprimer", "sortie.pdf", "--du", "lundi"}, "date invalide pour --du"},
        {{"--imprimer", "sortie.pdf", "--jours", "3"}, "--jours ne va pas avec --imprimer"},
        {{"--imprimer", "sortie.pdf", "--au", "demain"}, "--au ne va pas avec --imprimer"},
        {{"--imprimer", "sortie.pdf", "en-trop"}, "argument en trop"},
        {{"--imprimer", "sortie.pdf", "--semaine", "--semaine"}, "--semaine est donnée deux fois"},
        {{"--imprimer"}, "--imprimer attend une valeur"},
        {{"--imprimer="}, "--imprimer attend un fichier .pdf"},
        {{"--imprimer", "sortie.pdf", "--exporter", "a.ics"}, "--imprimer et --exporter"},
        {{"--mois"}, "aucune commande donnée"},
    };
    for (const auto& [arguments, said] : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QStringList inOutput = arguments;
        // Puts the file in the watched folder, so that one written by mistake would show in the
        // check after the loop. Arguments without that name, such as "--imprimer=", pass
        // unchanged.
        inOutput.replaceInStrings(QStringLiteral("sortie.pdf"), pdf());
        const Outcome result = run(inOutput);
        EXPECT_EQ(result.status, ExitUsage);
        EXPECT_EQ(result.out, "");
        // Only the start of the message is compared; the count below holds it to a single line,
        // whatever follows.
        EXPECT_TRUE(result.err.startsWith("quotidor : " + said)) << result.err.toStdString();
        EXPECT_EQ(result.err.count('\n'), 1);
    }
    // Checked once after all the rows: a file left by any one of them fails the test.
    EXPECT_EQ(FolderEntries(output.path()), QStringList{});
}

TEST_F(PrintCommandTest, AFileThatCannotBeWrittenOrAPageThatCannotBeReadEndsWithOne)
{
    // A folder where the file should go.
    QDir(output.path()).mkdir("dossier.pdf");
    // The name is taken by a folder, so no file can be put in its place.
    Outcome result = run({"--imprimer", pdf("dossier.pdf")});
    EXPECT_EQ(result.status, ExitFailed);
    EXPECT_TRUE(
        result.err.startsWith("quotidor : " + pdf("dossier.pdf") + " ne peut pas être écrit"))
        << result.err.toStdString();
    // Here the parent folder is missing. It must not be created either: the list of entries
    // further down has no "absent".
    result = run({"--imprimer", pdf("absent/sortie.pdf")});
    EXPECT_EQ(result.status, ExitFailed);

    // A page of the week that cannot be read: the sheet would show it empty.
    QDir(diary.path()).mkdir("2024137.tx1");
    // No day is given, so the sheet is the week of 13 to 19 May, and the 16th, day 137, falls in
    // it.
    result = run({"--imprimer", pdf()});
    EXPECT_EQ(result.status, ExitFailed);
    EXPECT_TRUE(result.err.endsWith(" ; rien n'a été écrit\n")) << result.err.toStdString();
    EXPECT_EQ(result.out, "");
    // Outside the sheet's days, it is not even opened.
    result = run({"--imprimer", pdf(), "--jour"});
    // The sheet now covers 15 May alone, so the bad page of the 16th must not stop it.
    EXPECT_EQ(result.status, ExitDone) << result.err.toStdString();
    // dossier.pdf is the folder made above; sortie.pdf comes from the --jour run, since the week's
    // run reported that nothing was written.
    EXPECT_EQ(FolderEntries(output.path()), (QStringList{"dossier.pdf", "sortie.pdf"}));

    result = run({"--imprimer", pdf(), "--dossier", diary.filePath("absent")});
    EXPECT_EQ(result.status, ExitUsage); // --dossier twice
}

} // namespace
