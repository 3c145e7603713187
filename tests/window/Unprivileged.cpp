/*
 * Starts the running test binary again through setpriv, filtered to the current test, and turns
 * the child's exit and output into expectations of the parent.
 */
#include "Unprivileged.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{

// Tells the child to run the test body itself: even if it were still root, it would not start a
// further child.
constexpr auto ChildMark = "QUOTIDOR_UNPRIVILEGED_CHILD";

}

bool RunHereUnprivileged()
{
    if (geteuid() != 0 || qEnvironmentVariableIsSet(ChildMark))
        return true;

    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter =
        QStringLiteral("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name());

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(ChildMark, "1");
    // The child can't count on access to root's home or runtime directory, so it gets neither.
    environment.insert("HOME", "/tmp");
    environment.remove("XDG_RUNTIME_DIR");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setWorkingDirectory("/tmp");
    child.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups",
                            QCoreApplication::applicationFilePath(), filter});
    // False after 60 seconds, and also when setpriv could not be started.
    const bool finished = child.waitForFinished(60'000);
    const QByteArray output = child.readAll();
    EXPECT_TRUE(finished) << "the unprivileged child did not finish\n" << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // A filter that matched nothing would pass without running anything.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    return false;
}
