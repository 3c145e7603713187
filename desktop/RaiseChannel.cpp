// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/RaiseChannel.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>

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

RaiseListener::RaiseListener(const QString& folder, QObject* parent)
    : QObject(parent), m_name(RaiseChannelName(folder))
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &RaiseListener::answer);
}

bool RaiseListener::listen()
{
    if (m_server.listen(m_name))
        return true;
    if (m_server.serverError() != QAbstractSocket::AddressInUseError)
        return false;
    QLocalServer::removeServer(m_name);
    return m_server.listen(m_name);
}

void RaiseListener::answer()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine();
            if (line == Request) {
                emit raiseRequested();
                socket->write(Answer);
                socket->flush();
            }
            socket->disconnectFromServer();
        });
    }
}

bool AskRunningProgramToRaise(const QString& folder, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(RaiseChannelName(folder));
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    socket.write(Request);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    return socket.readLine() == Answer;
}
