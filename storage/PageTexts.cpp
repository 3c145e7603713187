// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/PageTexts.h"

#include <QChar>

// Turns days, minutes and memo text into the forms shown or stored, without keeping any state.
QString DayInDigits(Day day)
{
    return QStringLiteral("%1/%2/%3")
        .arg(day.dayOfMonth(), 2, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.year(), 4, 10, QLatin1Char('0'));
}

QString MinuteText(int minuteOfDay)
{
    return QStringLiteral("%1:%2")
        .arg(minuteOfDay / 60, 2, 10, QLatin1Char('0'))
        .arg(minuteOfDay % 60, 2, 10, QLatin1Char('0'));
}

QString SlotTimeText(int slot)
{
    return MinuteText(SlotStartMinute(slot));
}

QStringList MemoLines(const QString& memo)
{
    QStringList lines = memo.split(u'\n');
    // Drops blank lines at the end only; an empty memo splits into one empty line and so gives no
    // lines.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

QString AppendMemoLine(const QString& memo, const QString& line)
{
    // A memo ending in a line break already has an empty last line, which the new text fills:
    // "a\n" and "b" give "a\nb".
    if (memo.isEmpty() || memo.endsWith(u'\n'))
        return memo + line;
    return memo + u'\n' + line;
}
