// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"

#include <QStringView>
#include <cstdint>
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
struct PageFile {
    Day day;
    bool isMemo = false;
};

std::optional<PageFile> ParsePageFile(QStringView fileName);

// Whether the day has page files at all. A key of a year before 1000 may read
// back as another day's: year 202, day 41 gives "20241", the key of 1 January
// 2024. Such a day has no files, or its page would show and overwrite that
// other day's; so has a day whose key another day gives too (year 1, day 11
// and year 11, day 1 are both "111"). Every other day keeps its key, also one
// that reads back as no page ("53", year 5, day 3). Ask before turning a day
// into a file name.
bool HasPageFiles(Day day);
bool HasPageFiles(std::uint16_t year, std::uint16_t dayOfYear);

// The help page is the page of 1 January 1900 ("19001.tx1", "19001.tx2"),
// read and edited as any day's, but no day of the diary: a search leaves it
// out, or its text about every command would fill the results.
inline constexpr Day HelpPageDay{std::chrono::year{1900} / std::chrono::January / 1};
