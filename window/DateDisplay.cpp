// Date display: the five date captions and the holiday line.
#include "TForm1.h"

#include "ClickableLabel.h"
#include "calendar/Calendar.h"
#include "calendar/Holidays.h"
#include "runtime/DateTime.h"

#include <QLabel>
#include <array>

namespace
{

// The program's own French names, whatever the language of the system.
constexpr std::array<const char*, 12> MonthNames{"Janvier",   "Février", "Mars",     "Avril",
                                                 "Mai",       "Juin",    "Juillet",  "Aout",
                                                 "Septembre", "Octobre", "Novembre", "Décembre"};

// By DayOfWeek: 1 is Sunday.
constexpr std::array<const char*, 7> DayNames{"Dimanche", "Lundi",    "Mardi", "Mercredi",
                                              "Jeudi",    "Vendredi", "Samedi"};

} // namespace

// Numbers are plain decimals: no locale grouping, no leading zeros.
void TForm1::ShowDate()
{
    std::uint16_t year = 0, month = 0, day = 0;
    DecodeDate(CurrentDate, year, month, day);
    Label4->setText(QString::fromUtf8(MonthNames.at(month - 1)));
    Label3->setText(QString::number(year));
    Label2->setText(QString::fromUtf8(DayNames.at(DayOfWeek(CurrentDate) - 1)));
    Label1->setText(QString::number(day));
    Label5->setText("Jours " + QString::number(DayOrWeekNumber("jour", CurrentDate)) +
                    ", Semaines " + QString::number(DayOrWeekNumber("semaine", CurrentDate)));
}

// From here on CurrentDate holds the whole date, without its time of day.
void TForm1::ShowHoliday()
{
    std::uint16_t year = 0, month = 0, day = 0;
    DecodeDate(CurrentDate, year, month, day);
    CurrentDate = EncodeDate(year, month, day);
    Label34->setText(HolidayName(CurrentDate));
}
