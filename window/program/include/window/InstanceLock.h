// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

class Boxes;

// The working folder belongs to one running program at a time: two on one
// folder would each save their page over the other's. The claim is a lock
// file outside the folder, in the user's runtime folder ($XDG_RUNTIME_DIR),
// so that a sync engine never carries it to another machine, where it would
// mean nothing. Its name comes from the folder's real path: two names of one
// folder (through a link) share one lock. Empty when the user has no runtime
// folder that can be used: the lock is then never made elsewhere, least of
// all in the working folder.
QString InstanceLockPathFor(const QString& folder);

class InstanceLock
{
public:
    InstanceLock();

    // False when another running program holds the folder; true otherwise,
    // and then held() says whether this program holds it from now on. A lock
    // left by a program that is gone (a crash, a kill, a power cut) is taken
    // over. A runtime folder where no lock file can be made (missing,
    // read-only, refused) gives true without a lock, and failure() says why:
    // the program opens all the same.
    bool claim();
    bool held() const { return m_lock && m_lock->isLocked(); }
    // Why the last claim made no lock, in French; empty when it made one.
    const QString& failure() const { return m_failure; }
    // Gives the folder back before the end of the program.
    void release();

private:
    bool takeOverUnreadableLock();
    QString whyNoLock() const;

    QString m_path;
    std::unique_ptr<QLockFile> m_lock; // none without a runtime folder
    QString m_failure;
};

// What the user is told when the program runs on folder without its lock,
// failure saying why.
QString UnheldFolderNotice(const QString& folder, const QString& failure);

// Claims the working folder, or tells the user in a box that another
// Quotidor has it open and returns false. Nothing else in the folder is read
// or written either way. The lock is given back when it is destroyed.
bool ClaimWorkingFolder(InstanceLock& lock, Boxes& boxes);
