// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/LocaleFormats.h"
#include "runtime/Clock.h"
#include "runtime/Errors.h"

#include <QLocale>

#include "Days.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace
{

// Checks how dates and times are read and written under several national formats. Each format is
// built once from a pair of patterns, then made current for one scope at a time, because the
// conversion functions take no format argument and use the current one. Reading and writing are
// tested apart and then together, as text produced from a date has to be accepted again. The
// fixture fixes the clock, on which missing and two-digit years depend.
const LocaleFormats french = LocaleFormats::french();
const LocaleFormats american = LocaleFormats::fromPatterns("M/d/yy", "h:mm:ss AP t");
const LocaleFormats german = LocaleFormats::fromPatterns("dd.MM.yy", "HH:mm:ss t");
const LocaleFormats swedish = LocaleFormats::fromPatterns("yyyy-MM-dd", "HH:mm:ss t");
// Its pattern has blanks and a final dot, yet dates are written and read without either, as
// 2024.05.15.
const LocaleFormats hungarian = LocaleFormats::fromPatterns("yyyy. MM. dd.", "H:mm:ss t");

// Every test here runs on 15 May 2024 at 07:50: two-digit years fall in 1974 to 2073.
class LocaleFormatsTest : public ::testing::Test
{
protected:
    // As a fixture member the fixed clock lasts for the whole test. The window opens 50 years
    // before the clock's year: 74 gives 1974, while 73 gives 2073.
    ScopedClock clock{MomentAt(2024, 5, 15, 7, 50)};
};

TEST_F(LocaleFormatsTest, PatternsGiveTheSeparatorAndLoseTheTimeZone)
{
    struct Row {
        const char* name;
        // A reference is enough, since the formats are globals that outlive the table.
        const LocaleFormats& formats;
        QChar separator;
        const char* longTime;
    };
    const Row rows[] = {
        {"french", french, u'/', "HH:mm:ss"},      {"american", american, u'/', "h:mm:ss AP"},
        {"german", german, u'.', "HH:mm:ss"},      {"swedish", swedish, u'-', "HH:mm:ss"},
        {"hungarian", hungarian, u'.', "H:mm:ss"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.formats.dateSeparator, row.separator);
        EXPECT_EQ(row.formats.longTimeFormat, row.longTime);
    }
}

TEST_F(LocaleFormatsTest, TheCLocaleGivesTheFrenchFormats)
{
    // fromSystem() depends on the environment of the run, so under any other locale the expected
    // values would not apply.
    if (QLocale::system().language() != QLocale::C)
        GTEST_SKIP() << "the tests set LC_ALL=C.UTF-8";
    const LocaleFormats system = LocaleFormats::fromSystem();
    EXPECT_EQ(system.dateSeparator, u'/');
    EXPECT_EQ(system.shortDateFormat, "dd/MM/yyyy");
    EXPECT_EQ(system.longTimeFormat, "HH:mm:ss");
}

// The order of the parts comes from the current pattern: 5/6/2024 is 5 June in French. With two
// parts the year is the clock's, and 29/02 is accepted only because 2024 is a leap year.
TEST_F(LocaleFormatsTest, StrToDateReadsTheLocaleOrder)
{
    struct Row {
        const char* name;
        const LocaleFormats& formats;
        const char* text;
        std::uint16_t year, month, day;
    };
    const Row rows[] = {
        {"fr padded", french, "15/05/2024", 2024, 5, 15},
        {"fr one digit", french, "5/6/2024", 2024, 6, 5},
        {"fr two-digit year", french, "15/05/24", 2024, 5, 15},
        {"fr window start", french, "01/01/74", 1974, 1, 1},
        {"fr window end", french, "31/12/73", 2073, 12, 31},
        {"fr day and month alone", french, "29/02", 2024, 2, 29},
        {"fr year 1", french, "1/1/0001", 1, 1, 1},
        {"fr year 9999", french, "31/12/9999", 9999, 12, 31},
        {"fr 1900", french, "01/01/1900", 1900, 1, 1},
        {"us short", american, "5/15/24", 2024, 5, 15},
        {"us long year", american, "05/15/2024", 2024, 5, 15},
        {"us month and day alone", american, "12/31", 2024, 12, 31},
        {"us 1900", american, "1/1/1900", 1900, 1, 1},
        {"de", german, "15.05.2024", 2024, 5, 15},
        {"se year first", swedish, "2024-05-15", 2024, 5, 15},
        {"se month and day alone", swedish, "05-15", 2024, 5, 15},
        {"hu bare", hungarian, "2024.05.15", 2024, 5, 15},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Lasts for one turn of the loop, so that no row inherits the format of the one before.
        ScopedLocaleFormats locale(row.formats);
        EXPECT_EQ(StrToDate(row.text), DayAt(row.year, row.month, row.day));
    }
}

// Parsing is strict: no trimming, no other separator and no guessing at the order. "15/5/24" is
// month 15 in the American format and is refused, not swapped. Day and month take one or two
// digits, the year two or four.
TEST_F(LocaleFormatsTest, StrToDateRejectsAnythingElseNamingTheText)
{
    struct Row {
        const char* name;
        const LocaleFormats& formats;
        const char* text;
    };
    const Row rows[] = {
        {"empty", french, ""},
        {"one part", french, "15"},
        {"four parts", french, "15/05/2024/1"},
        {"leading blank", french, " 15/05/2024"},
        {"trailing blank", french, "15/05/2024 "},
        {"blank inside", french, "15/ 05/2024"},
        {"other separator", french, "15-05-2024"},
        {"empty part", french, "15//2024"},
        {"trailing separator", french, "15/05/"},
        {"three-digit day", french, "015/05/2024"},
        {"one-digit year", french, "15/05/4"},
        {"three-digit year", french, "15/05/024"},
        {"five-digit year", french, "15/05/02024"},
        {"sign", french, "+1/05/2024"},
        {"letters", french, "aa/05/2024"},
        {"month name", french, "15/mai/2024"},
        {"day 32", french, "32/01/2024"},
        {"day 0", french, "00/01/2024"},
        {"month 13", french, "15/13/2024"},
        {"year 0", french, "01/01/0000"},
        {"29 Feb of a common year", french, "29/02/2023"},
        {"us day first", american, "15/5/24"},
        {"us 29 Feb 2023", american, "2/29/23"},
        {"de slash", german, "15/05/2024"},
        {"hu with blanks", hungarian, "2024. 05. 15."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedLocaleFormats locale(row.formats);
        try {
            StrToDate(row.text);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& error) {
            // The message quotes the whole text as typed, blanks included, and not just the part
            // that failed.
            EXPECT_EQ(error.message(), QStringLiteral("'%1' n'est pas une date correcte")
                                           .arg(QString::fromUtf8(row.text)));
        }
    }
}

// The American and German patterns ask for yy, but four digits are written all the same; the width
// of day and month does follow the pattern, as in 5/15/2024 against 01.01.1900.
TEST_F(LocaleFormatsTest, DateToStrFollowsThePatternWithAFourDigitYear)
{
    struct Row {
        const char* name;
        const LocaleFormats& formats;
        std::uint16_t year, month, day;
        const char* text;
    };
    const Row rows[] = {
        {"fr", french, 2024, 5, 15, "15/05/2024"},    {"fr year 1", french, 1, 1, 1, "01/01/0001"},
        {"us", american, 2024, 5, 15, "5/15/2024"},   {"us 1900", american, 1900, 1, 1, "1/1/1900"},
        {"de", german, 1900, 1, 1, "01.01.1900"},     {"se", swedish, 9999, 12, 31, "9999-12-31"},
        {"hu", hungarian, 2024, 5, 15, "2024.05.15"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedLocaleFormats locale(row.formats);
        EXPECT_EQ(DateToStr(DayAt(row.year, row.month, row.day)), row.text);
    }
}

// The text a date-entry box starts with must read back as the same date,
// whatever the year: a two-digit year would move 1900 to 2000.
TEST_F(LocaleFormatsTest, DateToStrReadsBackAsTheSameDate)
{
    // The end of 1973 and the start of 2074 lie just outside the two-digit window. Shortened to 73
    // and 74, they would come back as 2073 and 1974.
    const Day samples[] = {DayAt(1, 1, 1),    DayAt(1900, 1, 1),  DayAt(1973, 12, 31),
                           DayAt(2074, 1, 1), DayAt(2024, 2, 29), DayAt(9999, 12, 31)};
    // Pointers avoid copying the formats, which a list of values would do.
    for (const LocaleFormats* formats : {&french, &american, &german, &swedish, &hungarian}) {
        ScopedLocaleFormats locale(*formats);
        for (const Day date : samples) {
            SCOPED_TRACE((formats->shortDateFormat + " " + DateToStr(date)).toStdString());
            EXPECT_EQ(StrToDate(DateToStr(date)), date);
        }
    }
}

TEST_F(LocaleFormatsTest, TimeToStrUsesTheLongTimePattern)
{
    const TimeOfDay eight = TimeOfDayAt(8, 0);
    // 9'999 milliseconds are 9.999 seconds. The expected 09 shows that the fraction is cut off,
    // not rounded up to 10.
    const TimeOfDay afternoon = TimeOfDayAt(13, 5) + std::chrono::milliseconds{9'999};
    {
        ScopedLocaleFormats locale(french);
        EXPECT_EQ(TimeToStr(eight), "08:00:00");
        EXPECT_EQ(TimeToStr(afternoon), "13:05:09");
    }
    // The French scope has closed by now, so this format replaces the fixture's starting one and
    // is not nested in another.
    ScopedLocaleFormats locale(american);
    EXPECT_EQ(TimeToStr(eight), "8:00:00 AM");
    EXPECT_EQ(TimeToStr(afternoon), "1:05:09 PM");
}

TEST_F(LocaleFormatsTest, ScopedFormatsAreRestored)
{
    // Held by value, so the switch below cannot change what is compared afterwards.
    const LocaleFormats before = CurrentLocaleFormats();
    {
        ScopedLocaleFormats locale(german);
        EXPECT_EQ(DateSeparator(), u'.');
    }
    EXPECT_EQ(CurrentLocaleFormats().shortDateFormat, before.shortDateFormat);
    EXPECT_EQ(DateSeparator(), before.dateSeparator);
}

} // namespace
