// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/DateNames.h"

#include <array>
#include <cstdint>

namespace
{

constexpr std::array<const char*, 12> MonthNames{"Janvier",   "Février", "Mars",     "Avril",
                                                 "Mai",       "Juin",    "Juillet",  "Aout",
                                                 "Septembre", "Octobre", "Novembre", "Décembre"};

// By DayOfWeek: 1 is Sunday.
constexpr std::array<const char*, 7> DayNames{"Dimanche", "Lundi",    "Mardi", "Mercredi",
                                              "Jeudi",    "Vendredi", "Samedi"};

} // namespace

QString MonthName(TDateTime date)
{
    std::uint16_t year = 0, month = 0, day = 0;
    DecodeDate(date, year, month, day);
    return QString::fromUtf8(MonthNames.at(month - 1));
}

QString DayName(TDateTime date)
{
    return QString::fromUtf8(DayNames.at(DayOfWeek(date) - 1));
}

QString DateHeading(TDateTime date)
{
    std::uint16_t year = 0, month = 0, day = 0;
    DecodeDate(date, year, month, day);
    return DayName(date) + u' ' + QString::number(day) + u' ' + MonthName(date) + u' ' +
           QString::number(year);
}
