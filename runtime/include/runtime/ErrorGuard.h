// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>
#include <utility>

// Every event handler runs under this guard: an error that escapes the
// handler is shown with its text, the rest of that event is skipped and the
// program goes on. No exception ever crosses Qt's event loop.

using ErrorReporter = std::function<void(const QString& message)>;

// The program shows errors in a message box; tests record them.
void SetErrorReporter(ErrorReporter reporter);
void ReportError(const QString& message);

// Runs the handler; returns false when an error escaped it (and was reported).
bool RunGuarded(const std::function<void()>& handler) noexcept;

// The same guard for the work of a worker's thread: what escapes goes to
// the error output with the worker's name, never to the reporter, which
// opens a box and belongs to the window's thread.
bool RunGuardedOnWorker(const char* worker, const std::function<void()>& handler) noexcept;

template <typename Handler> auto guarded(Handler handler)
{
    return [handler = std::move(handler)](auto&&...) { RunGuarded(handler); };
}
