// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"

#include <QChar>
#include <QString>

// The locale's date and time formats, as Qt format patterns (dd/MM/yyyy, HH:mm:ss).
struct LocaleFormats {
    QChar dateSeparator;
    QString shortDateFormat;
    QString longTimeFormat;

    // dd/MM/yyyy, HH:mm:ss, separator '/'.
    static LocaleFormats french();
    // From QLocale::system(); the French formats when the system locale is C or POSIX.
    static LocaleFormats fromSystem();
    // The date separator is the first character of the date pattern that is
    // neither a letter nor a quote. A time zone field ("t") is dropped from
    // the time pattern.
    static LocaleFormats fromPatterns(const QString& shortDateFormat,
                                      const QString& longTimeFormat);
};

// The formats in force; the system's until a test or the program sets others.
const LocaleFormats& CurrentLocaleFormats();
void SetLocaleFormats(const LocaleFormats& formats);

// Sets the formats for as long as the object lives (tests).
class ScopedLocaleFormats
{
public:
    explicit ScopedLocaleFormats(const LocaleFormats& formats);
    ~ScopedLocaleFormats();
    ScopedLocaleFormats(const ScopedLocaleFormats&) = delete;
    ScopedLocaleFormats& operator=(const ScopedLocaleFormats&) = delete;

private:
    LocaleFormats m_previous;
};

// The locale's date separator.
QChar DateSeparator();

// In the short date format; a two-digit year pattern is widened to four digits
// so that the text always reads back as the same date.
QString DateToStr(Day day);
// In the long time format.
QString TimeToStr(TimeOfDay time);

// Day, month and year in the order of the short date format, separated by its
// separator; one- or two-digit day and month, two- or four-digit year, or a
// day and month alone in the current year (Now). Anything else, or an
// impossible date, throws EConvertError.
Day StrToDate(const QString& text);
