// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/DateHeader.h"

#include "calendar/Calendar.h"
#include "calendar/DateNames.h"
#include "calendar/Holidays.h"
#include "window/ClickableLabel.h"
#include "window/ClientArea.h"
#include "window/ControlNames.h"

DateHeader::DateHeader(const ClientArea& area, QObject* parent)
    : QObject(parent), m_dayOfMonth(area.dateLabels().dayOfMonth),
      m_dayName(area.dateLabels().dayName), m_year(area.dateLabels().year),
      m_month(area.dateLabels().month), m_dayAndWeek(area.dateLabels().weekLine),
      m_holiday(area.dateLabels().holiday)
{
    // The year and the month take clicks too, and do nothing with them.
    for (ClickableLabel* label : {m_dayOfMonth, m_dayName})
        connect(label, &ClickableLabel::clicked, this, &DateHeader::dateEntryAsked);
}

// Numbers are plain decimals: no locale grouping, no leading zeros.
void DateHeader::show(Day day)
{
    const int year = day.year(), month = day.month(), dayOfMonth = day.dayOfMonth();
    m_month->setText(MonthName(day));
    m_year->setText(QString::number(year));
    m_dayName->setText(DayName(day));
    m_dayOfMonth->setText(QString::number(dayOfMonth));
    // The block reads "14", "Dimanche": a screen reader tells the whole date.
    const QString fullDate = FullDateForSpeech(year, month, dayOfMonth);
    m_dayOfMonth->setAccessibleDescription(fullDate);
    m_dayName->setAccessibleDescription(fullDate);
    m_dayAndWeek->setText("Jours " + QString::number(DayOfYear(day)) + ", Semaines " +
                          QString::number(WeekNumber(day)));
    m_holiday->setText(HolidayName(day));
    NameHolidayLine(*m_holiday);
}
