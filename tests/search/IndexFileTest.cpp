// SPDX-License-Identifier: GPL-3.0-or-later
// Where the index is kept, and what becomes of one that cannot be used.
#include "DiaryFixture.h"
#include "QtPrinters.h"

#include "search/IndexLocation.h"
#include "search/PageIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <sqlite3.h>

namespace
{

// Checks where the index file is put, when it is kept in memory instead, and how it recovers from
// damage. SetUp writes one slot and one memo, on two days, so that a query for each shows whether
// both kinds of page were read. buildIndex leaves a finished index on disk, which overwriteIndex
// and runOnIndex then spoil from outside before a new PageIndex opens it.
class IndexFileTest : public DiaryFixture
{
protected:
    void SetUp() override
    {
        writeSlot(DayCount(2024, 5, 15), 3, QStringLiteral("Élève en retard"));
        writeMemo(DayCount(2024, 5, 14), QStringLiteral("Courses"));
    }

    void buildIndex() const
    {
        // The index is local, so it is closed on return and the helpers below can change its file
        // with no connection of this test open on it.
        PageIndex index(diary.path(), indexPath());
        index.update();
        // An index that had fallen back to memory would have another path, and spoiling the file
        // would then test nothing.
        ASSERT_EQ(index.indexPath(), indexPath());
    }

    void overwriteIndex(qint64 offset, const QByteArray& bytes) const
    {
        QFile file(indexPath());
        // ReadWrite keeps the rest of the file, where WriteOnly alone would empty it.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(offset));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    void runOnIndex(const char* sql) const
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(indexPath()).constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
};

TEST_F(IndexFileTest, KeptInTheCacheUnderTheFoldersRealPathNeverInTheFolder)
{
    const QStringList pageFiles = diaryEntries();
    buildIndex();
    EXPECT_EQ(diaryEntries(), pageFiles);
    EXPECT_TRUE(QFile::exists(indexPath()));
    // The expected folder is canonical because the temporary folder may itself be reached through
    // a link.
    EXPECT_EQ(QFileInfo(indexPath()).absolutePath(), QFileInfo(cache.path()).canonicalFilePath());

    // The same folder through a link has the same index; another folder its own.
    QTemporaryDir elsewhere;
    const QString link = QDir(elsewhere.path()).filePath("lien");
    ASSERT_TRUE(QFile::link(diary.path(), link));
    EXPECT_EQ(IndexFilePath(link, cache.path()), indexPath());
    EXPECT_NE(IndexFilePath(elsewhere.path(), cache.path()), indexPath());
}

TEST_F(IndexFileTest, ACacheInsideTheFolderIsKeptInMemory)
{
    const QStringList pageFiles = diaryEntries();
    struct Row {
        const char* name;
        QString cacheFolder;
    };
    const QString linkToDiary = QDir(cache.path()).filePath("lien");
    // The link lies outside the diary and leads into it, so comparing the paths as written would
    // not show that the cache is inside.
    ASSERT_TRUE(QFile::link(diary.path(), linkToDiary));
    const Row rows[] = {
        {"the folder itself", diary.path()},
        {"a folder to be made in it", QDir(diary.path()).filePath(".cache/quotidor")},
        {"through a link to it", QDir(linkToDiary).filePath(".cache/quotidor")},
        {"a relative path, from the folder the program runs in", QStringLiteral("quotidor")},
    };
    const QString previous = QDir::currentPath();
    // The last row is a relative path, which falls inside the diary only while the process runs
    // there.
    QDir::setCurrent(diary.path());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = IndexFilePath(diary.path(), row.cacheFolder);
        EXPECT_EQ(path, QString());
        PageIndex index(diary.path(), path);
        index.update();
        EXPECT_EQ(found(index, "eleve"), QStringList{"2024-05-15 08:00 [Élève] en retard"});
        // Compared after the update and the query, so a file made by either of them would show,
        // hidden ones included.
        EXPECT_EQ(diaryEntries(), pageFiles);
    }
    QDir::setCurrent(previous);
}

TEST_F(IndexFileTest, ACacheThatCannotBeWrittenGivesOneInMemory)
{
    // A file where the cache folder should be: nothing can be made there,
    // even by root.
    const QString blocked = QDir(cache.path()).filePath("fichier");
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    PageIndex index(diary.path(), IndexFilePath(diary.path(), QDir(blocked).filePath("quotidor")));
    // The diary's own folder is not the obstacle here: the index finds out that its file cannot be
    // made, then reports no path and still answers from memory.
    EXPECT_EQ(index.indexPath(), QString());
    index.update();
    EXPECT_EQ(found(index, "courses"), QStringList{"2024-05-14 notes 0 [Courses]"});
}

TEST_F(IndexFileTest, AnIndexThatCannotBeUsedIsRebuiltFromTheFiles)
{
    struct Row {
        const char* name;
        std::function<void()> spoil;
    };
    // The rows reach different layers: the bytes of the file, the version and folder recorded in
    // it, and the tables of the text search. Some leave a valid database that only its content
    // gives away.
    const Row rows[] = {
        {"not a database", [&] { overwriteIndex(0, QByteArray(8192, 'x')); }},
        {"pages overwritten in the middle",
         [&] { overwriteIndex(QFileInfo(indexPath()).size() / 2, QByteArray(16384, '\xff')); }},
        {"another version", [&] { runOnIndex("PRAGMA user_version = 999"); }},
        {"of another folder", [&] { runOnIndex("UPDATE diary SET folder = '/ailleurs'"); }},
        {"the text table gone", [&] { runOnIndex("DROP TABLE page_text"); }},
        {"the text index damaged", [&] { runOnIndex("DELETE FROM page_text_data"); }},
        {"emptied to nothing", [&] { ASSERT_TRUE(QFile::resize(indexPath(), 0)); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Runs for each row, so it also has to cope with the file the row before left behind.
        buildIndex();
        row.spoil();
        // An update or a query of a damaged index starts it afresh, and the
        // update that follows reads every page again.
        PageIndex index(diary.path(), indexPath());
        index.update();
        // Damage to the text search may show only in a query, because an update with no changed
        // page has little reason to touch it. The second update then refills what this query
        // started afresh.
        index.find(QStringLiteral("eleve"), 10);
        index.update();
        // The rebuilt index must be back in its file, not in memory.
        EXPECT_EQ(index.indexPath(), indexPath());
        EXPECT_EQ(found(index, "eleve"), QStringList{"2024-05-15 08:00 [Élève] en retard"});
        EXPECT_EQ(found(index, "courses"), QStringList{"2024-05-14 notes 0 [Courses]"});
        // Nothing left to update shows that the rebuilt index also recorded the page files it
        // read; otherwise each start would read them again.
        index.beginUpdate();
        EXPECT_EQ(index.pagesToUpdate(), 0);
    }
}

} // namespace
