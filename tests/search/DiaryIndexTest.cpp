// SPDX-License-Identifier: GPL-3.0-or-later
// The index on its own thread: requests in the order they were made.
#include "DiaryFixture.h"
#include "QtPrinters.h"

#include "search/DiaryIndex.h"
#include "storage/FolderScan.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <stdexcept>

namespace
{

class DiaryIndexTest : public DiaryFixture
{
protected:
    // The hits of the last answer, once the index has answered.
    static QList<SearchHit> answer(DiaryIndex& index, const QString& words)
    {
        QSignalSpy spy(&index, &DiaryIndex::found);
        index.find(words);
        if (!spy.wait(30000))
            ADD_FAILURE() << "no answer for " << words.toStdString();
        return spy.isEmpty() ? QList<SearchHit>() : spy.last().at(1).value<QList<SearchHit>>();
    }
};

TEST_F(DiaryIndexTest, ABuildReportsItsProgressThenAPageSavedIsFoundAtOnce)
{
    for (int day = 1; day <= 450; ++day)
        writeSlot(DayCount(2023, 1, 1) + std::chrono::days{day}, 1, QStringLiteral("Marche"));
    DiaryIndex index(diary.path(), indexPath());
    QSignalSpy progress(&index, &DiaryIndex::progress);
    index.refresh();
    while (progress.isEmpty() || progress.last().at(0) != progress.last().at(1))
        ASSERT_TRUE(progress.wait(30000));
    EXPECT_EQ(progress.first(), (QList<QVariant>{0, 450}));
    EXPECT_GT(progress.size(), 2);
    EXPECT_EQ(progress.last(), (QList<QVariant>{450, 450}));
    EXPECT_EQ(answer(index, QStringLiteral("marche")).size(), DiaryIndex::MaxDays);

    // No look at the folder in between: the save alone tells the index.
    writeSlot(DayCount(2024, 5, 15), 3, QStringLiteral("Élève en retard"));
    index.pageSaved(DayCount(2024, 5, 15));
    const QList<SearchHit> hits = answer(index, QStringLiteral("eleve"));
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].day, DayCount(2024, 5, 15));
    EXPECT_EQ(hits[0].slot, 3);
}

// A folder without pages opens no index at its reading: a page saved or a
// query opens it, after that reading, which still counts (an index of pages
// since gone drops them).
TEST_F(DiaryIndexTest, AFolderWithoutPagesOpensTheIndexOnlyWhenAsked)
{
    writeSlot(DayCount(2023, 1, 2), 1, QStringLiteral("Dentiste"));
    {
        DiaryIndex index(diary.path(), indexPath());
        index.folderRead(ScanFolder(diary.path()).pageFiles);
        EXPECT_EQ(answer(index, QStringLiteral("dentiste")).size(), 1);
    }
    removePage(DayCount(2023, 1, 2));
    const QStringList before = QDir(cache.path()).entryList(QDir::Files);
    {
        DiaryIndex index(diary.path(), indexPath());
        index.folderRead(ScanFolder(diary.path()).pageFiles);
        QTest::qWait(200);
        EXPECT_EQ(QDir(cache.path()).entryList(QDir::Files), before);
        EXPECT_TRUE(answer(index, QStringLiteral("dentiste")).isEmpty());
    }
    DiaryIndex index(diary.path(), indexPath());
    index.folderRead({});
    writeSlot(DayCount(2024, 5, 15), 3, QStringLiteral("Élève en retard"));
    index.pageSaved(DayCount(2024, 5, 15));
    EXPECT_EQ(answer(index, QStringLiteral("eleve")).size(), 1);
}

TEST_F(DiaryIndexTest, OnlyTheLatestOfQueriesMadeInARowIsAnswered)
{
    writeSlot(DayCount(2024, 5, 15), 3, QStringLiteral("Élève en retard"));
    DiaryIndex index(diary.path(), indexPath());
    index.refresh();
    QSignalSpy spy(&index, &DiaryIndex::found);
    index.find(QStringLiteral("e"));
    index.find(QStringLiteral("el"));
    index.find(QStringLiteral("ele"));
    ASSERT_TRUE(spy.wait(30000));
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.first().at(0).toString(), QStringLiteral("ele"));
    // Nothing else comes.
    EXPECT_FALSE(spy.wait(200));
}

// The folder's watch reads the folder and hands the index the page files it
// found: the index compares them with what it read, and reads again only
// the pages whose files changed.
TEST_F(DiaryIndexTest, AReadingOfTheFolderHandedToItIsWhatItCompares)
{
    writeSlot(DayCount(2024, 5, 14), 1, QStringLiteral("Marche"));
    writeSlot(DayCount(2024, 5, 15), 1, QStringLiteral("Piscine"));
    DiaryIndex index(diary.path(), indexPath());
    QSignalSpy progress(&index, &DiaryIndex::progress);
    const auto handReading = [&] {
        progress.clear();
        index.folderRead(ScanFolder(diary.path()).pageFiles);
        while (progress.isEmpty() || progress.last().at(0) != progress.last().at(1))
            ASSERT_TRUE(progress.wait(30000));
    };
    handReading();
    EXPECT_EQ(progress.last(), (QList<QVariant>{2, 2}));
    EXPECT_EQ(answer(index, QStringLiteral("piscine")).size(), 1);

    writeSlot(DayCount(2024, 5, 15), 1, QStringLiteral("Natation"));
    removePage(DayCount(2024, 5, 14));
    handReading();
    EXPECT_EQ(progress.last(), (QList<QVariant>{2, 2}));
    EXPECT_EQ(answer(index, QStringLiteral("natation")).size(), 1);
    EXPECT_TRUE(answer(index, QStringLiteral("marche")).isEmpty());
    handReading();
    EXPECT_EQ(progress.last(), (QList<QVariant>{0, 0}));
}

// An error of no type the index knows, thrown while it reads a page, does
// not end the program: the update stops there, the next requests are
// answered, and the next look at the folder reads the page.
TEST_F(DiaryIndexTest, AnUnexpectedErrorInARequestLeavesTheIndexWorking)
{
    writeSlot(DayCount(2024, 5, 14), 1, QStringLiteral("Marche"));
    writeSlot(DayCount(2024, 5, 15), 1, QStringLiteral("Marche"));
    auto failures = std::make_shared<std::atomic<int>>(2);
    PageReaders readers;
    readers.readSlots = [failures](const QString& path) {
        if (failures->fetch_sub(1) > 0)
            throw std::runtime_error("lecture impossible");
        return ReadSlotFile(path);
    };
    DiaryIndex index(diary.path(), indexPath(), readers);
    index.refresh();
    EXPECT_TRUE(answer(index, QStringLiteral("marche")).isEmpty());
    // Thrown in a request of its own too.
    index.pageSaved(DayCount(2024, 5, 15));
    EXPECT_TRUE(answer(index, QStringLiteral("marche")).isEmpty());

    index.refresh();
    EXPECT_EQ(answer(index, QStringLiteral("marche")).size(), 2);
}

} // namespace
