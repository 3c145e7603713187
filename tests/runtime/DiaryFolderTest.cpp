// SPDX-License-Identifier: GPL-3.0-or-later
// The diary's folder as a value: its files are found under its descriptor
// wherever the process stands, and a folder put back under its path is
// another folder until it is looked up again.
#include "runtime/DiaryFolder.h"
#include "runtime/AtomicFileWriter.h"
#include "runtime/Errors.h"
#include "runtime/TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// A file that cannot be opened reads as "(absent)", so a missing file and an empty one give
// different results in a comparison.
QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(absent)");
}

// The constructor, the write and the commit may each throw, and nothing is caught here: a test
// expecting EInOutError passes whichever step refuses.
void Write(const DiaryFolder& folder, const QString& name, const QString& text)
{
    AtomicFileWriter writer(folder, name);
    writer.write(text);
    writer.commit();
}

class DiaryFolderTest : public ::testing::Test
{
protected:
    DiaryFolderTest() : previous(QDir::currentPath())
    {
        EXPECT_TRUE(QDir(parent.path()).mkdir("Quotidor"));
        EXPECT_TRUE(QDir(parent.path()).mkdir("ailleurs"));
        // The process stands elsewhere: nothing may land there.
        QDir::setCurrent(elsewhere);
    }
    // This body runs before the members are destroyed, so the process has left the temporary tree
    // by the time parent removes it.
    ~DiaryFolderTest() override { QDir::setCurrent(previous); }

    QString previous;
    // Must stay declared before path and elsewhere: members are initialised in declaration order,
    // and both are built from it.
    QTemporaryDir parent;
    QString path = parent.filePath("Quotidor");
    QString elsewhere = parent.filePath("ailleurs");
};

TEST_F(DiaryFolderTest, NamesAreOpenedInTheFolderWhateverTheWorkingDirectory)
{
    const DiaryFolder folder = DiaryFolder::open(path);
    EXPECT_EQ(folder.path(), QDir::cleanPath(path));

    Write(folder, "2024136.tx2", "Dentiste");
    EXPECT_EQ(Contents(path + "/2024136.tx2"), "Dentiste");
    EXPECT_TRUE(FileExists(folder, "2024136.tx2"));
    // The same name through a default-constructed value is not found: the process stands in
    // "ailleurs", which holds no such file.
    EXPECT_FALSE(FileExists(DiaryFolder(), "2024136.tx2"));
    TextFileReader reader(folder, "2024136.tx2");
    EXPECT_EQ(reader.readLine(), "Dentiste");

    DeleteFileOrThrow(folder, "2024136.tx2");
    EXPECT_FALSE(QFile::exists(path + "/2024136.tx2"));
    // Hidden entries are listed too, so a leftover whose name starts with a dot would also fail
    // the test.
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
}

TEST_F(DiaryFolderTest, AFolderPutBackIsWrittenIntoOnlyOnceLookedUpAgain)
{
    const DiaryFolder folder = DiaryFolder::open(path);
    Write(folder, "2024136.tx2", "avant");
    // Moved away rather than removed: the old folder lives on beside the new
    // one, and a save through the old value must reach neither.
    const QString moved = parent.filePath("Quotidor.old");
    ASSERT_TRUE(QDir().rename(path, moved));
    ASSERT_TRUE(QDir(parent.path()).mkdir("Quotidor"));
    // The path exists again but leads to another directory, so finding a folder there is not
    // enough to be still named.
    EXPECT_FALSE(folder.stillNamed());

    // Both cases are refused: 2024136.tx2 already exists in the moved folder, while 2024137.tx2
    // exists in neither.
    EXPECT_THROW(Write(folder, "2024136.tx2", "après"), EInOutError);
    EXPECT_THROW(Write(folder, "2024137.tx2", "apres"), EInOutError);
    EXPECT_THROW(DeleteFileOrThrow(folder, "2024136.tx2"), EInOutError);
    EXPECT_EQ(QDir(moved).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"2024136.tx2"}));
    EXPECT_EQ(Contents(moved + "/2024136.tx2"), "avant");
    EXPECT_EQ(QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());

    // The lookup gives a new value and leaves the const one as it was. Repeated with the folder
    // unchanged, it gives an equal value.
    const DiaryFolder again = folder.lookedUpAgain();
    EXPECT_FALSE(again == folder);
    EXPECT_TRUE(again.stillNamed());
    EXPECT_TRUE(again.lookedUpAgain() == again);
    Write(again, "2024136.tx2", "apres");
    EXPECT_EQ(Contents(path + "/2024136.tx2"), "apres");
    EXPECT_EQ(Contents(moved + "/2024136.tx2"), "avant");
}

TEST_F(DiaryFolderTest, NoFolderAtThePathKeepsTheOldValue)
{
    const DiaryFolder folder = DiaryFolder::open(path);
    ASSERT_TRUE(QDir(path).removeRecursively());
    // With nothing at the path, the lookup hands back an equal value instead of throwing; the
    // refusal comes only when something is written.
    EXPECT_TRUE(folder.lookedUpAgain() == folder);
    EXPECT_THROW(Write(folder, "2024136.tx2", "x"), EInOutError);
    // A plain file now takes the folder's name: something exists at the path, but it is no folder,
    // so the old value is kept again.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(folder.lookedUpAgain() == folder);
    EXPECT_THROW(Write(folder, "2024136.tx2", "x"), EInOutError);
}

} // namespace
