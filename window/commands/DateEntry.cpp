// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/DateEntry.h"

#include "calendar/Calendar.h"
#include "runtime/Conversions.h"
#include "runtime/Errors.h"
#include "runtime/LocaleFormats.h"
#include "window/Boxes.h"

#include <cstdint>
#include <optional>

namespace
{
// Numbers of the day and week forms count modulo 65536, like every calendar
// number of the program. A text that is no number throws EConvertError.
std::uint16_t AnswerNumber(const QString& text)
{
    return static_cast<std::uint16_t>(StrToInt(text));
}

bool IsSign(QChar ch)
{
    return ch == u'+' || ch == u'-';
}

// The direction of a sign IsSign() accepts.
Shift ShiftOfSign(QChar sign)
{
    return sign == u'+' ? Shift::Forward : Shift::Back;
}

// "S[+|-]n": n weeks later or earlier with a sign, week n of the displayed
// date's year (same weekday) without one.
Day WeekAnswer(QString rest, Day current)
{
    std::optional<Shift> shift;
    if (!rest.isEmpty() && IsSign(rest.front())) {
        shift = ShiftOfSign(rest.front());
        rest.remove(0, 1);
    }
    const std::uint16_t n = AnswerNumber(rest);
    if (n < 1 || n > 52)
        return current;
    if (shift)
        return ShiftDate(static_cast<std::uint16_t>(7 * n), *shift, current);

    const std::uint16_t week = WeekNumber(current);
    if (week > n)
        return ShiftDate(static_cast<std::uint16_t>(7 * (week - n)), Shift::Back, current);
    if (week < n)
        return ShiftDate(static_cast<std::uint16_t>(7 * (n - week)), Shift::Forward, current);
    return current;
}

// "+n" / "-n": n days later or earlier.
Day RelativeDaysAnswer(const QString& answer, Day current)
{
    const Shift shift = ShiftOfSign(answer.front());
    const std::uint16_t n = AnswerNumber(answer.mid(1));
    if (n < 1 || n > 365)
        return current;
    return ShiftDate(n, shift, current);
}

// Up to three characters: day n of the displayed date's year.
Day DayOfYearAnswer(const QString& answer, Day current)
{
    const std::uint16_t n = AnswerNumber(answer);
    if (n < 1 || n > 365)
        return current;
    return ShiftDate(n, Shift::ToDayOfYear, current);
}

} // namespace

DateEntry::DateEntry(Boxes& boxes) : m_boxes(boxes), m_separator(DateSeparator()) {}

Day DateEntry::ask(const std::function<Day()>& shownDate)
{
    const QString defaultText = DateToStr(shownDate());
    const QString prompt =
        QString("jj") + m_separator + "mm" + m_separator + QString("aaaa ou (±)jjj ou S(±)ss");
    // Cancel gives back the default text, which is handled like any answer.
    const QString answer = m_boxes.InputBox("Entrée une date ?", prompt, defaultText);

    const Day current = shownDate();
    const QChar first = answer.isEmpty() ? QChar() : answer.front();
    if (first == u's' || first == u'S')
        return WeekAnswer(answer.mid(1), current);
    if (IsSign(first))
        return RelativeDaysAnswer(answer, current);
    if (answer.size() < 4)
        return DayOfYearAnswer(answer, current);
    try {
        return StrToDate(answer);
    } catch (const EConvertError&) {
        m_boxes.ShowMessage("Date invalide (" + answer + ")");
        return shownDate();
    }
}
