#pragma once

#include <functional>
#include <string>

// Runs body in a forked child process and returns what it returned: the
// empty text when all went well, otherwise what went wrong. A child of root
// first drops to the unprivileged user 65534, since root ignores permission
// bits; the child can then change its own limits and permissions without
// touching the test process.
std::string RunInChildProcess(const std::function<std::string()>& body);

// The user the child runs as (65534 when the tests run as root).
bool RunsAsRoot();
