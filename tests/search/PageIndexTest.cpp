// SPDX-License-Identifier: GPL-3.0-or-later
// What a query finds: words and prefixes, case and accents, several words in
// one page, the newest day first, the line and the place of each word.
#include "DiaryFixture.h"
#include "QtPrinters.h"

#include "search/PageIndex.h"
#include "storage/DayFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace
{

// Words looked for, and the lines found, newest first, words in brackets.
struct Row {
    const char* name;
    const char* words;
    QStringList hits;
};

class PageIndexTest : public DiaryFixture
{
protected:
    template <std::size_t Count> static void expectFound(PageIndex& index, const Row (&rows)[Count])
    {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            EXPECT_EQ(found(index, QString::fromUtf8(row.words)), row.hits);
        }
    }

    void SetUp() override
    {
        writeSlot(DayCount(2024, 5, 15), 3, QStringLiteral("Élève en retard, voir le CPE"));
        writeSlot(DayCount(2024, 5, 15), 26, QStringLiteral("Café avec NOËL"));
        writeMemo(DayCount(2024, 5, 15),
                  QStringLiteral("Penser au pain\n\nRendez-vous chez l'ophtalmo à 18h"));
        writeSlot(DayCount(2023, 1, 2), 1, QStringLiteral("Dentiste : détartrage"));
        writeMemo(DayCount(2023, 1, 2), QStringLiteral("Mardi, réunion des élèves"));
        writeSlot(DayCount(2025, 12, 31), 14, QStringLiteral("Dentiste Dr Müller"));
    }
};

TEST_F(PageIndexTest, IgnoresCaseAndAccentsOnWholeWordsAndPrefixes)
{
    PageIndex index(diary.path(), indexPath());
    index.update();
    const QString eleve = QStringLiteral("2024-05-15 08:00 [Élève] en retard, voir le CPE");
    const QString eleves = QStringLiteral("2023-01-02 notes 0 Mardi, réunion des [élèves]");
    const Row rows[] = {
        {"without accents", "eleve", {eleve, eleves}},
        {"in capitals", "ELEVE", {eleve, eleves}},
        {"accents typed", "élève", {eleve, eleves}},
        {"capitals with accents", "ÉLÈVES", {eleves}},
        {"a prefix", "él", {eleve, eleves}},
        {"a word in capitals found in lower case",
         "noel",
         {QStringLiteral("2024-05-15 19:30 Café avec [NOËL]")}},
        {"a letter in another alphabet's form",
         "muller",
         {QStringLiteral("2025-12-31 13:30 Dentiste Dr [Müller]")}},
        {"inside a word is not a word", "lève", {}},
        {"longer than the word", "elevess", {}},
        {"a word after an apostrophe",
         "ophtalmo",
         {QStringLiteral("2024-05-15 notes 2 Rendez-vous chez l'[ophtalmo] à 18h")}},
        {"a word joined by a hyphen, as typed",
         "rendez-vous",
         {QStringLiteral("2024-05-15 notes 2 [Rendez-vous] chez l'ophtalmo à 18h")}},
        {"part of a joined word",
         "vous",
         {QStringLiteral("2024-05-15 notes 2 Rendez-[vous] chez l'ophtalmo à 18h")}},
        {"a word in no page", "piscine", {}},
    };
    expectFound(index, rows);
}

TEST_F(PageIndexTest, SeveralWordsMustAllBeInOnePageNewestDayFirst)
{
    PageIndex index(diary.path(), indexPath());
    index.update();
    const Row rows[] = {
        {"one word, every page, newest first",
         "dentiste",
         {QStringLiteral("2025-12-31 13:30 [Dentiste] Dr Müller"),
          QStringLiteral("2023-01-02 07:00 [Dentiste] : détartrage")}},
        {"two words in two lines of one page: both lines",
         "dentiste  reunion",
         {QStringLiteral("2023-01-02 07:00 [Dentiste] : détartrage"),
          QStringLiteral("2023-01-02 notes 0 Mardi, [réunion] des élèves")}},
        {"in any order",
         "REUNION dent",
         {QStringLiteral("2023-01-02 07:00 [Dentiste] : détartrage"),
          QStringLiteral("2023-01-02 notes 0 Mardi, [réunion] des élèves")}},
        {"two words in one line",
         "cafe noel",
         {QStringLiteral("2024-05-15 19:30 [Café] avec [NOËL]")}},
        {"one of the words in another page only", "dentiste noel", {}},
        {"the same word twice",
         "pain pain",
         {QStringLiteral("2024-05-15 notes 0 Penser au [pain]")}},
    };
    expectFound(index, rows);
}

