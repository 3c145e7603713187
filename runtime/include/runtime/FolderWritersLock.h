// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/DiaryFolder.h"

#include <QString>
#include <chrono>

// The short lock that the program's own writers of a diary (the window, its
// calendar's worker, the shell's commands) take around each read and replace
// of a file, so that they take their turns instead of merging each other's
// versions. It lives outside the folder, in the user's runtime folder
// ($XDG_RUNTIME_DIR), named after the folder's real path like the
// instance's lock: a lock file in the folder would travel with it to the
// other machine. An flock(): it holds between two threads of one process as
// well as between processes, and the system lets it go with a killed holder.
//
// The lock is an agreement, not the safety itself: every replace checks at
// the rename what it replaces (runtime/AtomicFileWriter.h), so a writer that
// could not get the lock in time (a shell stopped with Ctrl+Z holding it, no
// runtime folder) goes on without it and loses nothing.
class FolderWritersLock
{
public:
    // How long a writer waits at most: a save on the window's thread must
    // never freeze it.
    static constexpr std::chrono::milliseconds kLongestWait{500};

    // Waits at most `wait` for the folder's lock.
    explicit FolderWritersLock(const DiaryFolder& folder,
                               std::chrono::milliseconds wait = kLongestWait);
    ~FolderWritersLock();
    FolderWritersLock(const FolderWritersLock&) = delete;
    FolderWritersLock& operator=(const FolderWritersLock&) = delete;

    // Whether this writer holds the lock now.
    bool held() const { return m_fd >= 0; }

    // The lock file of the folder at that path; empty without a usable
    // runtime folder.
    static QString pathFor(const QString& folder);

private:
    int m_fd = -1;
};
