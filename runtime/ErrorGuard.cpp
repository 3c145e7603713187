// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/ErrorGuard.h"

#include "runtime/Errors.h"

#include <QtGlobal>

#include <new>

namespace
{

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
        try {
            warn(message);
        } catch (...) {
        }
    }
}

} // namespace

bool RunGuarded(const std::function<void()>& handler) noexcept
{
    try {
        handler();
        return true;
    } catch (const EPlatformError& error) {
        reportSafely(error.message());
    } catch (const std::bad_alloc&) {
        reportSafely(QStringLiteral("Mémoire insuffisante"));
    } catch (const std::exception& error) {
        reportSafely(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        reportSafely(QStringLiteral("Erreur inconnue"));
    }
    return false;
}
