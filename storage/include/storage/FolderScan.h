// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <stop_token>

// What one reading of the working folder finds besides the pages: the
// conflict copies of each day, and the temporaries that saves killed before
// their end left behind. The folder holds two files for every page of years
// of use; it is read in one pass, and the names of pages never become text.
struct FolderScan {
    // By day key, each list sorted by name.
    QMap<QString, QStringList> conflictCopies;
    QStringList leftoverTemporaries;
    // False when the folder could not be read.
    bool read = false;
};

// Reads the folder; finds nothing in a folder that cannot be read, nor once
// stop is asked (checked at each entry: the program is closing). Touches no
// state of the program: safe on any thread.
FolderScan ScanFolder(const QString& folder, std::stop_token stop = {});

// A folder entry that is a plain file, or a link to one.
bool IsFileEntry(const QString& folder, const QString& name);
