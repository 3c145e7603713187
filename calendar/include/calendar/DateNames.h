// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"

#include <QString>

// The program's own French names, whatever the language of the system.
// "Janvier" to "Décembre" (August is "Aout", without a circumflex).
QString MonthName(Day date);
// "Dimanche" to "Samedi".
QString DayName(Day date);
// The date as the date page heads it: day name, day of the month, month,
// year, with plain decimals: "Mercredi 15 Mai 2024".
QString DateHeading(Day date);
