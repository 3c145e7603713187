// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/SignalClose.h"

#include "runtime/ErrorGuard.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace
{

// A signal handler may do almost nothing: it writes the signal's number into
// a socket, and the event loop reads it there and closes the window.
int g_signalSocket[2] = {-1, -1};

extern "C" void NoteSignal(int signal)
{
    const int savedErrno = errno;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_signalSocket[0], &byte, 1);
    errno = savedErrno;
}

// One line on the error output, whole, at once.
void SayOnErrorOutput(const QString& text)
{
    std::fputs(qPrintable(QStringLiteral("Quotidor : %1\n").arg(text)), stderr);
    std::fflush(stderr);
}

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    case SIGPIPE:
        return "SIGPIPE";
    default:
        return "un signal";
    }
}

} // namespace

void CloseOnTerminationSignals(QWidget& window)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalSocket) != 0) {
        qWarning("Les signaux de fin ne fermeront pas la fenêtre : %s", strerror(errno));
        return;
    }

    auto* notifier = new QSocketNotifier(g_signalSocket[1], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        std::array<char, 64> bytes{};
        int signal = 0;
        for (ssize_t got = 0; (got = ::read(g_signalSocket[1], bytes.data(), bytes.size())) > 0;)
            signal = static_cast<unsigned char>(bytes[got - 1]);
        // The window's own close saves the page. Once it is closed the loop
        // ends, also when a box of the window was open at that moment. A
        // signal during a close already under way (its box open) gets true
        // from close() with the window still up: that close decides alone
        // whether the program ends, or a page it could not save would be lost.
        const bool closed = window.close() && !window.isVisible();
        // Whoever sent the signal learns what became of the page. A broken
        // pipe on the error output itself only makes this line go nowhere.
        const QString name = QString::fromLatin1(SignalName(signal));
        if (closed)
            SayOnErrorOutput(QStringLiteral("fin demandée par %1 ; page enregistrée.").arg(name));
        else if (!window.isVisible())
            SayOnErrorOutput(QStringLiteral("%1 reçu pendant la fermeture.").arg(name));
        else
            SayOnErrorOutput(QStringLiteral("%1 reçu, mais la page n'a pas pu être enregistrée ; "
                                            "la fenêtre reste ouverte.")
                                 .arg(name));
        if (closed)
            QCoreApplication::quit();
    });

    struct sigaction action {
    };
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // SIGPIPE too: a write into a pipe nobody reads any more (an error output
    // whose terminal is gone) would otherwise end the program on the spot.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE})
        ::sigaction(signal, &action, nullptr);
    // One held back during the start comes now, to the handler.
    ReleaseTerminationSignals();
}

namespace
{

sigset_t TerminationSignals()
{
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&held, signal);
    return held;
}

} // namespace

void HoldTerminationSignals()
{
    const sigset_t held = TerminationSignals();
    ::pthread_sigmask(SIG_BLOCK, &held, nullptr);
}

void ReleaseTerminationSignals()
{
    const sigset_t held = TerminationSignals();
    ::pthread_sigmask(SIG_UNBLOCK, &held, nullptr);
}

namespace
{

std::function<bool()>& DisplayLostSave()
{
    static std::function<bool()> save;
    return save;
}

QtMessageHandler g_previousHandler = nullptr;

// Qt's xcb platform says this just before it calls exit().
bool SaysTheDisplayIsGone(const QString& message)
{
    return message.startsWith(QLatin1String("The X11 connection broke"));
}

void WatchForTheDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (g_previousHandler)
        g_previousHandler(type, context, message);
    else
        std::fputs(qPrintable(message + u'\n'), stderr);
    if (!SaysTheDisplayIsGone(message) || !DisplayLostSave())
        return;
    const std::function<bool()> save = std::exchange(DisplayLostSave(), {});
    SetErrorReporter([](const QString& error) { SayOnErrorOutput(error); });
    const bool saved = save();
    SayOnErrorOutput(saved ? QStringLiteral("l'affichage a disparu ; page enregistrée.")
                           : QStringLiteral("l'affichage a disparu ; la page n'a pas pu être "
                                            "enregistrée."));
    std::exit(saved ? 0 : 1);
}

} // namespace

void SaveWhenTheDisplayIsLost(std::function<bool()> save)
{
    DisplayLostSave() = std::move(save);
    g_previousHandler = qInstallMessageHandler(WatchForTheDisplay);
}
