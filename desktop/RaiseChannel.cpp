// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/RaiseChannel.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{

const QByteArray Request = "raise\n";
const QByteArray Answer = "ok\n";

} // namespace

QString RaiseChannelName(const QString& folder)
{
    const QFileInfo info(folder);
    const QString path =
        info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    const QByteArray hash =
        QCryptographicHash::hash(QFile::encodeName(path), QCryptographicHash::Sha256).toHex();
    // In the user's own runtime folder; a path there keeps it out of reach of
    // other users, and a short hash keeps it within a socket path's length.
    const QString name = QStringLiteral("quotidor-%1").arg(QString::fromLatin1(hash.left(32)));
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? name : QDir(runtime).filePath(name);
}

namespace
{

// The socket's address, or false when the name is too long for one.
bool AddressOf(const QString& name, sockaddr_un& address)
{
    const QByteArray path = QFile::encodeName(name);
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

const sockaddr* AsAddress(const sockaddr_un& address)
{
    return reinterpret_cast<const sockaddr*>(&address);
}

// Waits until fd is ready for events, or the deadline passes.
bool WaitFor(int fd, short events, const QDeadlineTimer& deadline)
{
    for (;;) {
        pollfd wanted{fd, events, 0};
        const int result = ::poll(&wanted, 1, int(deadline.remainingTime()));
        if (result > 0)
            return (wanted.revents & events) != 0;
        if (result == 0 || errno != EINTR)
            return false;
    }
}

} // namespace

RaiseListener::RaiseListener(const QString& folder, QObject* parent)
    : QObject(parent), m_name(RaiseChannelName(folder))
{
}

RaiseListener::~RaiseListener()
{
    for (auto it = m_heard.cbegin(); it != m_heard.cend(); ++it)
        ::close(it.key());
    if (m_socket >= 0) {
        ::close(m_socket);
        ::unlink(QFile::encodeName(m_name).constData());
    }
}

bool RaiseListener::listen()
{
    sockaddr_un address;
    if (m_socket >= 0 || !AddressOf(m_name, address))
        return m_socket >= 0;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // Only the holder of the folder listens: a socket file there is one that
    // a program which died left behind.
    bool bound = ::bind(fd, AsAddress(address), sizeof address) == 0;
    if (!bound && errno == EADDRINUSE) {
        ::unlink(address.sun_path);
        bound = ::bind(fd, AsAddress(address), sizeof address) == 0;
    }
    // For the user alone, as the runtime folder it lies in.
    if (!bound || ::chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 8) != 0) {
        if (bound)
            ::unlink(address.sun_path);
        ::close(fd);
        return false;
    }
    m_socket = fd;
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &RaiseListener::accept);
    return true;
}

void RaiseListener::accept()
{
    for (;;) {
        const int client = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0)
            return;
        m_heard.insert(client, {});
        auto* notifier = new QSocketNotifier(client, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this,
                [this, client, notifier] { read(client, notifier); });
    }
}

void RaiseListener::read(int client, QSocketNotifier* notifier)
{
    QByteArray& heard = m_heard[client];
    char buffer[64];
    ssize_t got = 0;
    while ((got = ::read(client, buffer, sizeof buffer)) > 0)
        heard.append(buffer, got);
    const bool waiting = got < 0 && (errno == EAGAIN || errno == EINTR);
    const qsizetype lineEnd = heard.indexOf('\n');
    // A caller who says nothing yet, and not too much, is waited for.
    if (lineEnd < 0 && waiting && heard.size() <= Request.size())
        return;
    if (heard.left(lineEnd + 1) == Request) {
        emit raiseRequested();
        // Two bytes into an empty socket buffer: the write cannot be short.
        [[maybe_unused]] const ssize_t written =
            ::write(client, Answer.constData(), size_t(Answer.size()));
    }
    notifier->setEnabled(false);
    notifier->deleteLater();
    m_heard.remove(client);
    ::close(client);
}

bool AskRunningProgramToRaise(const QString& folder, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    sockaddr_un address;
    if (!AddressOf(RaiseChannelName(folder), address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    bool answered = false;
    // A full backlog says EAGAIN: the program is there but busy; try again
    // until the deadline.
    int connected = -1;
    while ((connected = ::connect(fd, AsAddress(address), sizeof address)) != 0 &&
           (errno == EAGAIN || errno == EINTR) && !deadline.hasExpired())
        ::usleep(10'000);
    if (connected == 0 && WaitFor(fd, POLLOUT, deadline) &&
        ::send(fd, Request.constData(), size_t(Request.size()), MSG_NOSIGNAL) == Request.size()) {
        QByteArray heard;
        char buffer[16];
        while (!heard.contains('\n') && heard.size() <= Answer.size() &&
               WaitFor(fd, POLLIN, deadline)) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got <= 0 && !(got < 0 && (errno == EAGAIN || errno == EINTR)))
                break;
            if (got > 0)
                heard.append(buffer, got);
        }
        answered = heard == Answer;
    }
    ::close(fd);
    return answered;
}
