// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"

#include <QChar>
#include <functional>

class Boxes;

// The date-entry box ("Entrée une date ?") and the reading of its answer: a
// calendar date in the locale's short format, a day of the year ("100"), a
// count of days ("+10", "-10"), a week of the year ("S20") or a count of
// weeks ("S+2", "S-2").
class DateEntry
{
public:
    // The separator in the prompt is the locale's, taken once, now.
    explicit DateEntry(Boxes& boxes);

    // Opens the box on the date shown and gives the date its answer names.
    // Every form works from the date shown once the box has closed (the
    // minute tick may have moved it meanwhile); a number out of range gives
    // that date back. A calendar date the locale refuses is reported in a box
    // and gives the date back too. A number form whose text is no number
    // throws EConvertError.
    Day ask(const std::function<Day()>& shownDate);

private:
    Boxes& m_boxes;
    QChar m_separator;
};
