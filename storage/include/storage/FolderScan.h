// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"
#include "runtime/DiaryFolder.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <stop_token>

// A file of a page as one reading of the folder found it.
struct PageFileSeen {
    Day day;
    bool isMemo = false;
    // FileVersion() of the file.
    qint64 version = 0;
};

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
    // False when the folder could not be read.
    bool read = false;
};

// Reads the folder; finds nothing in a folder that cannot be read, nor once
// stop is asked (checked at each entry: the program is closing). Touches no
// state of the program: safe on any thread.
FolderScan ScanFolder(const QString& folder, std::stop_token stop = {});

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
