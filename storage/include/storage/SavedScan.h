// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/FolderScan.h"

#include <QString>
#include <optional>

// The folder's reading kept from one run to the next, outside the folder (in
// the user's cache), so that a start among 100 000 pages stats none of them.
// It is taken again only while the folder's times are those it was saved
// with: an entry that came, went or was renamed since changes them. A page
// changed in place by another program leaves them alone; that change waits
// for the next full reading (the program makes one once a day), or for the
// watch when the program runs. Pages kept as links are stat'ed at each load,
// since a change of their target leaves the folder alone.

// The file of folder's saved reading in cacheFolder, named after the
// folder's real path; empty for a cache inside the folder.
QString SavedScanPath(const QString& folder, const QString& cacheFolder);

// The folder's times, once they are far enough in the past that any later
// change gets other times: the file system's clock moves in steps (a few
// milliseconds), and a change within the step of the last one would give
// the folder the same times. Waits for the step to pass when it is short;
// nullopt when it cannot tell (a file system of whole seconds, changed in
// the last two), or the folder is gone.
std::optional<FolderTimes> SettledTimesOfFolder(const QString& folder);

// Writes scan, saved with times (SettledTimesOfFolder, taken before the
// entries changed since the reading were read again) and the moment of the
// last full reading, in seconds of the system clock. False when it could not
// be written; a failure of the cache never stops the program.
bool SaveScan(const QString& path, const QString& folder, const FolderScan& scan,
              const FolderTimes& times, qint64 fullReadingSeconds);

struct SavedScan {
    FolderScan scan;
    qint64 fullReadingSeconds = 0;
};

// The reading saved for folder, when the folder's times are still those it
// was saved with; its links stat'ed again. nullopt otherwise, or for a file
// missing or damaged.
std::optional<SavedScan> LoadSavedScan(const QString& path, const QString& folder);
