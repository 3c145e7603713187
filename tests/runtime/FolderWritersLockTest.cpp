// SPDX-License-Identifier: GPL-3.0-or-later
// The short lock the program's writers of one folder take turns with: held
// between threads as between processes, never waited for without end, and
// never made in the folder itself.
#include "ScopedVariable.h"
#include "ScratchFolder.h"

#include "runtime/DiaryFolder.h"
#include "runtime/FolderWritersLock.h"

#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using namespace std::chrono_literals;

class FolderWritersLockTest : public ::testing::Test
{
protected:
    QTemporaryDir runtime;
    ScopedVariable runtimeVariable{"XDG_RUNTIME_DIR", runtime.path()};
    ScratchFolder diary;
    DiaryFolder folder = DiaryFolder::open(diary.path());
};

TEST_F(FolderWritersLockTest, TwoThreadsTakeTurns)
{
    FolderWritersLock first(folder);
    ASSERT_TRUE(first.held());
    // Its own descriptor on another thread: refused while the first holds it.
    auto other =
        std::async(std::launch::async, [&] { return FolderWritersLock(folder, 0ms).held(); });
    EXPECT_FALSE(other.get());
}

TEST_F(FolderWritersLockTest, TheNextWriterGetsItOnceReleased)
{
    auto holder = std::async(std::launch::async, [&] {
        FolderWritersLock lock(folder);
        std::this_thread::sleep_for(50ms);
    });
    std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(FolderWritersLock(folder, 5s).held());
    holder.get();
}

// A holder that never lets go (a shell stopped with Ctrl+Z) costs a writer
// its wait and no more: it goes on without the lock.
TEST_F(FolderWritersLockTest, AHolderThatNeverLetsGoIsWaitedForABoundedTime)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FolderWritersLock lock(folder);
        ::pause();
        ::_exit(0);
    }
    // Until the child holds it.
    for (int i = 0; i < 500 && FolderWritersLock(folder, 0ms).held(); ++i)
        std::this_thread::sleep_for(10ms);
    const auto start = std::chrono::steady_clock::now();
    const FolderWritersLock waiting(folder, 100ms);
    EXPECT_FALSE(waiting.held());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // A killed holder's lock is the system's to let go.
    EXPECT_TRUE(FolderWritersLock(folder, 5s).held());
}

TEST_F(FolderWritersLockTest, TheLockLivesOutsideTheFolderNamedAfterItsRealPath)
{
    {
        const FolderWritersLock lock(folder);
    }
    EXPECT_EQ(diary.entries(), QStringList{});
    const QString path = FolderWritersLock::pathFor(diary.path());
    EXPECT_TRUE(path.startsWith(runtime.path() + u'/'));
    EXPECT_TRUE(QFile::exists(path));
    // A link to the folder is the same folder.
    const QString link = runtime.filePath(QStringLiteral("lien"));
    ASSERT_TRUE(QFile::link(diary.path(), link));
    EXPECT_EQ(FolderWritersLock::pathFor(link), path);
    EXPECT_NE(FolderWritersLock::pathFor(runtime.path()), path);
}

TEST_F(FolderWritersLockTest, NoRuntimeFolderMeansNoLockAndNoFile)
{
    const ScopedVariable noRuntime("XDG_RUNTIME_DIR", QStringLiteral("/nonexistent/runtime"));
    const FolderWritersLock lock(folder);
    EXPECT_FALSE(lock.held());
    EXPECT_EQ(diary.entries(), QStringList{});
}

} // namespace
