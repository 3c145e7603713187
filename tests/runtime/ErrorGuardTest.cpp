// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/ErrorGuard.h"
#include "runtime/Errors.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <new>

namespace
{

// Checks that a guarded handler never lets an exception out and that its outcome comes back as a
// bool. The fixture installs a reporter that collects messages in a list, so a test can run a
// handler and then compare exactly what was reported. Handlers run on a worker follow another
// path, where the list must stay empty.
class ErrorGuardTest : public ::testing::Test
{
protected:
    ErrorGuardTest()
    {
        SetErrorReporter([this](const QString& message) { reported.push_back(message); });
    }
    // The reporter captures this, so it must be removed before the fixture goes, or a later error
    // would call into a destroyed object.
    ~ErrorGuardTest() override { SetErrorReporter(nullptr); }

    QStringList reported;
};

TEST_F(ErrorGuardTest, AnEscapingErrorIsReportedWithItsText)
{
    // The rows go from the program's own errors, whose text is passed on unchanged, to a thrown
    // int, which has no text and gets a fixed one.
    struct Row {
        const char* name;
        std::function<void()> handler;
        const char* message;
    };
    const Row rows[] = {
        {"conversion error",
         [] { throw EConvertError(QStringLiteral("'x' n'est pas un nombre entier valide")); },
         "'x' n'est pas un nombre entier valide"},
        {"input-output error",
         [] { throw EInOutError(QStringLiteral("Impossible de lire le fichier « é.tx2 »")); },
         "Impossible de lire le fichier « é.tx2 »"},
        {"standard exception", [] { throw std::runtime_error("boom"); }, "boom"},
        {"out of memory", [] { throw std::bad_alloc(); }, "Mémoire insuffisante"},
        {"anything else", [] { throw 42; }, "Erreur inconnue"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one fixture, so the previous message has to go for the comparison to
        // prove exactly one report.
        reported.clear();
        EXPECT_FALSE(RunGuarded(row.handler));
        EXPECT_EQ(reported, QStringList{QString::fromUtf8(row.message)});
    }
}

TEST_F(ErrorGuardTest, AHandlerThatSucceedsReportsNothing)
{
    bool ran = false;
    EXPECT_TRUE(RunGuarded([&ran] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(ErrorGuardTest, AFailingReporterDoesNotLetTheErrorOut)
{
    // Replaces the collecting reporter; the fixture's destructor removes this one too.
    SetErrorReporter([](const QString&) { throw std::runtime_error("reporter broke"); });
    EXPECT_FALSE(RunGuarded([] { throw EConvertError(QStringLiteral("x")); }));
}

TEST_F(ErrorGuardTest, GuardedWrapsAHandlerForAnySignal)
{
    int steps = 0;
    // The wrapper takes any arguments and drops them, so a handler without parameters fits a
    // signal that carries some.
    auto slot = guarded([&steps] {
        ++steps;
        throw EConvertError(QStringLiteral("stop"));
    });
    slot(1, QStringLiteral("ignored"));
    slot();
    // The count rises before the throw, so 2 shows that the first error did not stop the second
    // call.
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(reported, (QStringList{"stop", "stop"}));
}

// A worker's error never reaches the reporter, which would open a box from
// the worker's thread.
TEST_F(ErrorGuardTest, AWorkersErrorStaysOffTheReporter)
{
    // The false result is all the caller learns of the failure here.
    EXPECT_FALSE(RunGuardedOnWorker("index", [] { throw std::runtime_error("disk"); }));
    EXPECT_FALSE(RunGuardedOnWorker("index", [] { throw 42; }));
    EXPECT_TRUE(RunGuardedOnWorker("index", [] {}));
    EXPECT_TRUE(reported.isEmpty());
}

} // namespace
