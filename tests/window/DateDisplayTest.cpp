// SPDX-License-Identifier: GPL-3.0-or-later
// The date display: the five date captions and the holiday line.
#include "QtPrinters.h"
#include "ScratchFolder.h"
#include "ScriptedBoxes.h"
#include "WindowFixture.h"
#include "runtime/DateTime.h"
#include "window/ClientArea.h"
#include "window/DateHeader.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <ostream>

namespace
{

// A date header drawn into a client area, with no window around it. The area is declared first
// because the header takes it at construction; swapping the two would hand over an object not yet
// built.
class DateDisplayTest : public ::testing::Test
{
protected:
    ClientArea area{nullptr};
    DateHeader header{area};
};

// One date and the text expected in its five captions, held as UTF-8 and decoded when compared, so
// that accents such as the one in "Décembre" match.
struct CaptionsRow {
    const char* name;
    std::uint16_t year, month, day;
    const char* dayOfMonth;
    const char* dayName;
    const char* monthName;
    const char* yearText;
    const char* weekLine;
};

// The day count includes the date itself: 1 March 2024 is 31 + 29 + 1 = 61, and 15 August 2023 is
// 212 + 15 = 227. The week can belong to the year before while the day count starts again, as on 1
// January 2026.
const CaptionsRow CaptionsRows[] = {
    {"leap year March", 2024, 3, 1, "1", "Vendredi", "Mars", "2024", "Jours 61, Semaines 9"},
    {"new year in the last week of the year before", 2026, 1, 1, "1", "Jeudi", "Janvier", "2026",
     "Jours 1, Semaines 52"},
    {"help page", 1900, 1, 1, "1", "Lundi", "Janvier", "1900", "Jours 1, Semaines 1"},
    {"last day of a leap year", 2024, 12, 31, "31", "Mardi", "Décembre", "2024",
     "Jours 366, Semaines 53"},
    {"August without circumflex", 2023, 8, 15, "15", "Mardi", "Aout", "2023",
     "Jours 227, Semaines 33"},
    {"a Sunday", 2024, 5, 19, "19", "Dimanche", "Mai", "2024", "Jours 140, Semaines 20"},
    {"a Saturday in the year 1", 1, 1, 6, "6", "Samedi", "Janvier", "1", "Jours 6, Semaines 1"},
};

// The time of day never shows, and numbers are plain decimals whatever the
// locale says.
TEST_F(DateDisplayTest, TheHeaderWritesTheFiveCaptions)
{
    // The default locale belongs to the whole process, so it is kept here and put back after the
    // loop; otherwise later tests would run in German. A German locale groups thousands, so a year
    // written through it would read "2.024". The checks in the loop are EXPECTs, which let it run
    // on to the restore.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const auto& row : CaptionsRows) {
        {
            SCOPED_TRACE(row.name);
            // The same header serves all the rows, so a caption left over from the previous row
            // fails here.
            header.show(DayAt(row.year, row.month, row.day));

            // The label numbers do not follow the order of the captions: the month is in Label4
            // and the year in Label3.
            EXPECT_EQ(Child<QLabel>(area, "Label1")->text(), QString::fromUtf8(row.dayOfMonth));
            EXPECT_EQ(Child<QLabel>(area, "Label2")->text(), QString::fromUtf8(row.dayName));
            EXPECT_EQ(Child<QLabel>(area, "Label4")->text(), QString::fromUtf8(row.monthName));
            EXPECT_EQ(Child<QLabel>(area, "Label3")->text(), QString::fromUtf8(row.yearText));
            EXPECT_EQ(Child<QLabel>(area, "Label5")->text(), QString::fromUtf8(row.weekLine));
        }
    }
    QLocale::setDefault(previous);
}

TEST_F(DateDisplayTest, EveryMonthAndDayNameIsWritten)
{
    const char* months[] = {"Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
                            "Juillet", "Aout",    "Septembre", "Octobre", "Novembre", "Décembre"};
    // The 28th exists in all twelve months. Months count from 1 and the table from 0, hence month
    // - 1.
    for (std::uint16_t month = 1; month <= 12; ++month) {
        header.show(DayAt(2025, month, 28));
        EXPECT_EQ(Child<QLabel>(area, "Label4")->text(), QString::fromUtf8(months[month - 1]))
            << month;
    }
    // 1 to 7 June 2025 run from Sunday to Saturday.
    const char* days[] = {"Dimanche", "Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi"};
    for (std::uint16_t day = 1; day <= 7; ++day) {
        header.show(DayAt(2025, 6, day));
        EXPECT_EQ(Child<QLabel>(area, "Label2")->text(), QString::fromUtf8(days[day - 1])) << day;
    }
}

struct HolidayRow {
    const char* name;
    std::uint16_t year, month, day;
    const char* holiday;
};

// The line shows the holiday of the date, or nothing.
const HolidayRow HolidayRows[] = {
    {"plain day", 2024, 5, 15, ""},
    {"Easter Monday", 2024, 4, 1, "L.Pâques"},
    {"Ascension", 2024, 5, 9, "Ascension"},
    {"Whit Monday", 2024, 5, 20, "L.Pentecôte"},
    {"Christmas", 2024, 12, 25, "Noël"},
    {"help page", 1900, 1, 1, "Nouvelle An"},
    {"before 1899", 1789, 7, 14, "Fête Nationale"},
    {"the day before, before 1899", 1789, 7, 13, ""},
};

TEST_F(DateDisplayTest, TheHolidayLineNamesTheHolidayOfTheDate)
{
    // The movable rows follow from Easter on 31 March 2024: the Monday is 1 day later, Ascension
    // 39 days (9 May) and Whit Monday 50 days (20 May). The row for 13 July 1789 checks that the
    // holiday of the 14th does not slip by a day on dates before 1899.
    for (const auto& row : HolidayRows) {
        SCOPED_TRACE(row.name);
        const Day date = DayAt(row.year, row.month, row.day);
        Child<QLabel>(area, "Label34")->setText("x"); // a previous day's name must go

        header.show(date);

        EXPECT_EQ(Child<QLabel>(area, "Label34")->text(), QString::fromUtf8(row.holiday));
    }
}

// A day change drops the time of day: between events the date shown is a
// whole date.
TEST(DateShown, ChangeOfDayKeepsTheDateAlone)
{
    // One window goes through all the rows, so each change starts from the day of the row before,
    // including the jumps from 2024 to 1900 and on to 1789.
    TestWindow window;
    MainWindow& form = window.form;
    for (const auto& row : HolidayRows) {
        SCOPED_TRACE(row.name);
        const Day date = DayAt(row.year, row.month, row.day);

        form.showDay(date);

        EXPECT_EQ(form.shownDate(), date);
        EXPECT_EQ(Child<QLabel>(form, "Label34")->text(), QString::fromUtf8(row.holiday));
    }
}

} // namespace
