// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>

// What a folder holds, file by file. The inode and the modification time to
// the nanosecond show a rewrite even when it put back the same bytes: a save
// replaces a file by renaming a new one over it.
struct FileState {
    QByteArray bytes;
    qint64 mtimeNs = 0;
    quint64 inode = 0;
    bool operator==(const FileState&) const = default;
};
using FolderSnapshot = std::map<QString, FileState>;

FolderSnapshot SnapshotOf(const QString& folder);

// The names of the files added, removed or changed between the two, each
// with what changed; empty when the folder is as it was.
QStringList ChangesBetween(const FolderSnapshot& before, const FolderSnapshot& after);

// Sets the times of every file in the folder back to a fixed moment long
// past, so that a rewrite within the same second still shows.
void AgeFiles(const QString& folder);
