/*
 * Builds a window on a working folder for tests of its commands, and reads back what they leave
 * behind. Errors that escape a command started through run() reach the scripted boxes by way of
 * the reporter the constructor installs. The other helpers turn dates, settings and captions into
 * plain text to compare.
 */
#include "CommandsFixture.h"

#include "runtime/Cp1252.h"
#include "runtime/DateTime.h"
#include "runtime/ErrorGuard.h"

#include <QLabel>
#include <cmath>

QString DateText(TDateTime value)
{
    std::uint16_t year = 0, month = 0, day = 0;
    DecodeDate(value, year, month, day);
    QString text = QString("%1-%2-%3")
                       .arg(year, 4, 10, QChar('0'))
                       .arg(month, 2, 10, QChar('0'))
                       .arg(day, 2, 10, QChar('0'));
    // A fraction is a time of day: 07:50 on 15 May gives "2024-05-15 07:50", midnight the bare
    // date.
    if (value != std::trunc(value)) {
        std::uint16_t hour = 0, minute = 0, second = 0, ms = 0;
        DecodeTime(value, hour, minute, second, ms);
        text += QString(" %1:%2").arg(hour, 2, 10, QChar('0')).arg(minute, 2, 10, QChar('0'));
    }
    return text;
}

CommandsFixture::CommandsFixture() : clock(EncodeDate(2024, 5, 15) + EncodeTime(7, 50, 0, 0))
{
    SetErrorReporter([this](const QString& message) { boxes.ShowError(message); });
    display(EncodeDate(2024, 5, 15));
}

CommandsFixture::~CommandsFixture()
{
    // The reporter captures this, so it must go before the members are destroyed.
    SetErrorReporter(nullptr);
}

void CommandsFixture::display(TDateTime date)
{
    // The page shown before is left without a save.
    form.page().closeUntilLoaded();
    form.showDay(date);
}

void CommandsFixture::run(const std::function<void()>& command)
{
    RunGuarded(command);
}

QStringList CommandsFixture::settingsLines() const
{
    QStringList lines = decodeCp1252(folder.read("quotidor.ini")).split("\r\n");
    // Text ending in CRLF splits into one empty element too many.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

QString CommandsFixture::caption(const char* labelName) const
{
    const auto* label = form.findChild<QLabel*>(labelName);
    return label ? label->text() : QString("<no %1>").arg(labelName);
}
