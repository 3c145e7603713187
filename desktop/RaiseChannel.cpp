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

// "raise\n", or "raise TOKEN\n"; answered "ok\n", "no-token\n" or
// "refused\n".
const QByteArray Request = "raise";
constexpr qsizetype LongestRequest = 512;

QByteArray AnswerLine(RaiseOutcome outcome)
{
    switch (outcome) {
    case RaiseOutcome::Raised:
        return "ok\n";
    case RaiseOutcome::WithoutToken:
        return "no-token\n";
    case RaiseOutcome::Refused:
        break;
    }
    return "refused\n";
}

// The token of a request line, or std::nullopt for a line that is none.
std::optional<QString> RequestedToken(const QByteArray& line)
{
    if (line == Request)
        return QString();
    if (!line.startsWith(Request + ' '))
        return std::nullopt;
    const QByteArray token = line.mid(Request.size() + 1);
    // A token is printable and has no blank (the compositors' own are a
    // UUID and a time).
    for (const char c : token)
        if (c <= ' ' || c == 0x7f)
            return std::nullopt;
    if (token.isEmpty())
        return std::nullopt;
    return QString::fromLatin1(token);
}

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
    char buffer[256];
    ssize_t got = 0;
    while ((got = ::read(client, buffer, sizeof buffer)) > 0)
        heard.append(buffer, got);
    const bool waiting = got < 0 && (errno == EAGAIN || errno == EINTR);
    const qsizetype lineEnd = heard.indexOf('\n');
    // A caller who says nothing yet, and not too much, is waited for.
    if (lineEnd < 0 && waiting && heard.size() <= LongestRequest)
        return;
    notifier->setEnabled(false);
    notifier->deleteLater();
    const std::optional<QString> token =
        lineEnd < 0 ? std::nullopt : RequestedToken(heard.left(lineEnd));
    m_heard.remove(client);
    if (!token) {
        ::close(client);
        return;
    }
    emit raiseRequested(*token);
    if (!m_raiser) {
        answer(client, RaiseOutcome::Raised);
        return;
    }
    m_raiser(*token, [this, client](RaiseOutcome outcome) { answer(client, outcome); });
}

void RaiseListener::answer(int client, RaiseOutcome outcome)
{
    // A few bytes into an empty socket buffer: the write cannot be short.
    const QByteArray line = AnswerLine(outcome);
    [[maybe_unused]] const ssize_t written = ::write(client, line.constData(), size_t(line.size()));
    ::close(client);
}

std::optional<RaiseOutcome> AskRunningProgramToRaise(const QString& folder, const QString& token,
                                                     int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    sockaddr_un address;
    if (!AddressOf(RaiseChannelName(folder), address))
        return std::nullopt;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return std::nullopt;
    // A token that cannot go on the line (not ASCII, a blank, too long) is
    // as none.
    QByteArray request = Request;
    const QByteArray bytes = token.toLatin1();
    if (bytes.size() < LongestRequest / 2 && QString::fromLatin1(bytes) == token &&
        RequestedToken(Request + ' ' + bytes))
        request += ' ' + bytes;
    request += '\n';
    std::optional<RaiseOutcome> answered;
    // A full backlog says EAGAIN: the program is there but busy; try again
    // until the deadline.
    int connected = -1;
    while ((connected = ::connect(fd, AsAddress(address), sizeof address)) != 0 &&
           (errno == EAGAIN || errno == EINTR) && !deadline.hasExpired())
        ::usleep(10'000);
    if (connected == 0 && WaitFor(fd, POLLOUT, deadline) &&
        ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) == request.size()) {
        QByteArray heard;
        char buffer[32];
        while (!heard.contains('\n') && heard.size() <= 16 && WaitFor(fd, POLLIN, deadline)) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got <= 0 && !(got < 0 && (errno == EAGAIN || errno == EINTR)))
                break;
            if (got > 0)
                heard.append(buffer, got);
        }
        for (const RaiseOutcome outcome :
             {RaiseOutcome::Raised, RaiseOutcome::WithoutToken, RaiseOutcome::Refused})
            if (heard == AnswerLine(outcome))
                answered = outcome;
    }
    ::close(fd);
    return answered;
}
