// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/ErrorGuard.h"

#include "runtime/Errors.h"

#include <QtGlobal>

#include <new>

namespace
{

// Runs handlers so that no exception of theirs gets out: each becomes a message and a false
// result. RunGuarded passes the message to the installed reporter, which is the log until
// SetErrorReporter changes it. RunGuardedOnWorker writes to the log under the worker's name and
// leaves the reporter alone.
void warn(const QString& message)
{
    qWarning("%s", qUtf8Printable(message));
}

ErrorReporter& reporter()
{
    static ErrorReporter current = warn;
    return current;
}

} // namespace

void SetErrorReporter(ErrorReporter newReporter)
{
    // An empty reporter brings back the log, since calling an empty std::function would throw.
    reporter() = newReporter ? std::move(newReporter) : ErrorReporter(warn);
}

void ReportError(const QString& message)
{
    reporter()(message);
}

namespace
{

// Reporting must not throw out of the guard either.
void reportSafely(const QString& message) noexcept
{
    try {
        ReportError(message);
    } catch (...) {
        // The reporter itself threw, so the log is tried, and if that throws too the message is
        // dropped: an exception leaving a noexcept function would end the program.
        try {
            warn(message);
        } catch (...) {
        }
    }
}

template <typename Report>
bool runGuarded(const std::function<void()>& handler, const Report& report) noexcept
{
    try {
        handler();
        return true;
    } catch (const EPlatformError& error) {
        // Caught ahead of std::exception, its base, to use the QString itself: what() holds UTF-8,
        // which fromLocal8Bit could misread.
        report(error.message());
    } catch (const std::bad_alloc&) {
        report(QStringLiteral("Mémoire insuffisante"));
    } catch (const std::exception& error) {
        report(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        report(QStringLiteral("Erreur inconnue"));
    }
    return false;
}

} // namespace

bool RunGuarded(const std::function<void()>& handler) noexcept
{
    return runGuarded(handler, reportSafely);
}

bool RunGuardedOnWorker(const char* worker, const std::function<void()>& handler) noexcept
{
    return runGuarded(handler, [worker](const QString& message) noexcept {
        try {
            qWarning("%s: %s", worker, qUtf8Printable(message));
        } catch (...) {
        }
    });
}