TEST_F(PageIndexTest, TypedOperatorsAndPunctuationAreText)
{
    writeSlot(DayCount(2022, 3, 1), 2,
              QStringLiteral("Ne pas oublier: NOT OR AND NEAR \"guillemets\""));
    PageIndex index(diary.path(), indexPath());
    index.update();
    const QString page = QStringLiteral("2022-03-01 07:30 ");
    const Row rows[] = {
        {"a query keyword", "NOT", {page + "Ne pas oublier: [NOT] OR AND NEAR \"guillemets\""}},
        {"keywords only", "OR AND", {page + "Ne pas oublier: NOT [OR] [AND] NEAR \"guillemets\""}},
        {"quotes around a word",
         "\"guillemets\"",
         {page + "Ne pas oublier: NOT OR AND NEAR \"[guillemets]\""}},
        {"a column name", "body:oublier", {}}, // "body" is in no page
        {"a star and a minus",
         "-oubli*",
         {page + "Ne pas [oublier]: NOT OR AND NEAR \"guillemets\""}},
        {"punctuation alone", "\" * - : ( )", {}},
        {"blanks only", " \t ", {}},
        {"nothing", "", {}},
    };
    expectFound(index, rows);
}

TEST_F(PageIndexTest, SavedPageIsFoundAtOnceAndAnEmptiedOneIsGone)
{
    PageIndex index(diary.path(), indexPath());
    index.update();

    writeSlot(DayCount(2024, 5, 16), 5, QStringLiteral("Piscine avec Zoé"));
    index.updatePage(DayCount(2024, 5, 16));
    EXPECT_EQ(found(index, "zoe"), QStringList{"2024-05-16 09:00 Piscine avec [Zoé]"});

    writeSlot(DayCount(2024, 5, 16), 5, QStringLiteral("Piscine annulée"));
    index.updatePage(DayCount(2024, 5, 16));
    EXPECT_EQ(found(index, "zoe"), QStringList());
    EXPECT_EQ(found(index, "annulee"), QStringList{"2024-05-16 09:00 Piscine [annulée]"});

    // An emptied page loses its files at the save.
    removePage(DayCount(2024, 5, 15));
    index.updatePage(DayCount(2024, 5, 15));
    EXPECT_EQ(found(index, "cafe"), QStringList());
}

// Year 202, day 41 has the key of 1 January 2024 and so no files: told it
// was saved, the index never files 2024's page under it.
TEST_F(PageIndexTest, ADayWithoutPageFilesNeverTakesAnotherDaysPage)
{
    writeSlot(DayCount(2024, 1, 1), 1, QStringLiteral("Nouvel an"));
    PageIndex index(diary.path(), indexPath());
    index.update();
    const QStringList newYear{QStringLiteral("2024-01-01 07:00 [Nouvel] an")};
    ASSERT_EQ(found(index, "nouvel"), newYear);

    index.updatePage(DayCount(202, 2, 10));
    EXPECT_EQ(found(index, "nouvel"), newYear);
    index.update();
    EXPECT_EQ(found(index, "nouvel"), newYear);
}

// The help page of 1 January 1900 speaks of every command: it is no day of
// the diary, and no search finds it, saved there or read from the folder.
TEST_F(PageIndexTest, TheHelpPageIsLeftOutOfTheResults)
{
    writeMemo(DayCount(1900, 1, 1), QStringLiteral("Aide : le dentiste se note dans une case"));
    writeSlot(DayCount(1900, 1, 1), 2, QStringLiteral("Dentiste, par exemple"));
    PageIndex index(diary.path(), indexPath());
    index.update();
    index.updatePage(DayCount(1900, 1, 1));
    EXPECT_EQ(found(index, "dentiste"),
              (QStringList{QStringLiteral("2025-12-31 13:30 [Dentiste] Dr Müller"),
                           QStringLiteral("2023-01-02 07:00 [Dentiste] : détartrage")}));
    EXPECT_EQ(found(index, "aide"), QStringList());
}

