// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChildProcess.h"
#include "runtime/Errors.h"
#include "runtime/TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

// Each test runs on a fresh fixture object, so it has a folder of its own and files of the same
// name in two tests never meet.
class TextFileReaderTest : public ::testing::Test
{
protected:
    // WriteOnly empties an existing file, so repeated calls with the default name replace
    // page.tx2. The local QFile closes on return, which puts the bytes on disk before a reader
    // opens the path.
    QString put(const QByteArray& bytes, const QString& name = QStringLiteral("page.tx2"))
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path;
    }

    // Asking atEnd before each read makes an empty file give an empty list, not one empty line.
    // The extra read after the loop checks that going past the end gives an empty string and does
    // not throw.
    static QStringList readAllLines(const QString& path)
    {
        TextFileReader reader(path);
        QStringList lines;
        while (!reader.atEnd())
            lines << reader.readLine();
        EXPECT_EQ(reader.readLine(), QString()) << "past the end";
        return lines;
    }

    // Removes itself and its files when the fixture is destroyed, so a test that takes away write
    // permission on it has to give it back.
    QTemporaryDir folder;
};

TEST_F(TextFileReaderTest, EveryKindOfLineEndEndsALine)
{
    struct Row {
        const char* name;
        QByteArray bytes;
        QStringList lines;
    };
    // "\r\n\n\r" splits into CR LF, LF and CR, hence three empty lines. In Windows-1252 the bytes
    // E9, 80 and 9C are é, € and œ.
    const Row rows[] = {
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"lone LF", "a\nb\n", {"a", "b"}},
        {"lone CR", "a\rb\r", {"a", "b"}},
        {"no final line end", "a\r\nb", {"a", "b"}},
        {"empty file", "", {}},
        {"empty lines", "\r\n\n\r", {"", "", ""}},
        {"CR CR LF is two line ends", "a\r\r\nb", {"a", "", "b"}},
        {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
        {"Windows-1252 text", "\xE9t\xE9 \x80\x9C\r\n", {QString::fromUtf8("été €œ")}},
        {"trailing blanks kept", "a  \r\n  ", {"a  ", "  "}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(readAllLines(put(row.bytes)), row.lines);
    }
}

// A CR at the very end of a read chunk and its LF at the start of the next
// are one line end. The lengths bracket every likely chunk size.
TEST_F(TextFileReaderTest, ALineEndSplitAcrossChunksIsOneLineEnd)
{
    // With 4095 letters the CR is byte 4096, the last of a 4096-byte chunk, and the LF opens the
    // next chunk. With 4096 letters the CR itself opens the next chunk.
    for (const qsizetype length : {4095, 4096, 8191, 16383, 32767, 65535, 65536, 131071}) {
        SCOPED_TRACE(length);
        const QByteArray longLine(length, 'x');
        EXPECT_EQ(readAllLines(put(longLine + "\r\nnext\r\n")), (QStringList{longLine, "next"}));
        // A lone CR followed by text: the look at the next byte must not swallow the "n".
        EXPECT_EQ(readAllLines(put(longLine + "\rnext")), (QStringList{longLine, "next"}));
        // A CR as the last byte of the file has no byte after it to look at, and must not add an
        // empty line.
        EXPECT_EQ(readAllLines(put(longLine + "\r")), QStringList{longLine});
    }
}

TEST_F(TextFileReaderTest, ReadLineWithALimitSkipsTheRestOfTheLine)
{
    // 20 MiB against a limit of 30 characters: the skipped part is far longer than the part
    // returned.
    const QByteArray huge(20 * 1024 * 1024, 'y');
    TextFileReader reader(put("abcdef\r\n" + huge + "\r\nxyz\r\n\r\nlast"));
    // The limit cuts the text returned, not the line consumed: "def" is dropped and the next call
    // starts on the huge line.
    EXPECT_EQ(reader.readLine(3), "abc");
    EXPECT_EQ(reader.readLine(30), QString(30, u'y'));
    EXPECT_EQ(reader.readLine(30), "xyz");
    // A limit of 0 still consumes one line, here the blank one, so that "last" is what remains.
    EXPECT_EQ(reader.readLine(0), "");
    EXPECT_FALSE(reader.atEnd());
    EXPECT_EQ(reader.readLine(30), "last");
    EXPECT_TRUE(reader.atEnd());
}

TEST_F(TextFileReaderTest, AVeryLongLineAndManyLinesAreReadWhole)
{
    const QByteArray huge(20 * 1024 * 1024, 'z');
    EXPECT_EQ(readAllLines(put(huge + "\r\n")), QStringList{QString(huge)});

    QByteArray many;
    for (int i = 0; i < 100000; ++i)
        many += QByteArray::number(i) + "\r\n";
    const QStringList lines = readAllLines(put(many));
    // Fatal on a mismatch, because front() and back() below need a list that is not empty.
    ASSERT_EQ(lines.size(), 100000);
    EXPECT_EQ(lines.front(), "0");
    EXPECT_EQ(lines.back(), "99999");
}

TEST_F(TextFileReaderTest, ReadRestKeepsTheLineEndsAsTheyAre)
{
    // The first line takes both its CR and its LF, so the rest starts at "b" with no stray LF. The
    // rest comes back as raw bytes, not as decoded lines.
    TextFileReader reader(put("first\r\nb\rc\n\r\n"));
    EXPECT_EQ(reader.readLine(), "first");
    EXPECT_EQ(reader.readRest(), QByteArray("b\rc\n\r\n"));
    EXPECT_TRUE(reader.atEnd());
}

TEST_F(TextFileReaderTest, OpenFailuresNameTheFileAndTheReason)
{
    struct Row {
        const char* name;
        QString path;
        const char* reason;
    };
    QDir(folder.path()).mkdir("20241.tx2");
    // Fatal if the link can't be made: its row would then meet a missing file and fail for the
    // wrong reason.
    ASSERT_TRUE(QFile::link("/dev/zero", folder.filePath("20242.tx2")));
    ASSERT_EQ(mkfifo(QFile::encodeName(folder.filePath("20243.tx2")).constData(), 0644), 0);
    const char* notPlain = "ce n'est pas un fichier ordinaire";
    const Row rows[] = {
        {"missing file", folder.filePath("2024136.tx2"), "aucun fichier ou dossier de ce nom"},
        {"a folder", folder.filePath("20241.tx2"), "c'est un dossier"},
        // Read, it would never end.
        {"a link to an endless device", folder.filePath("20242.tx2"), notPlain},
        // Opened, it would wait for a writer for ever.
        {"a named pipe", folder.filePath("20243.tx2"), notPlain},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            // The constructor itself must throw, so a caller learns of the failure before it reads
            // a line.
            TextFileReader reader(row.path);
            ADD_FAILURE() << "no error";
        } catch (const EInOutError& error) {
            // The message holds the bare file name, not the full path.
            EXPECT_EQ(error.message(),
                      QStringLiteral("Impossible de lire le fichier « %1 » : %2")
                          .arg(QFileInfo(row.path).fileName(), QString::fromUtf8(row.reason)));
        }
    }
}

