// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/DateTime.h"
#include "storage/DayFiles.h"
#include "storage/PageFileNames.h"

#include <QString>

// The day counts of runtime/DateTime.h, for the index (search/) alone, which
// still names its pages by them: each goes to the form that takes a Day. The
// rest of the program speaks in days.

inline QString SlotFileName(TDateTime day)
{
    return SlotFileName(DayOf(day));
}

inline QString MemoFileName(TDateTime day)
{
    return MemoFileName(DayOf(day));
}

inline bool HasPageFiles(TDateTime day)
{
    return HasPageFiles(DayOf(day));
}
