// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

// Tests whose set-up must not reach the test process (a file size limit, a
// dropped user, a folder without write permission) run in a child.

// Who the child runs as.
enum class ChildUser {
    Same,         // the user of the tests
    Unprivileged, // user 65534 when the tests run as root, which ignores permission bits
};

// Runs body in a forked child process and returns what it returned: the
// empty text when all went well, otherwise what went wrong (an exception
// that escapes body, or a child that ends abnormally, says so too).
std::string RunInChildProcess(const std::function<std::string()>& body,
                              ChildUser user = ChildUser::Unprivileged);

bool RunsAsRoot();

// Runs the current test again, alone, in a child program as the
// unprivileged user 65534 when the tests run as root, and takes its result:
//
//     if (!RunHereUnprivileged())
//         return; // the child ran the test
//
// Returns true when the caller is to run the test here: it does not run as
// root, or it is that child already. For tests that need a whole program
// (a window) rather than a forked copy of the test process.
bool RunHereUnprivileged();
