#pragma once

// Root ignores permission bits, so a test about a file the program may not
// read or write runs again, alone, in a child process as the unprivileged
// user 65534, and the parent takes its result.
//
//     if (!RunHereUnprivileged())
//         return; // the child ran the test
//
// Returns true when the caller is to run the test here: it does not run as
// root, or it is that child already.
bool RunHereUnprivileged();
