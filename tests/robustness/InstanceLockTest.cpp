// One program per folder: a second start on a folder that a running program
// holds says so and touches nothing; a lock left by a program that is gone
// does not keep the folder closed.
#include "InstanceLock.h"
#include "FolderSnapshot.h"
#include "QtPrinters.h"
#include "ScratchFolder.h"
#include "ScriptedBoxes.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSysInfo>
#include <cctype>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

enum class Before {
    Nothing,
    RunningProgram,
    KilledProgram,
    NumberTakenByAnotherProgram,
    UnreadableOld,
    UnreadableOldStillHeld,
    UnreadableJustCreated,
};

struct LockCase {
    const char* name;
    Before before;
    bool claimed;
};

void PrintTo(const LockCase& row, std::ostream* os)
{
    *os << row.name;
}

const LockCase Cases[] = {
    {"free folder", Before::Nothing, true},
    {"held by a running program", Before::RunningProgram, false},
    {"left by a killed program", Before::KilledProgram, true},
    {"its number now used by another program", Before::NumberTakenByAnotherProgram, true},
    {"naming nobody, left long ago", Before::UnreadableOld, true},
    {"naming nobody, held by a running program", Before::UnreadableOldStillHeld, false},
    {"naming nobody, just created", Before::UnreadableJustCreated, false},
};

class InstanceLockTest : public ::testing::TestWithParam<LockCase>
{
protected:
    ~InstanceLockTest() override
    {
        for (auto& process : processes) {
            process->closeWriteChannel();
            if (!process->waitForFinished(5000))
                process->kill();
            process->waitForFinished(5000);
        }
    }

    QProcess& start(const QString& program, const QStringList& arguments)
    {
        auto& process = *processes.emplace_back(std::make_unique<QProcess>());
        process.setWorkingDirectory(folder.path());
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForStarted(10'000)) << program.toStdString();
        return process;
    }

    // A lock holder that says whether it got the lock.
    void startHolder(const char* mode)
    {
        QProcess& holder = start(QStringLiteral(LOCK_HOLDER), {QString::fromLatin1(mode)});
        ASSERT_TRUE(holder.waitForReadyRead(10'000));
        ASSERT_EQ(holder.readLine().trimmed(), "held");
    }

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
            holder.kill();
            ASSERT_TRUE(holder.waitForFinished(10'000));
            ASSERT_TRUE(folder.exists(InstanceLockFileName));
            break;
        }
        case Before::NumberTakenByAnotherProgram: {
            // Any program but this one, running until its input closes.
            const QProcess& other = start("cat", {});
            folder.write(InstanceLockFileName, QByteArray::number(other.processId()) +
                                                   "\nquotidor\n" +
                                                   QSysInfo::machineHostName().toUtf8() + "\n");
            break;
        }
        case Before::UnreadableOld:
            folder.write(InstanceLockFileName, {});
            AgeFiles(folder.path());
            break;
        case Before::UnreadableOldStillHeld:
            startHolder("unreadable");
            AgeFiles(folder.path());
            break;
        case Before::UnreadableJustCreated:
            folder.write(InstanceLockFileName, {});
            break;
        }
    }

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
    const FolderSnapshot before = SnapshotOf(folder.path());

    InstanceLock lock;
    EXPECT_EQ(ClaimWorkingFolder(lock, boxes), row.claimed);

    if (row.claimed) {
        EXPECT_TRUE(boxes.asked().empty());
        EXPECT_EQ(folder.read(InstanceLockFileName).split('\n').value(0),
                  QByteArray::number(QCoreApplication::applicationPid()));
    } else {
        ASSERT_EQ(boxes.messages().size(), 1);
        EXPECT_TRUE(boxes.messages()[0].startsWith("Quotidor est déjà ouvert dans ce dossier."))
            << boxes.messages()[0].toStdString();
        EXPECT_EQ(ChangesBetween(before, SnapshotOf(folder.path())), QStringList());
    }
}

INSTANTIATE_TEST_SUITE_P(, InstanceLockTest, ::testing::ValuesIn(Cases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

TEST(InstanceLockRelease, TheEndOfTheProgramGivesTheFolderBack)
{
    ScratchFolder folder;
    {
        InstanceLock lock;
        ASSERT_TRUE(lock.claim());
        ASSERT_TRUE(folder.exists(InstanceLockFileName));
    }
    EXPECT_FALSE(folder.exists(InstanceLockFileName));
    InstanceLock next;
    EXPECT_TRUE(next.claim());
}

} // namespace
