// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowFixture.h"

#include <QCoreApplication>

// Runs the test's window through RunGuarded and reads back what it shows and stores as text.
QString DateText(Day day)
{
    return QString("%1-%2-%3")
        .arg(day.year(), 4, 10, QChar('0'))
        .arg(day.month(), 2, 10, QChar('0'))
        .arg(day.dayOfMonth(), 2, 10, QChar('0'));
}

// The members are built in the order of their declaration, so folder, clock and formats are in
// place before form opens.
TestWindow::TestWindow(LocalMoment now, Shows shows) : clock(now)
{
    if (shows == Shows::Today)
        display(now.day);
}

void TestWindow::display(Day day)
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
    // Without an event loop running here, posted events would otherwise stay queued.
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
    // The CR LF that ends the last line leaves an empty piece: "a\r\nb\r\n" splits into "a", "b"
    // and "".
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}
