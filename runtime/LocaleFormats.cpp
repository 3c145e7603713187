// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/LocaleFormats.h"

#include "runtime/Clock.h"
#include "runtime/Errors.h"

#include <QLocale>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <array>

namespace
{

// Writes dates and times as text and reads dates back, under one set of formats for the whole
// process, read from the system at first use. DateToStr and StrToDate both reduce the short date
// pattern to the order of its numeric fields and share one separator. ScopedLocaleFormats replaces
// the set for its lifetime and then restores it. No lock guards the set here, and a reference from
// CurrentLocaleFormats sees later changes.
LocaleFormats& current()
{
    static LocaleFormats formats = LocaleFormats::fromSystem();
    return formats;
}

// A time zone has no place in a reminder's time: drops the "t" fields and
// the blanks that stood before them.
QString withoutTimeZone(const QString& pattern)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar ch = pattern[i];
        if (ch == u'\'')
            quoted = !quoted;
        // A quoted "t" is literal text and stays. A run goes letter by letter: "HH:mm:ss tttt"
        // becomes "HH:mm:ss".
        if (!quoted && ch == u't') {
            while (!out.isEmpty() && out.back().isSpace())
                out.chop(1);
            continue;
        }
        out += ch;
    }
    // A zone at the front leaves the blank that followed it: "t HH:mm" is " HH:mm" until trimmed.
    return out.trimmed();
}

// The numeric fields of a short date pattern, in their order.
struct DatePattern {
    std::array<char, 3> order{'d', 'M', 'y'};
    bool padDay = true;
    bool padMonth = true;
};

// Reads the pattern in runs of one repeated character: "yyyy-MM-dd" gives the order y, M, d with
// both paddings, "d/M/yy" gives d, M, y with none.
DatePattern parseDatePattern(const QString& pattern)
{
    DatePattern parsed;
    std::array<char, 3> order{};
    int found = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar ch = pattern[i];
        if (ch == u'\'') {
            quoted = !quoted;
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run] == ch)
            ++run;
        i += run;
        if (quoted)
            continue;
        // Three or more "d" stand for the weekday's name, not the day's number. A month counts at
        // any length, since even "MMM" is written as a number here.
        const char field = ch == u'd' && run <= 2 ? 'd' : ch == u'M' ? 'M' : ch == u'y' ? 'y' : 0;
        if (field == 0 ||
            std::find(order.begin(), order.begin() + found, field) != order.begin() + found)
            continue;
        if (found == 3)
            break;
        order[found++] = field;
        // Padding is kept even if the order falls back to the default: "d/M" still gives unpadded
        // days and months.
        if (field == 'd')
            parsed.padDay = run == 2;
        if (field == 'M')
            parsed.padMonth = run >= 2;
    }
    // A pattern without all three fields is of no use: keep day, month, year.
    if (found == 3)
        parsed.order = order;
    return parsed;
}

QString datePart(int value, bool pad)
{
    return QString::number(value).rightJustified(pad ? 2 : 1, u'0');
}

bool allDigits(const QString& text)
{
    // Stricter than toInt, which would also take a sign or surrounding blanks, as in "+5".
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

LocaleFormats LocaleFormats::french()
{
    return {QChar(u'/'), QStringLiteral("dd/MM/yyyy"), QStringLiteral("HH:mm:ss")};
}

LocaleFormats LocaleFormats::fromSystem()
{
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C)
        return french();
    return fromPatterns(system.dateFormat(QLocale::ShortFormat),
                        system.timeFormat(QLocale::LongFormat));
}

LocaleFormats LocaleFormats::fromPatterns(const QString& shortDateFormat,
                                          const QString& longTimeFormat)
{
    // The first character that is neither a letter nor a quote: "d. M. yyyy" gives '.'. A pattern
    // without one keeps '/'.
    QChar separator(u'/');
    for (const QChar ch : shortDateFormat) {
        if (!ch.isLetter() && ch != u'\'') {
            separator = ch;
            break;
        }
    }
    return {separator, shortDateFormat, withoutTimeZone(longTimeFormat)};
}

const LocaleFormats& CurrentLocaleFormats()
{
    return current();
}

void SetLocaleFormats(const LocaleFormats& formats)
{
    current() = formats;
}

// m_previous is set before the body changes the formats. Nested scopes must end in reverse order,
// or an older set comes back too late.
ScopedLocaleFormats::ScopedLocaleFormats(const LocaleFormats& formats)
    : m_previous(CurrentLocaleFormats())
{
    SetLocaleFormats(formats);
}

ScopedLocaleFormats::~ScopedLocaleFormats()
{
    SetLocaleFormats(m_previous);
}

QChar DateSeparator()
{
    return CurrentLocaleFormats().dateSeparator;
}

QString DateToStr(Day value)
{
    // Built from the pattern's fields and separator, with a four-digit year,
    // so that StrToDate always reads the text back as the same date.
    const LocaleFormats& formats = CurrentLocaleFormats();
    const DatePattern pattern = parseDatePattern(formats.shortDateFormat);
    const int year = value.year(), month = value.month(), day = value.dayOfMonth();
    QStringList parts;
    for (const char field : pattern.order) {
        if (field == 'd')
            parts << datePart(day, pattern.padDay);
        else if (field == 'M')
            parts << datePart(month, pattern.padMonth);
        else
            parts << QString::number(year).rightJustified(4, u'0');
    }
    return parts.join(formats.dateSeparator);
}

QString TimeToStr(TimeOfDay time)
{
    return QLocale::system().toString(
        QTime::fromMSecsSinceStartOfDay(static_cast<int>(time.count())),
        CurrentLocaleFormats().longTimeFormat);
}

Day StrToDate(const QString& text)
{
    const auto fail = [&text]() {
        return EConvertError(QStringLiteral("'%1' n'est pas une date correcte").arg(text));
    };
    const LocaleFormats& formats = CurrentLocaleFormats();
    const DatePattern pattern = parseDatePattern(formats.shortDateFormat);
    const QStringList parts = text.split(formats.dateSeparator);
    if (parts.size() != 2 && parts.size() != 3)
        throw fail();

    const int nowYear = Now().day.year();
    int year = nowYear, month = 0, day = 0;
    qsizetype next = 0;
    for (const char field : pattern.order) {
        // next stays put when the year is left out, so under "yyyy-MM-dd" the text "03-05" still
        // reads as 5 March of the current year.
        if (field == 'y' && parts.size() == 2)
            continue;
        const QString& part = parts[next++];
        if (!allDigits(part))
            throw fail();
        // Digits too many for an int give 0 here; the length checks below refuse such a part
        // anyway.
        const int number = part.toInt();
        if (field == 'y') {
            if (part.size() == 4) {
                year = number;
            } else if (part.size() == 2) {
                // The century that puts the year within 50 years back and 49 ahead.
                const int first = nowYear - 50;
                // The remainder may be negative, hence the added 100. With 2025 as the current
                // year, first is 1975: "30" gives -45, then 55, so 2030; "80" gives -95, then 5,
                // so 1980.
                year = first + ((number - first) % 100 + 100) % 100;
            } else {
                throw fail();
            }
        } else {
            if (part.size() > 2)
                throw fail();
            (field == 'd' ? day : month) = number;
        }
    }
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        throw fail();
    // The day has no upper bound above; a date that FromDate does not return ends in the same
    // error.
    if (const std::optional<Day> date = Day::FromDate(year, month, day))
        return *date;
    throw fail();
}
