// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"
#include "runtime/DiaryFolder.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <stop_token>

// A file of a page as one reading of the folder found it.
struct PageFileSeen {
    Day day;
    bool isMemo = false;
    // FileVersion() of the file.
    qint64 version = 0;
    // The entry is a link: a change to its target leaves the folder's times
    // alone, so a saved reading never vouches for it.
    bool isLink = false;
};

// What tells one state of the folder's list of entries from another: any
// entry that comes, goes or is renamed changes its time of change and of
// status change. A file changed in place leaves them alone.
struct FolderTimes {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 changed = 0;       // mtime, in nanoseconds
    qint64 statusChanged = 0; // ctime, in nanoseconds
    bool operator==(const FolderTimes&) const = default;
};

// The folder's times as they are now; all zero when it cannot be stat'ed.
FolderTimes TimesOfFolder(const QString& folder);

// What one reading of the working folder finds: the conflict copies of each
// day, the temporaries that saves killed before their end left behind, and
// the page files with their versions, which the search index compares with
// what it read. The folder holds two files for every page of years of use;
// it is read in one pass.
struct FolderScan {
    // By day key, each list sorted by name.
    QMap<QString, QStringList> conflictCopies;
    QStringList leftoverTemporaries;
    // In the folder's order.
    QList<PageFileSeen> pageFiles;
    // The folder's times taken before the reading: a change after it
    // changes them.
    FolderTimes times;
    // False when the folder could not be read.
    bool read = false;
};

// Reads the folder; finds nothing in a folder that cannot be read, nor once
// stop is asked (checked at each entry: the program is closing). Touches no
// state of the program: safe on any thread.
FolderScan ScanFolder(const QString& folder, std::stop_token stop = {});

// Reads again the entries of those names, each as it is now, into scan: a
// page file's version (or its absence), a leftover temporary, a conflict
// copy. For the few entries the watch saw change since the reading.
void RereadEntries(FolderScan& scan, const QString& folder, const QSet<QString>& names);

// What tells one version of a file from another without reading it: a mix
// of its inode, size, time of change and time of status change, in
// nanoseconds; 0 for no plain file there (links followed). More than the
// quick stamp of runtime/ (size and time of change): a sync engine gives the
// file it brings the other machine's time of change, but it renames a new
// file into place, which shows in the inode and the status time.
qint64 FileVersion(const QString& path);

// Deletes the leftover temporaries a reading found in folder, each only while
// it is still such a file and old enough to be no save under way
// (RemoveLeftoverTemporary, runtime/TextFile.h); one that cannot be deleted
// stays.
void RemoveLeftoversFound(const DiaryFolder& folder, const QStringList& names);

// A folder entry that is a plain file, or a link to one.
bool IsFileEntry(const QString& folder, const QString& name);