TEST_F(TextFileReaderTest, AnUnreadableFileIsAnError)
{
    const QString path = put("secret\r\n", "2024136.tx2");
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0), 0);
    // Other users may pass through the folder, so the refusal comes from the mode of the file
    // itself.
    ASSERT_EQ(chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    // The outcome comes back as text: empty for the expected error, otherwise a description that
    // the comparison below prints.
    const std::string report = RunInChildProcess([&path]() -> std::string {
        try {
            TextFileReader reader(path);
            return "it went through";
        } catch (const EInOutError& error) {
            return error.message() ==
                           "Impossible de lire le fichier « 2024136.tx2 » : permission refusée"
                       ? std::string()
                       : "another message: " + error.message().toStdString();
        }
    });
    EXPECT_EQ(report, "");
}

TEST_F(TextFileReaderTest, FileExistsAndDelete)
{
    const QString path = put("x");
    QDir(folder.path()).mkdir("folder.tx2");
    EXPECT_TRUE(FileExists(path));
    // A folder of that name exists on disk but does not count as a file.
    EXPECT_FALSE(FileExists(folder.filePath("folder.tx2")));
    EXPECT_FALSE(FileExists(folder.filePath("none.tx2")));

    DeleteFileOrThrow(path);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_NO_THROW(DeleteFileOrThrow(path)) << "a missing file is already deleted";

    try {
        DeleteFileOrThrow(folder.filePath("folder.tx2"));
        ADD_FAILURE() << "a folder is not deleted";
    } catch (const EInOutError& error) {
        // Only the start of the message is compared; the reason after the colon is left open.
        EXPECT_TRUE(
            error.message().startsWith("Impossible de supprimer le fichier « folder.tx2 » : "))
            << error.message().toStdString();
    }
}

