// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/InstanceLock.h"

#include "window/Boxes.h"

#include "runtime/SystemReasons.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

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
    // Qt makes the runtime folder (private to the user) when it is missing,
    // and gives none when neither $XDG_RUNTIME_DIR nor its stand-in under the
    // temporary folder can be used.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return {};
    return QDir(runtime).filePath(
        QStringLiteral("quotidor-%1.lock").arg(QString::fromLatin1(key.left(32))));
}

InstanceLock::InstanceLock() : m_path(InstanceLockPathFor(QDir::currentPath()))
{
    if (m_path.isEmpty())
        return;
    m_lock = std::make_unique<QLockFile>(m_path);
    // The program holds the lock as long as it runs, so age alone never makes
    // it stale; Qt still takes over a lock whose process is gone (a number no
    // longer in use, or now used by another program, or a boot since).
    m_lock->setStaleLockTime(0);
}

bool InstanceLock::claim()
{
    m_failure.clear();
    if (m_lock && m_lock->tryLock(0))
        return true;
    if (m_lock && m_lock->error() == QLockFile::LockFailedError)
        return takeOverUnreadableLock();
    m_failure = whyNoLock();
    return true;
}

void InstanceLock::release()
{
    if (m_lock)
        m_lock->unlock();
}

// Qt tells only that the lock file could not be made; the runtime folder is
// asked again for the system's reason, without leaving anything in it.
QString InstanceLock::whyNoLock() const
{
    if (!m_lock)
        return QStringLiteral("aucun dossier d'exécution utilisable pour son verrou "
                              "(XDG_RUNTIME_DIR)");
    const QByteArray runtime = QFile::encodeName(QFileInfo(m_path).absolutePath());
    int error = 0;
    if (::faccessat(AT_FDCWD, runtime.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        error = errno;
    else if (m_lock->error() == QLockFile::PermissionError)
        error = EACCES;
    const QString reason =
        error != 0 ? FrenchSystemReason(error) : QStringLiteral("le disque est peut-être plein");
    return QStringLiteral("le verrou « %1 » n'a pas pu être créé : %2")
        .arg(QDir::toNativeSeparators(m_path), reason);
}

// A lock file cut short by a power cut names no process, and Qt would then
// never see it as stale: the folder could not be opened again. Qt removes it
// only when no running program holds the file's own lock.
bool InstanceLock::takeOverUnreadableLock()
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (m_lock->getLockInfo(&pid, &host, &application))
        return false;
    const QFileInfo info(m_path);
    if (info.lastModified().msecsTo(QDateTime::currentDateTime()) < UnreadableLockAgeMs)
        return false;
    return m_lock->removeStaleLockFile() && m_lock->tryLock(0);
}

bool ClaimWorkingFolder(InstanceLock& lock, Boxes& boxes)
{
    if (lock.claim())
        return true;
    boxes.ShowMessage(QStringLiteral("Quotidor est déjà ouvert dans ce dossier.\n%1")
                          .arg(QDir::toNativeSeparators(QDir::currentPath())));
    return false;
}

QString UnheldFolderNotice(const QString& folder, const QString& failure)
{
    return QStringLiteral("Le dossier « %1 » n'a pas pu être réservé pour ce programme (%2) : "
                          "si Quotidor est ouvert ailleurs sur ce dossier, fermez l'un des deux.")
        .arg(QDir::toNativeSeparators(folder), failure);
}
