// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"

#include <QString>

// The French public holiday that falls on the date ("Noël", "L.Pâques", ...),
// or the empty text. A fixed holiday wins over an
// Easter-based one on the same day. Easter comes from the program's own lunar
// approximation, which starts in 1989: earlier years have only the fixed ones.
QString HolidayName(Day date);
