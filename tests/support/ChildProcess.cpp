// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChildProcess.h"

#include <QCoreApplication>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <exception>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Lets tests run without root's rights, in two ways. RunInChildProcess forks, runs a function in
// the child and brings its text report back through a pipe. RunHereUnprivileged starts the test
// program again under setpriv, filtered to the current test, and checks its exit and output.
constexpr uid_t UnprivilegedId = 65534;
// Set in the restarted program's environment, so that the test runs its body there and does not
// start a further child.
constexpr auto UnprivilegedChildMark = "QUOTIDOR_UNPRIVILEGED_CHILD";

std::string DropPrivileges()
{
    if (!RunsAsRoot())
        return {};
    // The user id goes last: once root is given up, the groups could no longer be changed. The
    // chain stops at the first failure, so errno belongs to that call.
    if (setgroups(0, nullptr) != 0 || setgid(UnprivilegedId) != 0 || setuid(UnprivilegedId) != 0)
        return std::string("cannot drop to user 65534: ") + std::strerror(errno);
    if (geteuid() == 0)
        return "still root after setuid";
    return {};
}

void WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written <= 0)
            return;
        done += std::size_t(written);
    }
}

} // namespace

bool RunsAsRoot()
{
    return geteuid() == 0;
}

// Returns the body's report, or a text saying what failed around it. The body works on a copy of
// the test's memory, so nothing but this text reaches the caller.
std::string RunInChildProcess(const std::function<std::string()>& body, ChildUser user)
{
    int channel[2];
    if (pipe(channel) != 0)
        return std::string("pipe: ") + std::strerror(errno);
    const pid_t child = fork();
    if (child < 0)
        return std::string("fork: ") + std::strerror(errno);
    if (child == 0) {
        close(channel[0]);
        std::string report = user == ChildUser::Unprivileged ? DropPrivileges() : std::string();
        if (report.empty()) {
            // An exception must not leave this block, or the child would carry on as a second copy
            // of the test runner.
            try {
                report = body();
            } catch (const std::exception& error) {
                report = std::string("unexpected exception: ") + error.what();
            } catch (...) {
                report = "unexpected exception";
            }
        }
        WriteAll(channel[1], report);
        close(channel[1]);
        // No exit handlers: they belong to the test process.
        _exit(0);
    }
    // While the parent holds its own write end open, read would never see the end of the pipe and
    // the loop below would hang.
    close(channel[1]);
    std::string report;
    char buffer[4096];
    ssize_t got = 0;
    // The pipe is emptied before waitpid, since a child with a report larger than the pipe would
    // block in write and not exit.
    while ((got = read(channel[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0)
            report.append(buffer, std::size_t(got));
    close(channel[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Makes the report non-empty for a child killed before it could write.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        report += " [child ended abnormally, status " + std::to_string(status) + "]";
    return report;
}

// True tells the caller to run the test body here; false means a child has already run it and the
// results are recorded, so the caller should return.
bool RunHereUnprivileged()
{
    if (geteuid() != 0 || qEnvironmentVariableIsSet(UnprivilegedChildMark))
        return true;

    // There is a current test only while one is running, so this has to be called from inside a
    // test.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter =
        QStringLiteral("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name());

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(UnprivilegedChildMark, "1");
    environment.insert("HOME", "/tmp");
    environment.remove("XDG_RUNTIME_DIR");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setWorkingDirectory("/tmp");
    child.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups",
                            QCoreApplication::applicationFilePath(), filter});
    const bool finished = child.waitForFinished(60'000);
    const QByteArray output = child.readAll();
    EXPECT_TRUE(finished) << "the unprivileged child did not finish\n" << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // A filter that matched nothing would pass without running anything.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    return false;
}
