// SPDX-License-Identifier: GPL-3.0-or-later
// One program per folder: a second start on a folder that a running program
// holds says so and touches nothing; a lock left by a program that is gone
// does not keep the folder closed.
#include "window/InstanceLock.h"
#include "ChildProcess.h"
#include "FolderSnapshot.h"
#include "QtPrinters.h"
#include "RowName.h"
#include "ScratchFolder.h"
#include "ScriptedBoxes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <sched.h>
#include <sys/mount.h>
#include <vector>

namespace
{

// What stands in the lock's place before the test claims the folder. prepare() builds each state
// with real processes and files rather than a faked answer.
enum class Before {
    Nothing,
    RunningProgram,
    KilledProgram,
    // The number in the lock belongs to a live process, so finding that number running is not
    // enough to refuse the folder.
    NumberTakenByAnotherProgram,
    UnreadableOld,
    UnreadableOldStillHeld,
    UnreadableJustCreated,
};

// One row of the table; claimed is what ClaimWorkingFolder must return once prepare() has set up
// the state in before.
struct LockCase {
    const char* name;
    Before before;
    bool claimed;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its raw
// bytes.
void PrintTo(const LockCase& row, std::ostream* os)
{
    *os << row.name;
}

// The last three rows all have a lock file without a number in it. Age and a live flock tell them
// apart: old and unheld is claimed, old but held is refused, and new is refused even though nobody
// holds it.
const LockCase Cases[] = {
    {"free folder", Before::Nothing, true},
    {"held by a running program", Before::RunningProgram, false},
    {"left by a killed program", Before::KilledProgram, true},
    {"its number now used by another program", Before::NumberTakenByAnotherProgram, true},
    {"naming nobody, left long ago", Before::UnreadableOld, true},
    {"naming nobody, held by a running program", Before::UnreadableOldStillHeld, false},
    {"naming nobody, just created", Before::UnreadableJustCreated, false},
};

// The lock lives in the user's runtime folder: each test gets a private one,
// which the lock holders it starts inherit.
class PrivateRuntimeFolder
{
public:
    // The old value is read in the initialiser list, before the body overwrites the variable.
    PrivateRuntimeFolder() : m_previous(qgetenv("XDG_RUNTIME_DIR"))
    {
        // Owner-only access, the 0700 that the XDG base directory specification asks of a runtime
        // folder.
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path()));
    }
    ~PrivateRuntimeFolder() { qputenv("XDG_RUNTIME_DIR", m_previous); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

class InstanceLockTest : public ::testing::TestWithParam<LockCase>
{
protected:
    // Closing the input ends both kinds of helper: the lock holder's getchar() and cat each meet
    // end of file. One that has not ended within 5 seconds is killed. For a holder that prepare()
    // already killed, waitForFinished() returns false at once and kill() has nothing left to do.
    ~InstanceLockTest() override
    {
        for (auto& process : processes) {
            process->closeWriteChannel();
            if (!process->waitForFinished(5000))
                process->kill();
            process->waitForFinished(5000);
        }
    }

    // The process lives on the heap, so the returned reference stays valid when the vector grows.
    // It runs in the scratch folder because a holder locks its working folder, and it inherits
    // XDG_RUNTIME_DIR as set at this moment.
    QProcess& start(const QString& program, const QStringList& arguments)
    {
        auto& process = *processes.emplace_back(std::make_unique<QProcess>());
        process.setWorkingDirectory(folder.path());
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, arguments);
        // EXPECT rather than ASSERT, as GoogleTest's ASSERT macros return without a value and this
        // function must return one.
        EXPECT_TRUE(process.waitForStarted(10'000)) << program.toStdString();
        return process;
    }

    // A lock holder that says whether it got the lock.
    void startHolder(const char* mode)
    {
        // The holder prints its answer after trying for the lock and flushes it, so once "held"
        // has been read the lock is taken and the test can go on without a sleep.
        QProcess& holder = start(QStringLiteral(LOCK_HOLDER), {QString::fromLatin1(mode)});
        ASSERT_TRUE(holder.waitForReadyRead(10'000));
        ASSERT_EQ(holder.readLine().trimmed(), "held");
    }

    // A failed ASSERT in here leaves this function alone; the caller wraps the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void prepare(Before before)
    {
        switch (before) {
        case Before::Nothing:
            break;
        case Before::RunningProgram:
            startHolder("claim");
            break;
        case Before::KilledProgram: {
            startHolder("claim");
            QProcess& holder = *processes.back();
            // The kill gives the holder no chance to run its destructors, so the lock file stays
            // behind. Waiting for the end makes sure the process is gone before the claim looks
            // for it.
            holder.kill();
            ASSERT_TRUE(holder.waitForFinished(10'000));
            ASSERT_TRUE(QFile::exists(lockPath()));
            break;
        }
        case Before::NumberTakenByAnotherProgram: {
            // Any program but this one, running until its input closes.
            const QProcess& other = start("cat", {});
            // Number, program name and host name, one to a line. The name says quotidor while the
            // number is that of the running cat.
            writeLock(QByteArray::number(other.processId()) + "\nquotidor\n" +
                      QSysInfo::machineHostName().toUtf8() + "\n");
            break;
        }
        case Before::UnreadableOld:
            writeLock({});
            // The lock is in the runtime folder, so that is the folder to age, not the diary's.
            AgeFiles(runtime.path());
            break;
        case Before::UnreadableOldStillHeld:
            startHolder("unreadable");
            // Ageing comes after the holder has created the file, which would otherwise be new.
            // The flock belongs to the holder's open descriptor and does not depend on the file's
            // times.
            AgeFiles(runtime.path());
            break;
        case Before::UnreadableJustCreated:
            // The same empty file as in UnreadableOld, left with its fresh time: it could belong
            // to a program that has created its lock but not yet written its number.
            writeLock({});
            break;
        }
    }

    QString lockPath() const { return InstanceLockPathFor(folder.path()); }
    void writeLock(const QByteArray& bytes) const
    {
        QFile file(lockPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    PrivateRuntimeFolder runtime;
    ScratchFolder folder;
    ScriptedBoxes boxes;
    std::vector<std::unique_ptr<QProcess>> processes;
};

TEST_P(InstanceLockTest, ClaimsTheFolderUnlessARunningProgramHoldsIt)
{
    const LockCase& row = GetParam();
    folder.write("2024136.tx2", "07:00\r\n");
    AgeFiles(folder.path());
    ASSERT_NO_FATAL_FAILURE(prepare(row.before));
    // Taken after prepare(), so that what the set-up did is not counted as a change made by the
    // claim.
    const FolderSnapshot before = SnapshotOf(folder.path());

    InstanceLock lock;
    EXPECT_EQ(ClaimWorkingFolder(lock, boxes), row.claimed);

    if (row.claimed) {
        EXPECT_TRUE(boxes.asked().empty());
        QFile held(lockPath());
        ASSERT_TRUE(held.open(QIODevice::ReadOnly));
        // The lock is still in scope and held here. Where a stale lock stood before, this shows
        // that its number was replaced by this process's own.
        EXPECT_EQ(held.readAll().split('\n').value(0),
                  QByteArray::number(QCoreApplication::applicationPid()));
        // Nothing of the lock in the folder, which a sync engine would carry.
        EXPECT_EQ(ChangesBetween(before, SnapshotOf(folder.path())), QStringList());
    } else {
        // Exactly one message, checked by its opening sentence; whatever follows it is left open.
        ASSERT_EQ(boxes.messages().size(), 1);
        EXPECT_TRUE(boxes.messages()[0].startsWith("Quotidor est déjà ouvert dans ce dossier."))
            << boxes.messages()[0].toStdString();
        EXPECT_EQ(ChangesBetween(before, SnapshotOf(folder.path())), QStringList());
    }
}

INSTANTIATE_TEST_SUITE_P(, InstanceLockTest, ::testing::ValuesIn(Cases), RowName());

TEST(InstanceLockRelease, TheEndOfTheProgramGivesTheFolderBack)
{
    PrivateRuntimeFolder runtime;
    ScratchFolder folder;
    const QString lockPath = InstanceLockPathFor(folder.path());
    {
        InstanceLock lock;
        ASSERT_TRUE(lock.claim());
        ASSERT_TRUE(QFile::exists(lockPath));
    }
    // The inner scope has ended, so the destructor of lock alone must have removed the file.
    EXPECT_FALSE(QFile::exists(lockPath));
    InstanceLock next;
    EXPECT_TRUE(next.claim());
}

enum class Runtime {
    Unusable, // neither $XDG_RUNTIME_DIR nor Qt's stand-in under $TMPDIR
    ReadOnly, // a runtime folder of the user's, on a read-only disk
};

struct NoLockCase {
    const char* name;
    Runtime runtime;
};

void PrintTo(const NoLockCase& row, std::ostream* os)
{
    *os << row.name;
}

const NoLockCase NoLockCases[] = {
    {"no runtime folder to be had", Runtime::Unusable},
    {"a read-only runtime folder", Runtime::ReadOnly},
};

// The runtime folder on a read-only disk of this child's own; why not, when
// the host allows no private mount.
std::string MountReadOnly(const QString& path)
{
    // Without a user namespace, unshare(CLONE_NEWNS) needs root's rights. The result is empty once
    // the disk is mounted, or "SKIP " and the reason.
    if (!RunsAsRoot())
        return "SKIP the tests run without root";
    if (::unshare(CLONE_NEWNS) != 0)
        return std::string("SKIP unshare: ") + std::strerror(errno);
    // Makes mounts private first, so that the tmpfs does not spread to the host's namespace. /tmp
    // is tried where "/" is not a mount point, as in a chroot.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 &&
        ::mount(nullptr, "/tmp", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("SKIP private mounts: ") + std::strerror(errno);
    if (::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", MS_RDONLY,
                "size=64k,mode=0700") != 0)
        return std::string("SKIP mount tmpfs: ") + std::strerror(errno);
    return {};
}

class NoLockTest : public ::testing::TestWithParam<NoLockCase>
{
};

// A runtime folder where no lock can be made: the program opens, without
// the lock, says why, and leaves nothing of a lock anywhere, least of all in
// the folder a sync engine would carry.
TEST_P(NoLockTest, TheFolderOpensUnheldAndTheReasonIsGiven)
{
    ScratchFolder folder;
    folder.write("2024136.tx2", "07:00\r\n");
    AgeFiles(folder.path());
    QTemporaryDir scratch;
    const QString runtime = scratch.filePath("runtime");
    ASSERT_TRUE(QDir(scratch.path()).mkdir("runtime"));
    // A plain file to name where a folder is expected: nothing can be created beneath it.
    ASSERT_TRUE(WriteFile(scratch.filePath("a file"), "x"));
    const FolderSnapshot before = SnapshotOf(folder.path());
    const Runtime kind = GetParam().runtime;

    // The environment and the mount change in the child alone. Its findings come back as text:
    // empty when all is well, "SKIP " and a reason when the host cannot run the case, otherwise
    // the mismatches one after another.
    const std::string report = RunInChildProcess(
        [&]() -> std::string {
            if (kind == Runtime::Unusable) {
                qputenv("XDG_RUNTIME_DIR", QFile::encodeName(scratch.filePath("a file")));
                qputenv("TMPDIR", QFile::encodeName(scratch.filePath("a file")));
            } else {
                if (std::string skip = MountReadOnly(runtime); !skip.empty())
                    return skip;
                qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
            }
            // Worked out after XDG_RUNTIME_DIR is set, since the lock's path depends on it. The
            // path is asked for in the read-only case alone.
            const QString expected =
                kind == Runtime::Unusable
                    ? QStringLiteral("aucun dossier d'exécution utilisable pour son verrou "
                                     "(XDG_RUNTIME_DIR)")
                    : QStringLiteral("le verrou « %1 » n'a pas pu être créé : disque en lecture "
                                     "seule")
                          .arg(InstanceLockPathFor(folder.path()));
            InstanceLock lock;
            ScriptedBoxes boxes;
            std::string wrong;
            // The claim must return true although no lock is held: lacking a lock does not keep
            // the user out.
            if (!ClaimWorkingFolder(lock, boxes))
                wrong += "refused; ";
            if (lock.held())
                wrong += "held; ";
            if (lock.failure() != expected)
                wrong += "failure: " + lock.failure().toStdString() + "; ";
            if (!boxes.asked().empty())
                wrong += "a box: " + boxes.asked().front().text.toStdString() + "; ";
            if (const QStringList changes = ChangesBetween(before, SnapshotOf(folder.path()));
                !changes.isEmpty())
                wrong += "the folder changed: " + changes.join(u' ').toStdString() + "; ";
            // Looked at from inside the child, because the read-only tmpfs is visible only in its
            // mount namespace.
            if (FolderEntries(runtime) != QStringList())
                wrong += "left in the runtime folder: " +
                         FolderEntries(runtime).join(u' ').toStdString();
            return wrong;
        },
        ChildUser::Same);
    // rfind at position 0 tests for the prefix, and substr(5) drops the five characters of "SKIP
    // ".
    if (report.rfind("SKIP ", 0) == 0)
        GTEST_SKIP() << report.substr(5);
    EXPECT_EQ(report, "");
}

INSTANTIATE_TEST_SUITE_P(, NoLockTest, ::testing::ValuesIn(NoLockCases), RowName());

// One lock per real folder, in the runtime folder: a link to the folder
// names the same lock, another folder another one.
TEST(InstanceLockPlace, TheLockIsNamedAfterTheRealFolder)
{
    PrivateRuntimeFolder runtime;
    ScratchFolder folder;
    QTemporaryDir other;
    const QString link = other.filePath("diary");
    // The link sits in a different folder, so the two paths have nothing in common but the folder
    // they lead to.
    ASSERT_TRUE(QFile::link(folder.path(), link));
    const QString lockPath = InstanceLockPathFor(folder.path());
    EXPECT_EQ(QFileInfo(lockPath).absolutePath(), QFileInfo(runtime.path()).absoluteFilePath());
    EXPECT_EQ(InstanceLockPathFor(link), lockPath);
    EXPECT_NE(InstanceLockPathFor(other.path()), lockPath);
}

// Two programs started at the same moment on one folder, 50 times over, the
// first race on a folder with a lock left behind by a killed program: each
// time exactly one gets the folder.
TEST(InstanceLockRace, OfTwoStartsAtOnceExactlyOneGetsTheFolder)
{
    PrivateRuntimeFolder runtime;
    ScratchFolder folder;
    const QString lockPath = InstanceLockPathFor(folder.path());
    for (int race = 1; race <= 50; ++race) {
        SCOPED_TRACE("race " + std::to_string(race));
        if (race == 1) {
            QProcess killed;
            killed.setWorkingDirectory(folder.path());
            killed.start(QStringLiteral(LOCK_HOLDER), {"claim"});
            // An answer means the attempt is over, so the kill cannot come before the lock file
            // exists.
            ASSERT_TRUE(killed.waitForReadyRead(10'000));
            killed.kill();
            ASSERT_TRUE(killed.waitForFinished(10'000));
            ASSERT_TRUE(QFile::exists(lockPath));
        }
        QProcess holders[2];
        for (QProcess& holder : holders) {
            holder.setWorkingDirectory(folder.path());
            holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        }
        // Both are on their way before either is waited for.
        for (QProcess& holder : holders)
            holder.start(QStringLiteral(LOCK_HOLDER), {"claim"});
        QStringList answers;
        for (QProcess& holder : holders) {
            EXPECT_TRUE(holder.waitForReadyRead(10'000));
            answers << QString::fromLatin1(holder.readLine().trimmed());
        }
        // Either holder may win, so the answers are sorted: "held" comes before "refused"
        // whichever printed it.
        answers.sort();
        EXPECT_EQ(answers, QStringList({"held", "refused"}));
        // Inputs are closed after both answers are in. A winner released earlier could give the
        // folder back in time for the slower one to get it too, and both would say "held".
        for (QProcess& holder : holders) {
            holder.closeWriteChannel();
            EXPECT_TRUE(holder.waitForFinished(10'000));
        }
        // This also sets up the next race: from the second on, each starts with no lock file.
        EXPECT_FALSE(QFile::exists(lockPath)) << "the holder gave the folder back";
    }
}

} // namespace
