// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolderSnapshot.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>

// Records the state of a folder's files and compares two such records, so that a test can tell
// whether anything was written between them. A test ages the files first, takes one snapshot, runs
// the program, then takes another and expects an empty list of changes. Subfolders are not looked
// into.
FolderSnapshot SnapshotOf(const QString& folder)
{
    FolderSnapshot snapshot;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString path = dir.filePath(name);
        FileState state;
        struct stat info {
        };
        // lstat describes a link itself, not its target. If it fails, info stays zeroed and the
        // entry counts as not a plain file.
        if (::lstat(QFile::encodeName(path).constData(), &info) == 0) {
            // Widened to 64 bits before the multiplication: 978307200 s becomes 978307200000000000
            // ns.
            state.mtimeNs = qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
            state.inode = info.st_ino;
        }
        // Only plain files are read: a pipe would wait, a device never end.
        if (S_ISREG(info.st_mode)) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                state.bytes = file.readAll();
        } else if (S_ISLNK(info.st_mode)) {
            state.bytes = "link to " + QFile::encodeName(QFile::symLinkTarget(path));
        } else {
            state.bytes = "not a plain file";
        }
        snapshot.emplace(name, std::move(state));
    }
    return snapshot;
}

QStringList ChangesBetween(const FolderSnapshot& before, const FolderSnapshot& after)
{
    QStringList changes;
    for (const auto& [name, old] : before) {
        const auto now = after.find(name);
        if (now == after.end()) {
            changes << name + " removed";
            continue;
        }
        // The three checks are independent: new bytes renamed over a file give three entries, the
        // same bytes just "replaced" and "modified".
        if (now->second.bytes != old.bytes)
            changes << name + " bytes changed";
        if (now->second.inode != old.inode)
            changes << name + " replaced";
        if (now->second.mtimeNs != old.mtimeNs)
            changes << name + " modified";
    }
    for (const auto& [name, state] : after)
        if (!before.contains(name))
            changes << name + " added";
    return changes;
}

void AgeFiles(const QString& folder)
{
    // 1 January 2001, 00:00:00 UTC.
    const timespec past[2] = {{978307200, 0}, {978307200, 0}};
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        ::utimensat(AT_FDCWD, QFile::encodeName(dir.filePath(name)).constData(), past,
                    AT_SYMLINK_NOFOLLOW);
}
