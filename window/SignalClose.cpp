#include "window/SignalClose.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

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
        while (::read(g_signalSocket[1], bytes.data(), bytes.size()) > 0) {
        }
        // The window's own close saves the page. Once it is closed the loop
        // ends, also when a box of the window was open at that moment. A
        // signal during a close already under way (its box open) gets true
        // from close() with the window still up: that close decides alone
        // whether the program ends, or a page it could not save would be lost.
        if (window.close() && !window.isVisible())
            QCoreApplication::quit();
    });

    struct sigaction action {
    };
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}