TEST_F(TextFileReaderTest, AFileThatCannotBeDeletedIsAnError)
{
    const QString path = put("x", "20241.tx1");
    // Deleting a file takes write permission on its folder, not on the file. The file has to be
    // written before this, since the folder then accepts no new one.
    ASSERT_EQ(chmod(QFile::encodeName(folder.path()).constData(), 0555), 0);
    const std::string report = RunInChildProcess([&path]() -> std::string {
        try {
            DeleteFileOrThrow(path);
            return "it went through";
        } catch (const EInOutError& error) {
            return error.message() ==
                           "Impossible de supprimer le fichier « 20241.tx1 » : permission refusée"
                       ? std::string()
                       : "another message: " + error.message().toStdString();
        }
    });
    // Restored before the checks, so that the temporary folder can be removed with its content.
    chmod(QFile::encodeName(folder.path()).constData(), 0700);
    EXPECT_EQ(report, "");
    EXPECT_TRUE(QFile::exists(path));
}

// The stamp of a read covers every byte of the file, also those after the
// lines that were read, so that a change there is seen too.
TEST_F(TextFileReaderTest, TheStampOfAReadCoversTheWholeFile)
{
    const QString path = put("first\r\nsecond\r\nthird\r\n");
    TextFileReader reader(path);
    EXPECT_EQ(reader.readLine(), "first");
    // Taken after one line of three, yet it must equal the stamp of the complete file.
    const FileStamp stamp = reader.finish();
    EXPECT_EQ(stamp, StampOf(path));
    // 7 + 8 + 7 bytes, line ends included.
    EXPECT_EQ(stamp.size, 22);
    // One letter of the last line changes and the size stays 22, so the size alone would not show
    // the difference.
    put("first\r\nsecond\r\nthirD\r\n");
    EXPECT_FALSE(SameContent(stamp, StampOf(path)));
    // An absent file gives a default stamp, not an error.
    EXPECT_EQ(StampOf(folder.filePath("absent.tx2")), FileStamp{});
}

} // namespace

namespace
{

TEST_F(TextFileReaderTest, AWholeFileIsReadUpToItsLimitAndOnlyFromAPlainFile)
{
    const DiaryFolder here = DiaryFolder::open(folder.path());
    const QByteArray bytes(100'000, 'x'); // more than one chunk
    put(bytes, QStringLiteral("a.ics"));
    // The limit is inclusive: a file of exactly that size is read, and one byte less in the limit
    // gives TooLarge.
    const WholeFileRead read = ReadWholeFile(here, QStringLiteral("a.ics"), bytes.size());
    ASSERT_EQ(read.result, WholeFileRead::Result::Read);
    EXPECT_EQ(read.bytes, bytes);
    EXPECT_EQ(read.stamp, StampOf(folder.filePath(QStringLiteral("a.ics"))));
    EXPECT_EQ(ReadWholeFile(here, QStringLiteral("a.ics"), bytes.size() - 1).result,
              WholeFileRead::Result::TooLarge);
    EXPECT_EQ(ReadWholeFile(here, QStringLiteral("none.ics"), 10).result,
              WholeFileRead::Result::Missing);
    // A link that leads nowhere counts as Missing, like a name that is not there at all.
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("gone")),
                            folder.filePath(QStringLiteral("dangling.ics"))));
    EXPECT_EQ(ReadWholeFile(here, QStringLiteral("dangling.ics"), 10).result,
              WholeFileRead::Result::Missing);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), folder.filePath(QStringLiteral("z.ics"))));
    EXPECT_EQ(ReadWholeFile(here, QStringLiteral("z.ics"), 10).result,
              WholeFileRead::Result::NotPlainFile);
    ASSERT_EQ(
        ::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("p.ics"))).constData(), 0600), 0);
    EXPECT_EQ(ReadWholeFile(here, QStringLiteral("p.ics"), 10).result,
              WholeFileRead::Result::NotPlainFile);
    // A folder gets the same result as a device or a pipe here, while TextFileReader gives it a
    // reason of its own.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("d.ics")));
    EXPECT_EQ(ReadWholeFile(here, QStringLiteral("d.ics"), 10).result,
              WholeFileRead::Result::NotPlainFile);
}

} // namespace
