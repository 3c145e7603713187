// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/InstanceLock.h"

#include "window/Boxes.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{

// A lock file that does not yet say who holds it may be one that another
// program is creating at this very moment: only an older one is taken over.
constexpr qint64 UnreadableLockAgeMs = 10'000;

} // namespace

QString InstanceLockPathFor(const QString& folder)
{
    QString real = QFileInfo(folder).canonicalFilePath();
    if (real.isEmpty())
        real = QFileInfo(folder).absoluteFilePath();
    const QByteArray key =
        QCryptographicHash::hash(QFile::encodeName(real), QCryptographicHash::Sha256).toHex();
    // Qt makes the runtime folder (private to the user) when it is missing.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(runtime).filePath(
        QStringLiteral("quotidor-%1.lock").arg(QString::fromLatin1(key.left(32))));
}

InstanceLock::InstanceLock() : m_path(InstanceLockPathFor(QDir::currentPath())), m_lock(m_path)
{
    // The program holds the lock as long as it runs, so age alone never makes
    // it stale; Qt still takes over a lock whose process is gone (a number no
    // longer in use, or now used by another program, or a boot since).
    m_lock.setStaleLockTime(0);
}

bool InstanceLock::claim()
{
    if (m_lock.tryLock(0))
        return true;
    switch (m_lock.error()) {
    case QLockFile::LockFailedError:
        return takeOverUnreadableLock();
    case QLockFile::PermissionError:
    case QLockFile::UnknownError:
    case QLockFile::NoError:
        break;
    }
    return true;
}

// A lock file cut short by a power cut names no process, and Qt would then
// never see it as stale: the folder could not be opened again. Qt removes it
// only when no running program holds the file's own lock.
bool InstanceLock::takeOverUnreadableLock()
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (m_lock.getLockInfo(&pid, &host, &application))
        return false;
    const QFileInfo info(m_path);
    if (info.lastModified().msecsTo(QDateTime::currentDateTime()) < UnreadableLockAgeMs)
        return false;
    return m_lock.removeStaleLockFile() && m_lock.tryLock(0);
}

bool ClaimWorkingFolder(InstanceLock& lock, Boxes& boxes)
{
    if (lock.claim())
        return true;
    boxes.ShowMessage(QStringLiteral("Quotidor est déjà ouvert dans ce dossier.\n%1")
                          .arg(QDir::toNativeSeparators(QDir::currentPath())));
    return false;
}
