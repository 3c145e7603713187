// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowFixture.h"

#include <QCoreApplication>
#include <cmath>

TDateTime At(int year, int month, int day, int hour, int minute, int second)
{
    const TDateTime date =
        EncodeDate(std::uint16_t(year), std::uint16_t(month), std::uint16_t(day));
    const TDateTime time =
        EncodeTime(std::uint16_t(hour), std::uint16_t(minute), std::uint16_t(second), 0);
    // Before 30 December 1899 the time of day is the fraction away from zero.
    return date < 0 ? date - time : date + time;
}

QString DateText(TDateTime value)
{
    std::uint16_t year = 0, month = 0, day = 0;
    DecodeDate(value, year, month, day);
    QString text = QString("%1-%2-%3")
                       .arg(year, 4, 10, QChar('0'))
                       .arg(month, 2, 10, QChar('0'))
                       .arg(day, 2, 10, QChar('0'));
    if (value != std::trunc(value)) {
        std::uint16_t hour = 0, minute = 0, second = 0, ms = 0;
        DecodeTime(value, hour, minute, second, ms);
        text += QString(" %1:%2").arg(hour, 2, 10, QChar('0')).arg(minute, 2, 10, QChar('0'));
    }
    return text;
}

TestWindow::TestWindow(TDateTime now, Shows shows) : clock(now)
{
    if (shows == Shows::Today)
        display(DateOf(now));
}

void TestWindow::display(TDateTime day)
{
    form.page().closeUntilLoaded();
    run([&] { form.showDay(day); });
}

void TestWindow::run(const std::function<void()>& command)
{
    RunGuarded(command);
}

void TestWindow::tick()
{
    run([this] { form.minuteTick().tick(); });
    QCoreApplication::sendPostedEvents();
}

void TestWindow::checkReminders()
{
    run([this] { form.minuteTick().checkReminders(); });
    QCoreApplication::sendPostedEvents();
}

QString TestWindow::caption(const char* labelName) const
{
    const auto* label = form.findChild<QLabel*>(labelName);
    return label ? label->text() : QString("<no %1>").arg(labelName);
}

QStringList TestWindow::settingsLines() const
{
    QStringList lines = decodeCp1252(folder.read("quotidor.ini")).split("\r\n");
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}