TEST_F(PageIndexTest, UpdateFollowsPagesChangedAddedAndDeletedOnDisk)
{
    {
        PageIndex index(diary.path(), indexPath());
        index.update();
        EXPECT_EQ(found(index, "detartrage").size(), 1);
    }
    // From outside, the program not running (a synced folder).
    removePage(DayCount(2023, 1, 2));
    writeMemo(DayCount(2024, 5, 15), QStringLiteral("Acheter du pain"));
    writeSlot(DayCount(1999, 7, 14), 1, QStringLiteral("Défilé"));

    PageIndex index(diary.path(), indexPath());
    index.beginUpdate();
    EXPECT_EQ(index.pagesToUpdate(), 3);
    while (index.updateSome(1)) {
    }
    EXPECT_EQ(index.updatedPages(), 3);
    EXPECT_EQ(found(index, "detartrage"), QStringList());
    EXPECT_EQ(found(index, "eleves"), QStringList());
    EXPECT_EQ(found(index, "ophtalmo"), QStringList());
    EXPECT_EQ(found(index, "acheter"), QStringList{"2024-05-15 notes 0 [Acheter] du pain"});
    EXPECT_EQ(found(index, "defile"), QStringList{"1999-07-14 07:00 [Défilé]"});

    // Nothing changed since: nothing to read.
    index.beginUpdate();
    EXPECT_EQ(index.pagesToUpdate(), 0);
}

TEST_F(PageIndexTest, OnlyPageFilesAreReadAndABadOneStopsNothing)
{
    writeBytes("2024137.sync-conflict-20240516-101010-ABCDEFG.tx2", "Conflit\r\n");
    writeBytes(".2024138.tx2.Ab12Cd", "Temporaire\r\n");
    writeBytes("02024.tx2", "Zéro\r\n");
    writeBytes("quotidor.ini", "Fichier\r\n");
    writeBytes("2023366.tx2", "Jour 366 d'une année de 365\r\n");
    // Over the size a slot file may have: refused by the reader.
    writeBytes("2024140.tx2", QByteArray(5 * 1024 * 1024, 'a') + " Immense\r\n");
    // Never read, or reading would wait for a writer for ever.
    ASSERT_EQ(
        ::mkfifo(QFile::encodeName(QDir(diary.path()).filePath("2024141.tx2")).constData(), 0600),
        0);
    ASSERT_TRUE(QFile::link("/nulle/part", QDir(diary.path()).filePath("2024142.tx2")));
    // A page kept elsewhere through a link is read where it leads.
    QTemporaryDir elsewhere;
    WriteMemoFile(QDir(elsewhere.path()).filePath("notes.tx1"), QStringLiteral("Ailleurs"));
    ASSERT_TRUE(QFile::link(QDir(elsewhere.path()).filePath("notes.tx1"),
                            QDir(diary.path()).filePath("2024143.tx1")));
    PageIndex index(diary.path(), indexPath());
    index.update();
    EXPECT_EQ(found(index, "ailleurs"), QStringList{"2024-05-22 notes 0 [Ailleurs]"});
    for (const char* word : {"conflit", "temporaire", "zero", "fichier", "jour", "immense"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(found(index, word), QStringList());
    }
    EXPECT_EQ(found(index, "cafe").size(), 1);
}

TEST_F(PageIndexTest, AHitTellsTheSlotOrTheNotesLineAndWhereTheWordsAre)
{
    PageIndex index(diary.path(), indexPath());
    index.update();
    const QList<SearchHit> hits = index.find(QStringLiteral("rendez ophtalmo"), 10);
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].day, DayCount(2024, 5, 15));
    EXPECT_EQ(hits[0].slot, 0);
    EXPECT_EQ(hits[0].memoLine, 2);
    EXPECT_EQ(hits[0].text, QStringLiteral("Rendez-vous chez l'ophtalmo à 18h"));
    const QList<SearchHit::Mark> marks{{0, 6}, {19, 8}};
    EXPECT_EQ(hits[0].marks, marks);
}

