// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Days.h"

// A date the test knows to lie in the calendar.
constexpr Day Date(int year, int month, int day)
{
    return DayAt(year, month, day);
}
