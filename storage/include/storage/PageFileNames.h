// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/DateTime.h"

#include <QStringView>
#include <optional>

// Which day a file of the folder belongs to, when it is one of a page's two
// files: DayKey + ".tx2" (the slots) or DayKey + ".tx1" (the notes). Any
// other name (the settings, the lock, a temporary file of a save, a
// synchronisation copy) is no page file.
//
// A key does not say where its year ends: "11111" could be day 1111 of year
// 1 as well as day 1 of year 1111. Only four-digit years are read back (1000
// to 9999), which covers the help page of 1900 and every day a diary is kept
// for; a key of an earlier year is not read as a page.
struct PageFileName {
    TDateTime day = 0;
    bool isMemo = false;
};

std::optional<PageFileName> ParsePageFileName(QStringView fileName);
