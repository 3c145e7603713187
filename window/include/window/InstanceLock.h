// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLockFile>
#include <QString>

class Boxes;

// The working folder belongs to one running program at a time: two on one
// folder would each save their page over the other's. The claim is a lock
// file outside the folder, in the user's runtime folder ($XDG_RUNTIME_DIR),
// so that a sync engine never carries it to another machine, where it would
// mean nothing. Its name comes from the folder's real path: two names of one
// folder (through a link) share one lock.
QString InstanceLockPathFor(const QString& folder);

class InstanceLock
{
public:
    InstanceLock();

    // True when this program holds the folder from now on, false when another
    // running program holds it. A lock left by a program that is gone (a
    // crash, a kill, a power cut) is taken over. A folder where no lock file
    // can be made (read-only, full) gives true without a lock: the program
    // opens, and its saves there fail and say so.
    bool claim();
    // Gives the folder back before the end of the program.
    void release() { m_lock.unlock(); }

private:
    bool takeOverUnreadableLock();

    QString m_path;
    QLockFile m_lock;
};

// Claims the working folder, or tells the user in a box that another
// Quotidor has it open and returns false. Nothing else in the folder is read
// or written either way. The lock is given back when it is destroyed.
bool ClaimWorkingFolder(InstanceLock& lock, Boxes& boxes);
