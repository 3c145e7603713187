// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/AtomicFileWriter.h"
#include "ChildProcess.h"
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
#include <sys/resource.h>
#include <sys/stat.h>

namespace
{

const QByteArray oldPage = "old page\r\n\xE9t\xE9\r\n";

class AtomicFileWriterTest : public ::testing::Test
{
protected:
    AtomicFileWriterTest()
    {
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
        return QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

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
    EXPECT_EQ(bytesOf(target), QByteArray("\xE9t\xE9 \x80\r\n\r\nfin"));
    EXPECT_EQ(folderContents(), QStringList{"2024136.tx2"});
}

TEST_F(AtomicFileWriterTest, ANewFileIsCreatedReadableLikeAnyOther)
{
    const QString fresh = folder.filePath("20241.tx1");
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
            writer.write(QString::fromUtf8("snow \u2603"));
            ADD_FAILURE() << "no error";
        } catch (const EInOutError& error) {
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
    for (const rlim_t limit : {rlim_t{0}, rlim_t{5000}}) {
        SCOPED_TRACE(limit);
        const std::string report = RunInChildProcess(
            [this, limit]() -> std::string {
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit cap{limit, limit};
                if (setrlimit(RLIMIT_FSIZE, &cap) != 0)
                    return "cannot set the child up";
                AtomicFileWriter writer(target);
                writer.write(QString(10000, u'a'));
                try {
                    writer.commit();
                    return "it went through";
                } catch (const EInOutError& error) {
                    return error.message() ==
                                   QString::fromUtf8("Impossible d'écrire le fichier "
                                                     "« 2024136.tx2 » : fichier trop grand")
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
    const Row rows[] = {
        {"read-only file", 0444, 0777},
        {"read-only folder", 0666, 0555},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(chmod(QFile::encodeName(target).constData(), row.fileMode), 0);
        ASSERT_EQ(chmod(QFile::encodeName(folder.path()).constData(), row.folderMode), 0);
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
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-11 * 60),
                                     QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(RemoveLeftoverTemporaries(folder.path()), ours.size());
    QStringList expected = others;
    expected.sort();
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
    const FileStamp same = writeText("page");
    EXPECT_TRUE(SameContent(first, same));
    const FileStamp other = writeText("pagE");
    EXPECT_FALSE(SameContent(first, other));
    EXPECT_EQ(other.size, first.size);
    EXPECT_TRUE(LooksChanged(first, QuickStampOf(target)));
}

TEST_F(AtomicFileWriterTest, AReplacedFileKeepsItsPermissionsAndALinkStaysALink)
{
    ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 0640), 0);
    const QString link = folder.filePath("20241.tx2");
    ASSERT_TRUE(QFile::link(target, link));
    {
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

} // namespace

// A save under way has its temporary beside the page, maybe by another
// program that writes without the folder's lock (the command line): a
// temporary is a leftover only once older than any save takes.
TEST_F(AtomicFileWriterTest, OnlyAnOldTemporaryIsALeftover)
{
    const QString name = ".syncthing.2024136.tx2.quotidor-a1B2c3.tmp";
    const DiaryFolder diary = DiaryFolder::open(folder.path());
    for (const auto& [minutesOld, removed] :
         {std::pair{0, false}, {9, false}, {11, true}, {-60, false}}) {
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
            QFile::remove(folder.filePath(name));
        }
    }
}
