// Commands that change the displayed day, and the date-entry box.
//
// Every change of day saves the page being left first, while CurrentDate
// still names it, and loads the new page last. A save that fails throws and
// so ends the command before anything changes.
#include "TForm1.h"

#include "Boxes.h"
#include "calendar/Calendar.h"
#include "runtime/Clock.h"
#include "runtime/Conversions.h"
#include "runtime/DateTime.h"
#include "runtime/Errors.h"
#include "runtime/LocaleFormats.h"

#include <cstdint>

namespace
{

// The redraw that ends every change of day: the date, the holiday line (which
// also drops any time of day from CurrentDate) and the page of the new day.
void ShowNewDay(TForm1& form)
{
    form.ShowDate();
    form.ShowHoliday();
    form.LoadDay();
}

// The calendar runs from 1 January of the year 1 to 31 December 9999. A step
// of the arrows past either end throws EConvertError before CurrentDate takes
// it: a date beyond the ends has no name for its page, so no page could ever
// be saved again, nor the day changed back.
TDateTime DayInCalendar(TDateTime date)
{
    std::uint16_t year = 0, month = 0, day = 0;
    DecodeDate(date, year, month, day);
    return date;
}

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

// "S[+|-]n": n weeks later or earlier with a sign, week n of the displayed
// date's year (same weekday) without one.
TDateTime WeekAnswer(QString rest, TDateTime current)
{
    QString sign;
    if (!rest.isEmpty() && IsSign(rest.front())) {
        sign = rest.left(1);
        rest.remove(0, 1);
    }
    const std::uint16_t n = AnswerNumber(rest);
    if (n < 1 || n > 52)
        return current;
    if (!sign.isEmpty())
        return ShiftDate(static_cast<std::uint16_t>(7 * n), sign, current);

    const std::uint16_t week = DayOrWeekNumber("semaine", current);
    if (week > n)
        return ShiftDate(static_cast<std::uint16_t>(7 * (week - n)), "-", current);
    if (week < n)
        return ShiftDate(static_cast<std::uint16_t>(7 * (n - week)), "+", current);
    return current;
}

// "+n" / "-n": n days later or earlier.
TDateTime RelativeDaysAnswer(const QString& answer, TDateTime current)
{
    const QString sign = answer.left(1);
    const std::uint16_t n = AnswerNumber(answer.mid(1));
    if (n < 1 || n > 365)
        return current;
    return ShiftDate(n, sign, current);
}

// Up to three characters: day n of the displayed date's year.
TDateTime DayOfYearAnswer(const QString& answer, TDateTime current)
{
    const std::uint16_t n = AnswerNumber(answer);
    if (n < 1 || n > 365)
        return current;
    return ShiftDate(n, QString(), current);
}

} // namespace

void TForm1::Image1Click()
{
    SaveDay();
    CurrentDate = DayInCalendar(CurrentDate + 1);
    ShowNewDay(*this);
}

// A double click is a second event of its own and moves one more day.
void TForm1::Image1DblClick()
{
    Image1Click();
}

void TForm1::Image2Click()
{
    SaveDay();
    CurrentDate = DayInCalendar(CurrentDate - 1);
    ShowNewDay(*this);
}

void TForm1::Image2DblClick()
{
    Image2Click();
}

void TForm1::J1Click()
{
    Image2Click();
}
void TForm1::J2Click()
{
    Image1Click();
}

void TForm1::Aujourdhui1Click()
{
    SaveDay();
    CurrentDate = Now();
    ShowNewDay(*this);
}

// The help text is the page of 1 January 1900, read and edited like any day.
void TForm1::Aide1Click()
{
    SaveDay();
    CurrentDate = EncodeDate(1900, 1, 1);
    ShowNewDay(*this);
}

void TForm1::Label1Click()
{
    SaveDay();

    const QString defaultText = DateToStr(CurrentDate);
    const QString prompt =
        QString("jj") + DateSep + "mm" + DateSep + QString("aaaa ou (±)jjj ou S(±)ss");
    // Cancel gives back the default text, which is handled like any answer.
    const QString answer = m_boxes.InputBox("Entrée une date ?", prompt, defaultText);

    // The minute tick may have moved CurrentDate while the box was open: every
    // form works from the value it holds now. A number form whose text is no
    // number throws out of here, and the page stays as it is on screen.
    const QChar first = answer.isEmpty() ? QChar() : answer.front();
    if (first == u's' || first == u'S') {
        CurrentDate = WeekAnswer(answer.mid(1), CurrentDate);
    } else if (IsSign(first)) {
        CurrentDate = RelativeDaysAnswer(answer, CurrentDate);
    } else if (answer.size() < 4) {
        CurrentDate = DayOfYearAnswer(answer, CurrentDate);
    } else {
        try {
            CurrentDate = StrToDate(answer);
        } catch (const EConvertError&) {
            m_boxes.ShowMessage("Date invalide (" + answer + ")");
        }
    }

    ShowNewDay(*this);
}

void TForm1::Label2Click()
{
    Label1Click();
}
void TForm1::Date1Click()
{
    Label1Click();
}

// The year and the month captions take clicks and do nothing with them.
void TForm1::Label3Click() {}
void TForm1::Label4Click() {}