TEST_F(PageIndexTest, AtMostTheLatestDaysAsked)
{
    for (int day = 1; day <= 5; ++day)
        writeSlot(DayCount(2020, 2, day), 1, QStringLiteral("Yoga"));
    PageIndex index(diary.path(), indexPath());
    index.update();
    const QList<SearchHit> hits = index.find(QStringLiteral("yoga"), 3);
    ASSERT_EQ(hits.size(), 3);
    EXPECT_EQ(hits[0].day, DayCount(2020, 2, 5));
    EXPECT_EQ(hits[2].day, DayCount(2020, 2, 3));
}

// Two letters typed are first looked for among the pages of their first
// letter; when too few of those hold them, the rest comes from the two
// letters themselves, none left out and none twice.
TEST_F(PageIndexTest, TwoLettersFindTheOlderPagesBeyondTheFirstLettersOnes)
{
    for (int day = 1; day <= 20; ++day)
        writeSlot(DayCount(2026, 1, day), 1, QStringLiteral("Déjeuner dans le jardin"));
    writeSlot(DayCount(2019, 3, 1), 1, QStringLiteral("Domino"));
    writeSlot(DayCount(2019, 3, 2), 1, QStringLiteral("Dormir tôt"));
    writeSlot(DayCount(2019, 3, 3), 1, QStringLiteral("Dossier, douane"));
    PageIndex index(diary.path(), indexPath());
    index.update();
    const auto days = [&](const char* words, int maxPages) {
        QStringList found;
        for (const SearchHit& hit : index.find(QString::fromUtf8(words), maxPages))
            found << QString::number(hit.day.dayOfMonth());
        return found;
    };
    EXPECT_EQ(days("do", 2), (QStringList{"3", "2"}));
    EXPECT_EQ(days("do", 10), (QStringList{"3", "2", "1"}));
    EXPECT_EQ(days("dé", 3), (QStringList{"20", "19", "18"}));
    EXPECT_EQ(found(index, "jardin do"), QStringList());
}

// French writes œ and æ, and users type oe and ae: either form finds the
// other, in any case and as a prefix, and the words are marked as written.
TEST_F(PageIndexTest, LigaturesAndTheirLettersFindEachOther)
{
    writeSlot(DayCount(2021, 4, 1), 1, QStringLiteral("Mon cœur, ma sœur"));
    writeSlot(DayCount(2021, 4, 2), 1, QStringLiteral("Œuvres complètes, un bœuf"));
    writeSlot(DayCount(2021, 4, 3), 1, QStringLiteral("Premiers ex æquo : Cæcilia"));
    writeSlot(DayCount(2021, 4, 4), 1, QStringLiteral("Le coeur et les oeufs"));
    PageIndex index(diary.path(), indexPath());
    index.update();
    const QString heart = QStringLiteral("2021-04-01 07:00 Mon [cœur], ma sœur");
    const QString heartTyped = QStringLiteral("2021-04-04 07:00 Le [coeur] et les oeufs");
    const Row rows[] = {
        {"the letters typed", "coeur", {heartTyped, heart}},
        {"the ligature typed", "cœur", {heartTyped, heart}},
        {"in capitals", "CŒUR", {heartTyped, heart}},
        {"a prefix across the ligature",
         "sœ",
         {QStringLiteral("2021-04-01 07:00 Mon cœur, ma [sœur]")}},
        {"a capital ligature in the page",
         "oeuvre",
         {QStringLiteral("2021-04-02 07:00 [Œuvres] complètes, un bœuf")}},
        {"the letters in the page, the ligature typed",
         "œufs",
         {QStringLiteral("2021-04-04 07:00 Le coeur et les [oeufs]")}},
        {"æ typed as ae",
         "aequo",
         {QStringLiteral("2021-04-03 07:00 Premiers ex [æquo] : Cæcilia")}},
        {"a capital Æ typed",
         "CÆCILIA",
         {QStringLiteral("2021-04-03 07:00 Premiers ex æquo : [Cæcilia]")}},
        {"half a ligature is no word", "cur", {}},
    };
    expectFound(index, rows);
}

