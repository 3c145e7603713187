// SPDX-License-Identifier: GPL-3.0-or-later
// The program's folder removed, replaced or put back while it runs: once a
// folder of its name is back, the files go there, not into the removed one.
#include "runtime/WorkingFolder.h"
#include "runtime/Errors.h"
#include "runtime/TextFile.h"

#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Runs each test with the process's working directory set to a folder that the test may delete,
// replace or forget. The constructor makes the folder, enters it and has it remembered; save then
// writes by relative name, as stored reads by full path, so a file that went elsewhere shows as
// absent. The working directory belongs to the whole process, so the destructor puts the previous
// one back.
class WorkingFolderTest : public ::testing::Test
{
protected:
    WorkingFolderTest() : previous(QDir::currentPath())
    {
        EXPECT_TRUE(QDir(parent.path()).mkdir("Quotidor"));
        EXPECT_TRUE(QDir::setCurrent(folder));
        RememberWorkingFolder();
    }
    ~WorkingFolderTest() override
    {
        ForgetWorkingFolder();
        // Leaves the folder before the members are destroyed, when QTemporaryDir deletes it.
        QDir::setCurrent(previous);
    }

    static void save(const QByteArray& text)
    {
        AtomicTextWriter writer("2024136.tx1");
        // Each byte becomes one character, so the accented text matches in stored only if the
        // writer gives one byte back for each.
        writer.write(QString::fromLatin1(text));
        writer.commit();
    }

    QByteArray stored() const
    {
        QFile file(folder + "/2024136.tx1");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(absent)");
    }

    // Must stay above folder, whose initial value is made from it.
    QTemporaryDir parent;
    QString folder = parent.filePath("Quotidor");
    QString previous;
};

TEST_F(WorkingFolderTest, AFolderPutBackUnderItsNameTakesTheFilesAgain)
{
    save("avant");
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_THROW(save("pendant"), EInOutError);
    EXPECT_THROW(TextFileReader("2024136.tx1"), EFileNotFound);

    ASSERT_TRUE(QDir(parent.path()).mkdir("Quotidor"));
    save("après");
    EXPECT_EQ(stored(), "après");
    // The save itself moved the process into the new folder, as the test never calls setCurrent.
    EXPECT_EQ(QDir::currentPath(), folder);
}

TEST_F(WorkingFolderTest, AFileInThePlaceOfTheFolderIsNeverWrittenInto)
{
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile file(folder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("un fichier");
    file.close();

    EXPECT_THROW(save("pendant"), EInOutError);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "un fichier");
    // Nothing else may appear in the parent either, such as a temporary file left by the failed
    // save.
    EXPECT_EQ(QDir(parent.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"Quotidor"});
}

TEST_F(WorkingFolderTest, WithoutARememberedFolderTheWorkingDirectoryStays)
{
    ForgetWorkingFolder();
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    save("ici");
    EXPECT_EQ(QDir::currentPath(), elsewhere.path());
    EXPECT_EQ(stored(), "(absent)");
}

} // namespace
