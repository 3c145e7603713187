// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"

#include <QString>

// Fills the folder with count day files (a slot file and a memo file per
// day, from 1 January 1901 on), as a diary kept for many years would hold,
// leaving out the page of the day skip. Returns the number written.
int FillWithDayFiles(const QString& folder, int count, Day skip);
