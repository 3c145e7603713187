// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/DateNames.h"

#include <array>
#include <cstdint>

namespace
{

// In calendar order from January; the accented names are UTF-8 bytes, so they must be read with
// fromUtf8.
constexpr std::array<const char*, 12> MonthNames{"Janvier",   "Février", "Mars",     "Avril",
                                                 "Mai",       "Juin",    "Juillet",  "Aout",
                                                 "Septembre", "Octobre", "Novembre", "Décembre"};

// By weekday, from Sunday.
constexpr std::array<const char*, 7> DayNames{"Dimanche", "Lundi",    "Mardi", "Mercredi",
                                              "Jeudi",    "Vendredi", "Samedi"};

} // namespace

QString MonthName(Day date)
{
    // Months count from 1, the table from 0: May, month 5, reads entry 4, "Mai".
    return QString::fromUtf8(MonthNames.at(static_cast<std::size_t>(date.month() - 1)));
}

QString DayName(Day date)
{
    // c_encoding() is already 0 for Sunday, so Wednesday, 3, gives "Mercredi" without a shift.
    return QString::fromUtf8(DayNames.at(date.weekday().c_encoding()));
}

QString DateHeading(Day date)
{
    // QString::number ignores the locale and pads nothing: day 5 stays "5".
    return DayName(date) + u' ' + QString::number(date.dayOfMonth()) + u' ' + MonthName(date) +
           u' ' + QString::number(date.year());
}
