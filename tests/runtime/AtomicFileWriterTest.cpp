// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/AtomicFileWriter.h"
#include "ChildProcess.h"
#include "ScratchFolder.h"
#include "runtime/Errors.h"
#include "runtime/TextFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace
{

// The last line holds the lone byte E9, é in Windows-1252, which is not valid UTF-8. The tests
// therefore compare raw bytes, so that an old page that was decoded and encoded again would not
// pass for an untouched one.
const QByteArray oldPage = "old page\r\n\xE9t\xE9\r\n";

// Each test starts in a temporary folder of its own that holds one file, the target with oldPage
// in it. A test of a failed write then has two things to check: the target's bytes are still
// oldPage, and the folder lists nothing else.
class AtomicFileWriterTest : public ::testing::Test
{
protected:
    AtomicFileWriterTest()
    {
        // The QFile is closed at the end of the constructor, so the bytes are on disk before a
        // test body opens the target. The checks are EXPECT, as a fatal ASSERT cannot be used in a
        // constructor.
        QFile file(target);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(oldPage);
    }

    QByteArray bytesOf(const QString& path) const
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // Nothing but the target: no temporary file left behind.
    QStringList folderContents() const
    {
        // A temporary file's name begins with a dot, so without the Hidden flag a leftover would
        // go unseen and these checks would pass for nothing.
        return QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // The folder must stay declared before the target: members are initialised in this order, and
    // the target's path is made from the folder's.
    QTemporaryDir folder;
    QString target = folder.filePath("2024136.tx2");
};

TEST_F(AtomicFileWriterTest, CommitReplacesTheFileWithWindows1252AndCrLf)
{
    {
        AtomicFileWriter writer(target);
        writer.write(QString::fromUtf8("été €"));
        writer.writeLineEnd();
        writer.writeLineEnd();
        writer.write("fin");
        writer.commit();
    }
    // é becomes E9 and the euro sign 80, a byte that Latin-1 does not give to it, so this tells
    // the two encodings apart. The two line ends in a row give an empty line, and none is added
    // after the last text.
    EXPECT_EQ(bytesOf(target), QByteArray("\xE9t\xE9 \x80\r\n\r\nfin"));
    EXPECT_EQ(folderContents(), QStringList{"2024136.tx2"});
}

TEST_F(AtomicFileWriterTest, ANewFileIsCreatedReadableLikeAnyOther)
{
    const QString fresh = folder.filePath("20241.tx1");
    // The mode of a new file depends on the process's umask, so it is fixed here: 0666 without the
    // bits of 022 is 0644. A file left with a private mode such as 0600 would fail. The old mask
    // is put back before the checks, since a fatal one would leave the test with the mask changed
    // for those that follow.
    const mode_t mask = umask(022);
    {
        AtomicFileWriter writer(fresh);
        writer.write("x");
        writer.commit();
    }
    umask(mask);
    EXPECT_EQ(bytesOf(fresh), "x");
    struct stat info {
    };
    ASSERT_EQ(stat(QFile::encodeName(fresh).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(AtomicFileWriterTest, WithoutCommitNothingChanges)
{
    {
        // The writer goes out of scope with text written and no commit(), which has to drop the
        // text and its temporary file. The checks come after the closing brace because the
        // destructor does that work.
        AtomicFileWriter writer(target);
        writer.write("new text");
    }
    EXPECT_EQ(bytesOf(target), oldPage);
    EXPECT_EQ(folderContents(), QStringList{"2024136.tx2"});
}

TEST_F(AtomicFileWriterTest, AnUnencodableCharacterLeavesTheOldFile)
{
    {
        AtomicFileWriter writer(target);
        writer.write("before");
        try {
            // U+2603 has no byte in Windows-1252, and the error must come from write() itself, not
            // from a later commit. The writer outlives the exception here, so the end of the block
            // also shows that the earlier "before" is thrown away with it.
            writer.write(QString::fromUtf8("snow \u2603"));
            ADD_FAILURE() << "no error";
        } catch (const EInOutError& error) {
            // The message names the file without its folder, and the check below wants the code
            // point that could not be written.
            EXPECT_TRUE(error.message().startsWith(
                QString::fromUtf8("Impossible d'écrire le fichier « 2024136.tx2 » : ")))
                << error.message().toStdString();
            EXPECT_TRUE(error.message().contains("U+2603"));
        }
    }
    EXPECT_EQ(bytesOf(target), oldPage);
    EXPECT_EQ(folderContents(), QStringList{"2024136.tx2"});
}

// A file size limit makes writes fall short, as a full disk does; Qt alone
// would commit the truncated file.
TEST_F(AtomicFileWriterTest, AShortWriteLeavesTheOldFileAndReportsIt)
{
    // Each of the 10000 letters takes one byte. A limit of 0 refuses the very first one, while
    // 5000 lets half of them in and so leaves a truncated temporary file that must not become the
    // page.
    for (const rlim_t limit : {rlim_t{0}, rlim_t{5000}}) {
        SCOPED_TRACE(limit);
        // The limit and the ignored signal hold for a whole process, and a lowered hard limit
        // cannot be raised again without privilege, so they are set in a child. A check that
        // failed there would not reach this process's test result: the child returns a text
        // instead, empty when all went well.
        const std::string report = RunInChildProcess(
            [this, limit]() -> std::string {
                // By default SIGXFSZ kills a process that writes past its limit. Once ignored, the
                // write fails with an error code, which is what the writer has to report.
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit cap{limit, limit};
                if (setrlimit(RLIMIT_FSIZE, &cap) != 0)
                    return "cannot set the child up";
                AtomicFileWriter writer(target);
                writer.write(QString(10000, u'a'));
                // write() stands outside the try block: the error is expected from commit(), the
                // last moment at which the old file can still be kept.
                try {
                    writer.commit();
                    return "it went through";
                } catch (const EInOutError& error) {
                    // The reason apart too, for a caller that names the file its own way.
                    return error.message() ==
                                       QString::fromUtf8("Impossible d'écrire le fichier "
                                                         "« 2024136.tx2 » : fichier trop grand") &&
                                   error.reason() == QStringLiteral("fichier trop grand")
                               ? std::string()
                               : "another message: " + error.message().toStdString();
                }
            },
            ChildUser::Same);
        EXPECT_EQ(report, "");
        EXPECT_EQ(bytesOf(target), oldPage);
        EXPECT_EQ(folderContents(), QStringList{"2024136.tx2"});
    }
}

// Write permission is checked as a user, as root would be let through.
TEST_F(AtomicFileWriterTest, AFileOrFolderThatCannotBeWrittenLeavesTheOldFile)
{
    struct Row {
        const char* name;
        mode_t fileMode, folderMode;
    };
    // Renaming over a file needs write permission on the folder, not on the file, so in the first
    // row the system alone would let the replace through: the writer has to respect the file's own
    // mode. In the second row the folder refuses new names, so no temporary file can be made
    // there. The other mode of each row is open to everyone, so that it is not what stops the
    // child.
    const Row rows[] = {
        {"read-only file", 0444, 0777},
        {"read-only folder", 0666, 0555},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(chmod(QFile::encodeName(target).constData(), row.fileMode), 0);
        ASSERT_EQ(chmod(QFile::encodeName(folder.path()).constData(), row.folderMode), 0);
        // Creating the writer is inside the try as well, since the refusal may come there or as
        // late as commit(); the test asks only for the message.
        const std::string report = RunInChildProcess([this]() -> std::string {
            try {
                AtomicFileWriter writer(target);
                writer.write("new");
                writer.commit();
                return "it went through";
            } catch (const EInOutError& error) {
                return error.message() == QString::fromUtf8("Impossible d'écrire le fichier "
                                                            "« 2024136.tx2 » : permission refusée")
                           ? std::string()
                           : "another message: " + error.message().toStdString();
            }
        });
        // The folder gets its write permission back before any check, or the 0555 of the second
        // row would keep QTemporaryDir from deleting what is in it.
        chmod(QFile::encodeName(folder.path()).constData(), 0700);
        EXPECT_EQ(report, "");
        EXPECT_EQ(bytesOf(target), oldPage);
        EXPECT_EQ(folderContents(), QStringList{"2024136.tx2"});
    }
}

// While a write is under way its bytes are in a temporary file that Syncthing
// leaves out of a sync and that the leftover cleaner knows; without commit()
// it goes, with commit() it becomes the target.
TEST_F(AtomicFileWriterTest, TheTemporaryFileHasANameSyncthingIgnores)
{
    {
        AtomicFileWriter writer(target);
        writer.write("new");
        // The listing is taken while the writer is alive and not yet committed. The fatal check on
        // its size comes first because the next line reads both entries; it takes the one that is
        // not the target, whatever the order of the list.
        const QStringList during = folderContents();
        ASSERT_EQ(during.size(), 2) << during.join(' ').toStdString();
        const QString temporary = during[0] == "2024136.tx2" ? during[1] : during[0];
        EXPECT_TRUE(temporary.startsWith(".syncthing.2024136.tx2.quotidor-"))
            << temporary.toStdString();
        EXPECT_TRUE(temporary.endsWith(".tmp")) << temporary.toStdString();
        EXPECT_TRUE(IsLeftoverTemporary(temporary));
        writer.commit();
    }
    EXPECT_EQ(bytesOf(target), "new");
    EXPECT_EQ(folderContents(), QStringList{"2024136.tx2"});
}

TEST_F(AtomicFileWriterTest, OnlyTheProgramsOwnLeftoversAreCleared)
{
    const QStringList ours = {TemporaryNameFor("2024136.tx2"), TemporaryNameFor("quotidor.ini"),
                              ".syncthing.2024136.tx1.quotidor-a1B2c3.tmp"};
    const QStringList others = {
        "2024136.tx2",
        ".syncthing.2024136.tx2.tmp",              // Syncthing's own, mid-pull
        ".syncthing.2024136.tx2.quotidor-abc.tmp", // not the program's pattern
        "2024136.tx2.quotidor-a1B2c3",             // not a temporary name
        "2024136.sync-conflict-20241225-101500-quotidor.tx2",
    };
    for (const QString& name : ours + others) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        // The files are dated eleven minutes back, because a fresh temporary is taken for a save
        // under way and kept. With the age out of the way, the name alone decides: of the eight
        // files the three in the first list go and the five others stay.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-11 * 60),
                                     QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(RemoveLeftoverTemporaries(folder.path()), ours.size());
    QStringList expected = others;
    expected.sort();
    // Both lists are sorted the same way, as QDir's order by name need not be that of
    // QStringList::sort().
    QStringList left = folderContents();
    left.sort();
    EXPECT_EQ(left, expected);
}

// What commit() reports is what a later look at the file finds, and a
// rewrite with the same bytes is no change of content.
TEST_F(AtomicFileWriterTest, CommitGivesTheStampOfTheFileWritten)
{
    const auto writeText = [this](const char* text) {
        AtomicFileWriter writer(target);
        writer.write(text);
        return writer.commit();
    };
    const FileStamp first = writeText("page");
    EXPECT_EQ(first, StampOf(target));
    EXPECT_FALSE(LooksChanged(first, QuickStampOf(target)));
    // The file is written anew with the same four bytes, so its stamp may differ in other ways,
    // but SameContent must still hold.
    const FileStamp same = writeText("page");
    EXPECT_TRUE(SameContent(first, same));
    // "pagE" is as long as "page", so the size cannot give the change away; the check of the sizes
    // below keeps it so if the texts are edited.
    const FileStamp other = writeText("pagE");
    EXPECT_FALSE(SameContent(first, other));
    EXPECT_EQ(other.size, first.size);
    EXPECT_TRUE(LooksChanged(first, QuickStampOf(target)));
}

TEST_F(AtomicFileWriterTest, AReplacedFileKeepsItsPermissionsAndALinkStaysALink)
{
    // 0640 is not what a new file gets under the common umask of 022, so finding it again shows
    // that the mode was carried over from the old file.
    ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 0640), 0);
    const QString link = folder.filePath("20241.tx2");
    ASSERT_TRUE(QFile::link(target, link));
    {
        // The writer is given the link's path. Renaming onto that path would put a plain file in
        // the link's place and leave the target with its old bytes, which the two checks below
        // would notice.
        AtomicFileWriter writer(link);
        writer.write("through the link");
        writer.commit();
    }
    EXPECT_EQ(bytesOf(target), "through the link");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    struct stat info {
    };
    ASSERT_EQ(stat(QFile::encodeName(target).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// --- The compare-and-replace, the removal and the batch ---

// A folder by its descriptor, files by bare names, as the program's writers
// name them; "another writer" acts between the reading of a stamp and the
// replace, as a sync engine or an editor would.
class CompareAndReplaceTest : public ::testing::Test
{
protected:
    void put(const QString& name, const QByteArray& bytes) const
    {
        ASSERT_TRUE(WriteFile(root.filePath(name), bytes));
    }
    // As a sync engine delivers a file: its own temporary renamed over.
    void renameOver(const QString& name, const QByteArray& bytes) const
    {
        // The rename puts a different file under the name, with an inode of its own, unlike
        // writeInPlace(), which keeps the inode and changes the bytes. A stamp has to notice both.
        put(QStringLiteral(".incoming"), bytes);
        ASSERT_EQ(std::rename(qPrintable(root.filePath(QStringLiteral(".incoming"))),
                              qPrintable(root.filePath(name))),
                  0);
    }
    // As an editor saves: into the same file.
    void writeInPlace(const QString& name, const QByteArray& bytes) const
    {
        QFile file(root.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QByteArray read(const QString& name) const { return FileBytes(root.filePath(name)); }
    QStringList entries() const { return FolderEntries(root.path()); }
    std::unique_ptr<AtomicFileWriter> writerOf(const QString& name, const QByteArray& bytes) const
    {
        // The bytes are handed to the writer before it is returned, so whatever a test does to the
        // folder next falls between the start of a write and its commit.
        auto writer = std::make_unique<AtomicFileWriter>(folder, name);
        writer->writeBytes(bytes);
        return writer;
    }

    // The name for a version set aside, by attempt. Attempts count from 1, and a name already in
    // use leads to the next: kept-1, then kept-2.
    static QString keepName(int attempt) { return QStringLiteral("kept-%1").arg(attempt); }

    QTemporaryDir root;
    DiaryFolder folder = DiaryFolder::open(root.path());
};

TEST_F(CompareAndReplaceTest, CommitOverReplacesOnlyTheVersionExpectedAndKeepsAnyOther)
{
    using Found = AtomicFileWriter::Replace::Found;
    enum class Between { Nothing, RenamedOver, WrittenInPlace, Removed, Created };
    struct Row {
        const char* name;
        // No value means that there is no file at all, which is not the same as an empty one.
        std::optional<QByteArray> before; // the file when its stamp is read
        Between between;
        Found found;
        QByteArray after;               // the file at the end
        std::optional<QByteArray> kept; // under the keep name
    };
    // The new page goes in even where the old one was changed or removed, as long as a file was
    // expected: another version is first set aside as kept-1. Where no file was expected and one
    // is there, it is the new page that stays out, and the file found keeps its name.
    const Row rows[] = {
        {"the file read", "old", Between::Nothing, Found::Expected, "new", {}},
        {"no file, as expected", {}, Between::Nothing, Found::Expected, "new", {}},
        {"another version renamed over it", "old", Between::RenamedOver, Found::OtherVersion, "new",
         "theirs"},
        {"the file read, rewritten in place", "old", Between::WrittenInPlace, Found::OtherVersion,
         "new", "theirs"},
        {"the file read, removed", "old", Between::Removed, Found::Gone, "new", {}},
        {"a file where none was", {}, Between::Created, Found::NameTaken, "theirs", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one folder. A kept-1 left by an earlier row would push the next version
        // to kept-2 and break the checks.
        for (const QString& name : entries())
            QFile::remove(root.filePath(name));
        if (row.before)
            put("page", *row.before);
        // A default FileStamp tells commitOver() that no file is expected under the name.
        const FileStamp stamp = row.before ? StampOf(folder, "page") : FileStamp{};
        std::unique_ptr<AtomicFileWriter> writer = writerOf("page", "new");
        switch (row.between) {
        case Between::Nothing:
            break;
        case Between::RenamedOver:
            renameOver("page", "theirs");
            break;
        case Between::WrittenInPlace:
            writeInPlace("page", "theirs");
            break;
        case Between::Removed:
            ASSERT_TRUE(QFile::remove(root.filePath("page")));
            break;
        case Between::Created:
            put("page", "theirs");
            break;
        }
        const AtomicFileWriter::Replace replace = writer->commitOver(stamp, &keepName);
        EXPECT_EQ(replace.found, row.found);
        EXPECT_EQ(read("page"), row.after);
        // Nothing else is left beside: no temporary, no version lost.
        EXPECT_EQ(entries(), row.kept ? QStringList({"kept-1", "page"}) : QStringList{"page"});
        if (row.kept) {
            EXPECT_EQ(replace.otherKeptAs, "kept-1");
            EXPECT_EQ(read("kept-1"), *row.kept);
        } else {
            EXPECT_EQ(replace.otherKeptAs, "");
        }
        // When the name was taken nothing was written, so the stamp is the default one; otherwise
        // it must match the page as it is now.
        EXPECT_EQ(replace.written,
                  row.found == Found::NameTaken ? FileStamp{} : StampOf(folder, "page"));
    }
}

TEST_F(CompareAndReplaceTest, AVersionFoundIsNeverKeptOverAnother)
{
    put("page", "old");
    // With kept-1 in use, the version found has to go to the second attempt's name. In the end all
    // three texts exist: "kept before" in kept-1, "theirs" in kept-2 and "new" in the page.
    put("kept-1", "kept before");
    const FileStamp stamp = StampOf(folder, "page");
    std::unique_ptr<AtomicFileWriter> writer = writerOf("page", "new");
    renameOver("page", "theirs");
    const AtomicFileWriter::Replace replace = writer->commitOver(stamp, &keepName);
    EXPECT_EQ(replace.found, AtomicFileWriter::Replace::Found::OtherVersion);
    EXPECT_EQ(replace.otherKeptAs, "kept-2");
    EXPECT_EQ(read("kept-1"), "kept before");
    EXPECT_EQ(read("kept-2"), "theirs");
    EXPECT_EQ(read("page"), "new");
}

// The page kept elsewhere through a link, and its own permission bits: both
// ways of putting the new file in place write the far file and keep its
// mode, and the link stays a link. A version found there is kept beside it.
TEST_F(CompareAndReplaceTest, ALinkIsWrittenThroughAndTheModeKept)
{
    enum class Commit { Plain, Over, OverAnotherVersion };
    for (const Commit commit : {Commit::Plain, Commit::Over, Commit::OverAnotherVersion}) {
        SCOPED_TRACE(int(commit));
        QTemporaryDir elsewhere;
        const QString far = elsewhere.filePath("page.tx2");
        ASSERT_TRUE(WriteFile(far, "old"));
        ASSERT_EQ(::chmod(qPrintable(far), 0600), 0);
        // This removes the link of the turn before, not the file it leads to; the first turn has
        // none, so the result is not checked.
        QFile::remove(root.filePath("page"));
        ASSERT_TRUE(QFile::link(far, root.filePath("page")));
        const FileStamp stamp = StampOf(folder, "page");
        std::unique_ptr<AtomicFileWriter> writer = writerOf("page", "new");
        if (commit == Commit::Plain) {
            writer->commit();
        } else {
            if (commit == Commit::OverAnotherVersion) {
                ASSERT_TRUE(WriteFile(elsewhere.filePath(".incoming"), "theirs"));
                ASSERT_EQ(std::rename(qPrintable(elsewhere.filePath(".incoming")), qPrintable(far)),
                          0);
            }
            const AtomicFileWriter::Replace replace = writer->commitOver(stamp, &keepName);
            if (commit == Commit::Over) {
                EXPECT_EQ(replace.found, AtomicFileWriter::Replace::Found::Expected);
            } else {
                EXPECT_EQ(replace.found, AtomicFileWriter::Replace::Found::OtherVersion);
                // The version is kept beside the far file, outside the folder, so its full path is
                // given and not a bare name as in the tests above.
                EXPECT_EQ(replace.otherKeptAs, elsewhere.filePath("kept-1"));
                EXPECT_EQ(FileBytes(elsewhere.filePath("kept-1")), "theirs");
            }
        }
        EXPECT_EQ(QFileInfo(root.filePath("page")).symLinkTarget(), far);
        EXPECT_EQ(FileBytes(far), "new");
        struct stat info {
        };
        ASSERT_EQ(::stat(qPrintable(far), &info), 0);
        // The 0600 is expected in the third turn too, although the chmod was made on the file that
        // was then renamed over.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_EQ(entries(), QStringList{"page"});
        EXPECT_EQ(FolderEntries(elsewhere.path()), commit == Commit::OverAnotherVersion
                                                       ? QStringList({"kept-1", "page.tx2"})
                                                       : QStringList{"page.tx2"});
    }
}

TEST_F(CompareAndReplaceTest, ARemovalTakesAwayOnlyTheVersionExpected)
{
    QTemporaryDir elsewhere;
    const QString far = elsewhere.filePath("far");
    const QString otherFar = elsewhere.filePath("other-far");
    struct Row {
        const char* name;
        std::function<void()> setUp;   // "page" as read
        std::function<void()> between; // what another writer does then
        Removal::Found found;
        QStringList left; // in the folder
        QByteArray kept;  // under the keep name
    };
    const Row rows[] = {
        {"the file read", [&] { put("page", "old"); }, [] {}, Removal::Found::Expected, {}, {}},
        {"another version renamed over it",
         [&] { put("page", "old"); },
         [&] { renameOver("page", "theirs"); },
         Removal::Found::OtherVersion,
         {"kept-1"},
         "theirs"},
        {"the file read, removed meanwhile",
         [&] { put("page", "old"); },
         [&] { QFile::remove(root.filePath("page")); },
         Removal::Found::Gone,
         {},
         {}},
        // The link alone goes; the file it led to is the user's.
        {"a link to the file read",
         [&] { ASSERT_TRUE(QFile::link(far, root.filePath("page"))); },
         [] {},
         Removal::Found::Expected,
         {},
         {}},
        {"a link turned to another file",
         [&] { ASSERT_TRUE(QFile::link(far, root.filePath("page"))); },
         [&] {
             // The name still leads to a file, but no longer to the one that was read.
             // Removal::Found::Changed means that nothing is done: the link stays and no version
             // is set aside.
             QFile::remove(root.filePath("page"));
             ASSERT_TRUE(QFile::link(otherFar, root.filePath("page")));
         },
         Removal::Found::Changed,
         {"page"},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const QString& name : entries())
            QFile::remove(root.filePath(name));
        // Both far files are written again for each row, and the last two checks want them
        // untouched whatever happened to the link.
        ASSERT_TRUE(WriteFile(far, "far"));
        ASSERT_TRUE(WriteFile(otherFar, "other far"));
        row.setUp();
        const FileStamp stamp = StampOf(folder, "page");
        row.between();
        const Removal removal = RemoveFileAsExpected(folder, "page", stamp, &keepName);
        EXPECT_EQ(removal.found, row.found);
        EXPECT_EQ(entries(), row.left);
        EXPECT_EQ(removal.otherKeptAs, row.kept.isEmpty() ? QString() : QStringLiteral("kept-1"));
        if (!row.kept.isEmpty()) {
            EXPECT_EQ(read("kept-1"), row.kept);
        }
        EXPECT_EQ(FileBytes(far), "far");
        EXPECT_EQ(FileBytes(otherFar), "other far");
    }
}

// Until its commit a batch leaves temporaries only, so that a kill leaves no
// file cut short under any of the names; a name that another program takes
// meanwhile keeps that program's file.
TEST_F(CompareAndReplaceTest, ABatchNamesItsFilesAtCommitAndNeverOverAFileCameMeanwhile)
{
    AtomicWriteBatch batch(folder);
    // The batch takes over each writer. Their bytes are already in temporary files, which is why
    // three entries are listed below and none has its final name yet.
    for (const char* name : {"a.ics", "b.ics", "c.ics"})
        batch.add(writerOf(name, QByteArray("mine: ") + name));
    EXPECT_TRUE(batch.holds("b.ics"));
    EXPECT_FALSE(batch.holds("d.ics"));
    const QStringList during = entries();
    EXPECT_EQ(during.size(), 3) << during.join(' ').toStdString();
    for (const QString& name : during)
        EXPECT_TRUE(IsLeftoverTemporary(name)) << name.toStdString();

    put("b.ics", "theirs");
    // There is one outcome a file, and a file that fails does not hold up the rest: b.ics is
    // refused because its name is taken, while a.ics and c.ics are written. The batch is empty
    // afterwards, the refused file included, and that file's temporary is gone too.
    const std::vector<AtomicWriteBatch::Outcome> outcomes = batch.commit();
    EXPECT_TRUE(batch.empty());
    EXPECT_FALSE(batch.holds("b.ics"));
    ASSERT_EQ(outcomes.size(), 3u);
    for (const AtomicWriteBatch::Outcome& outcome : outcomes) {
        SCOPED_TRACE(outcome.name.toStdString());
        if (outcome.name == "b.ics") {
            EXPECT_FALSE(outcome.written.has_value());
            EXPECT_TRUE(outcome.nameTaken);
            EXPECT_EQ(outcome.failure,
                      QStringLiteral("Impossible d'écrire le fichier « b.ics » : %1")
                          .arg(outcome.reason));
        } else {
            ASSERT_TRUE(outcome.written.has_value());
            EXPECT_EQ(*outcome.written, StampOf(folder, outcome.name));
            EXPECT_EQ(read(outcome.name), "mine: " + outcome.name.toUtf8());
        }
    }
    EXPECT_EQ(read("b.ics"), "theirs");
    EXPECT_EQ(entries(), QStringList({"a.ics", "b.ics", "c.ics"}));
}

} // namespace

// A save under way has its temporary beside the page, maybe by another
// program that writes without the folder's lock (the command line): a
// temporary is a leftover only once older than any save takes.
TEST_F(AtomicFileWriterTest, OnlyAnOldTemporaryIsALeftover)
{
    const QString name = ".syncthing.2024136.tx2.quotidor-a1B2c3.tmp";
    const DiaryFolder diary = DiaryFolder::open(folder.path());
    // The limit lies between nine and eleven minutes. The age of -60 dates the file an hour ahead
    // of the clock, and such a file is kept as well.
    for (const auto& [minutesOld, removed] :
         {std::pair{0, false}, {9, false}, {11, true}, {-60, false}}) {
        // The removal by folder descriptor and the one by path must agree on every age.
        for (const bool byDescriptor : {true, false}) {
            SCOPED_TRACE(testing::Message() << minutesOld << " minutes old"
                                            << (byDescriptor ? ", by descriptor" : ", by path"));
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-minutesOld * 60),
                                         QFileDevice::FileModificationTime));
            file.close();
            EXPECT_EQ(byDescriptor ? RemoveLeftoverTemporary(diary, name)
                                   : RemoveLeftoverTemporary(folder.path(), name),
                      removed);
            EXPECT_EQ(QFileInfo::exists(folder.filePath(name)), !removed);
            // A file that was rightly kept is removed here, so that the next turn creates its own.
            QFile::remove(folder.filePath(name));
        }
    }
}
