// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

// The folder that holds the diary's files: its absolute path and an open
// descriptor of it. Files are opened by their bare names under the
// descriptor, never through the process's working directory, so that worker
// threads and the window never depend on where the process stands.
//
// A folder removed (or moved away) and put back under its path is another
// folder: the descriptor still names the old one. Writes through a value
// whose path no longer names its descriptor's folder fail as in a removed
// folder; lookedUpAgain() gives the value of the folder the path names now.
//
// A value may be copied to other threads: the descriptor is shared and
// closed with the last copy, and a value never changes.
class DiaryFolder
{
public:
    // The process's working directory, as it is at each call, by relative
    // names: for the files named by a path of their own.
    DiaryFolder() = default;
    // The folder at path (made absolute). When it cannot be opened, the value
    // holds no descriptor and every file operation through it fails as in a
    // removed folder.
    static DiaryFolder open(const QString& path);

    // The absolute path; empty for the working directory.
    const QString& path() const { return m_path; }
    // The descriptor for the *at() calls: AT_FDCWD for the working
    // directory, -1 when the folder could not be opened.
    int fd() const;
    // The file's path as the user knows it in absolute terms, for messages
    // that must name a link's far end.
    QString filePath(const QString& name) const;

    // True when the path still names the descriptor's folder (always for the
    // working directory).
    bool stillNamed() const;
    // This value when the path still names its folder, or when no folder is
    // there now; otherwise the value of the folder found at the path now.
    DiaryFolder lookedUpAgain() const;

    // The same folder: the same descriptor.
    bool operator==(const DiaryFolder& other) const { return m_owner == other.m_owner; }

private:
    struct Owner;
    QString m_path;
    std::shared_ptr<const Owner> m_owner;
};
