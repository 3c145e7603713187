// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/RaiseChannel.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{

class RaiseChannelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The sockets go to a runtime folder of the test's own.
        m_previousRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        ASSERT_TRUE(QDir(folders.path()).mkpath("agenda"));
        ASSERT_TRUE(QDir(folders.path()).mkpath("autre"));
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", m_previousRuntime); }

    QString folder(const char* name) const { return folders.filePath(name); }

    // The second start blocks until answered, as it does before its event
    // loop; the running program's loop turns meanwhile.
    std::optional<RaiseOutcome> askWhileRunning(const QString& folder, int timeoutMs = 3000,
                                                const QString& token = {})
    {
        auto asked = std::async(std::launch::async, [folder, timeoutMs, token] {
            return AskRunningProgramToRaise(folder, token, timeoutMs);
        });
        while (asked.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QTest::qWait(10);
        return asked.get();
    }

    QTemporaryDir runtime;
    QTemporaryDir folders;

private:
    QByteArray m_previousRuntime;
};

TEST_F(RaiseChannelTest, ASecondStartOnTheFolderRaisesTheRunningProgram)
{
    RaiseListener listener(folder("agenda"));
    ASSERT_TRUE(listener.listen());
    QSignalSpy raised(&listener, &RaiseListener::raiseRequested);

    EXPECT_TRUE(askWhileRunning(folder("agenda")));
    EXPECT_EQ(raised.size(), 1);
    // The same folder by another path is the same program.
    EXPECT_TRUE(askWhileRunning(folder("autre") + "/../agenda/."));
    EXPECT_EQ(raised.size(), 2);
    // Another folder is another program's, and none runs there.
    EXPECT_FALSE(askWhileRunning(folder("autre"), 500));
    EXPECT_EQ(raised.size(), 2);
}

TEST_F(RaiseChannelTest, ASocketLeftByAProgramThatDiedIsTakenOver)
{
    // What a killed program leaves: the socket file, nobody behind it.
    const QByteArray path = QFile::encodeName(RaiseChannelName(folder("agenda")));
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    close(fd);
    ASSERT_TRUE(QFile::exists(QFile::decodeName(path)));
    EXPECT_FALSE(askWhileRunning(folder("agenda"), 500));

    RaiseListener listener(folder("agenda"));
    ASSERT_TRUE(listener.listen());
    QSignalSpy raised(&listener, &RaiseListener::raiseRequested);
    EXPECT_TRUE(askWhileRunning(folder("agenda")));
    EXPECT_EQ(raised.size(), 1);
}

// Something that connects and says nothing, or something else, raises
// nothing and holds up nobody.
TEST_F(RaiseChannelTest, AStrangerOnTheSocketRaisesNothing)
{
    RaiseListener listener(folder("agenda"));
    ASSERT_TRUE(listener.listen());
    QSignalSpy raised(&listener, &RaiseListener::raiseRequested);

    QLocalSocket silent;
    silent.connectToServer(RaiseChannelName(folder("agenda")));
    ASSERT_TRUE(silent.waitForConnected(1000));
    QLocalSocket stranger;
    stranger.connectToServer(RaiseChannelName(folder("agenda")));
    ASSERT_TRUE(stranger.waitForConnected(1000));
    stranger.write("raise deux mots\n");
    stranger.flush();
    QTest::qWait(100);

    EXPECT_TRUE(askWhileRunning(folder("agenda")));
    EXPECT_EQ(raised.size(), 1);
}

// The token the second start was given goes to the running program, which
// answers what came of it once it knows; a token that cannot go on the line
// goes as none.
TEST_F(RaiseChannelTest, TheTokenGoesOverAndTheAnswerComesBack)
{
    RaiseListener listener(folder("agenda"));
    ASSERT_TRUE(listener.listen());
    QStringList tokens;
    RaiseOutcome outcome = RaiseOutcome::Raised;
    listener.setRaiser([&](const QString& token, std::function<void(RaiseOutcome)> answer) {
        tokens << token;
        // Answered later, from the event loop, as the window does.
        QTimer::singleShot(50, [answer, outcome] { answer(outcome); });
    });
    struct Row {
        const char* token;
        RaiseOutcome outcome;
        const char* heard;
    };
    const Row rows[] = {
        {"a1b2c3d4-0000-4f00-8000-123456789abc_TIME1234", RaiseOutcome::Raised,
         "a1b2c3d4-0000-4f00-8000-123456789abc_TIME1234"},
        {"", RaiseOutcome::WithoutToken, ""},
        {"jeton-refusé", RaiseOutcome::Refused, ""},
        {"deux mots", RaiseOutcome::Refused, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.token);
        tokens.clear();
        outcome = row.outcome;
        EXPECT_EQ(askWhileRunning(folder("agenda"), 3000, QString::fromUtf8(row.token)),
                  std::optional<RaiseOutcome>(row.outcome));
        EXPECT_EQ(tokens, QStringList{QString::fromUtf8(row.heard)});
    }
}

} // namespace