// The index only says which pages may hold the words: a page changed on
// disk since it was read shows what its files hold now, and never a line
// it no longer has.
TEST_F(PageIndexTest, HitsComeFromThePageAsItIsNow)
{
    PageIndex index(diary.path(), indexPath());
    index.update();
    writeSlot(DayCount(2025, 12, 31), 14, QStringLiteral("Dentiste reporté"));
    EXPECT_EQ(found(index, "muller"), QStringList());
    EXPECT_EQ(found(index, "dentiste").first(),
              QStringLiteral("2025-12-31 13:30 [Dentiste] reporté"));
}

// Each reading of a page goes in under a row of its own; the rows left
// behind never show, and past a quarter of all rows the index is built
// afresh from the files.
TEST_F(PageIndexTest, ManySavesOfOnePageKeepOneAnswer)
{
    PageIndex index(diary.path(), indexPath());
    index.update();
    for (int save = 1; save <= 120; ++save) {
        writeSlot(DayCount(2024, 5, 16), 5, QStringLiteral("Version %1 du plan").arg(save));
        index.updatePage(DayCount(2024, 5, 16));
        while (index.updateSome(index.batchSize())) {
        }
    }
    EXPECT_EQ(found(index, "plan"), QStringList{"2024-05-16 09:00 Version 120 du [plan]"});
    EXPECT_EQ(found(index, "eleve").size(), 2);
}

// A build goes into a file of its own: until it is complete there is no
// index file, and an index closed leaves no log behind it.
TEST_F(PageIndexTest, TheIndexFileComesOnlyOnceCompleteAndClosesWithoutItsLog)
{
    {
        PageIndex index(diary.path(), indexPath());
        index.beginUpdate();
        ASSERT_TRUE(index.updateSome(2));
        EXPECT_FALSE(QFile::exists(indexPath()));
        while (index.updateSome(2)) {
        }
        EXPECT_TRUE(QFile::exists(indexPath()));
        writeSlot(DayCount(2024, 5, 16), 5, QStringLiteral("Piscine"));
        index.updatePage(DayCount(2024, 5, 16));
        EXPECT_EQ(found(index, "piscine").size(), 1);
    }
    EXPECT_EQ(QFileInfo(indexPath() + "-wal").size(), 0);
    QDir cacheFolder(cache.path());
    EXPECT_EQ(cacheFolder.entryList(QDir::Files), QStringList{QFileInfo(indexPath()).fileName()});
    PageIndex again(diary.path(), indexPath());
    again.beginUpdate();
    EXPECT_EQ(again.pagesToUpdate(), 0);
    EXPECT_EQ(found(again, "piscine").size(), 1);
}

// Stopped (the window closing) in the middle of a build, the index reads
// no page after the one under way, keeps the batches it wrote before, and
// does nothing afterwards.
using BuildStopTest = DiaryFixture;

TEST_F(BuildStopTest, AStopEndsABuildAtItsNextPageAndKeepsTheBatchesWritten)
{
    for (int day = 1; day <= 10; ++day)
        writeSlot(DayCount(2024, 1, day), 1, QStringLiteral("Marche"));
    std::stop_source stop;
    int reads = 0;
    PageReaders readers;
    readers.readSlots = [&](const QString& path) {
        if (++reads == 3)
            stop.request_stop();
        return ReadSlotFile(path);
    };
    {
        PageIndex index(diary.path(), indexPath(), readers, stop.get_token());
        index.beginUpdate();
        ASSERT_EQ(index.pagesToUpdate(), 10);
        EXPECT_TRUE(index.updateSome(2));
        EXPECT_FALSE(index.updateSome(1000));
        EXPECT_EQ(reads, 3);
        EXPECT_EQ(index.updatedPages(), 2);
        EXPECT_FALSE(index.updateSome(1000));
        index.updatePage(DayCount(2024, 1, 1));
        EXPECT_EQ(reads, 3);
        EXPECT_TRUE(index.find(QStringLiteral("marche"), 100).isEmpty());
    }
    PageIndex again(diary.path(), indexPath());
    again.beginUpdate();
    EXPECT_EQ(again.pagesToUpdate(), 8);
    again.update();
    EXPECT_EQ(found(again, QStringLiteral("marche")).size(), 10);
}

} // namespace
