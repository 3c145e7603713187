// Start-up and shutdown of the window.
#include "TForm1.h"

#include "WindowCaption.h"
#include "runtime/Clock.h"
#include "runtime/Conversions.h"
#include "runtime/ErrorGuard.h"
#include "runtime/Errors.h"
#include "runtime/LocaleFormats.h"
#include "runtime/Random.h"

#include <QAction>
#include <QCloseEvent>
#include <QShowEvent>
#include <QWindow>

void TForm1::FormShow()
{
    // Until the page is loaded at the end, its empty fields do not stand for
    // the day's files: a start that stops early leaves them closed to typing
    // and out of every save, or the next save would delete the day's files.
    // The load, here or at the next change of day, opens each half it reads.
    setSlotsUnread(true);
    setMemoUnread(true);

    DateSep = DateSeparator();

    QString setting;
    ReadSetting("posi", setting);
    // The stored position is the frame's outer corner. Under a window manager
    // a move before the first mapping places the client area there instead,
    // which would creep the window down by its title bar at every start: ask
    // the window system to place the frame.
    if (QWindow* window = windowHandle())
        window->setFramePosition(QPoint(Left(), Top()));

    CurrentDate = Now();
    ShowDate();

    QString title;
    ReadSetting("titre", title);
    setWindowTitle(LiteralWindowTitle(title));

    ShowHoliday();
    HighlightCurrentSlot();

    QString colour;
    ReadSetting("couleur", colour);
    if (colour == u"hasard") {
        Randomize();
        Couleurauhazard1->setChecked(true);
        ApplyRandomColor();
    } else {
        try {
            SetColor(StrToInt(colour));
        } catch (const EPlatformError&) {
            // A colour that is no number keeps the window's own white.
        }
    }

    LoadDay();
}

bool TForm1::FormClose()
{
    SaveDay();
    // The page is safe by now: a position that cannot be stored is shown but
    // does not hold the window open, or a settings file that cannot be
    // written would keep the program from ever ending.
    RunGuarded([this] { WriteSetting("posi", QString()); });
    return true;
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // An error is shown and the window opens all the same. Its box waits
    // until the window is on screen and the event loop runs: a box opened
    // here, inside the first show, would leave the window unpainted behind
    // it, and a close while it is open (a termination signal) could not end
    // the program, whose event loop has not started yet.
    RunGuarded([this] {
        try {
            FormShow();
        } catch (const EPlatformError& error) {
            QMetaObject::invokeMethod(
                this, [message = error.message()] { RunGuarded([&] { ReportError(message); }); },
                Qt::QueuedConnection);
        }
    });
}

void TForm1::closeEvent(QCloseEvent* event)
{
    bool closed = false;
    RunGuarded([&] { closed = FormClose(); });
    if (!closed) {
        // The page could not be saved: it stays on screen rather than being
        // lost with the window.
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
