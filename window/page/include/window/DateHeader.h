// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"

#include <QObject>

class ClickableLabel;
class ClientArea;
class QLabel;

// The date on the left page: the red block with the day name ("Label2") over
// the day of the month ("Label1"), the month ("Label4") and the year
// ("Label3") beside it, the holiday line ("Label34") and the day-of-year and
// week line ("Label5"). A click on the day or the day name asks for a date.
class DateHeader : public QObject
{
    Q_OBJECT
public:
    explicit DateHeader(const ClientArea& area, QObject* parent = nullptr);

    // The captions and the holiday line of the day.
    void show(Day day);

signals:
    void dateEntryAsked();

private:
    ClickableLabel* m_dayOfMonth;
    ClickableLabel* m_dayName;
    QLabel* m_year;
    QLabel* m_month;
    QLabel* m_dayAndWeek;
    QLabel* m_holiday;
};
