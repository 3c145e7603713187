#pragma once

#include "runtime/DateTime.h"

#include <QString>

// The French public holiday that falls on the date ("Noël", "L.Pâques", ...),
// or the empty text. Easter comes from the program's own lunar approximation.
QString HolidayName(TDateTime date);
