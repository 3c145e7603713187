// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/FolderWritersLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

// The runtime folder as Qt finds it for the window's instance lock
// ($XDG_RUNTIME_DIR, or its stand-in under the temporary folder), but only
// looked up: QStandardPaths would make the stand-in and warn on the error
// output of every shell command.
QString RuntimeFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    // getpwuid_r: the window and the workers save at once, and getpwuid's
    // answer lives in one buffer for the whole process.
    passwd entry{};
    passwd* user = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &user) != 0 || !user)
        return {};
    const QString standIn =
        QDir::tempPath() + QStringLiteral("/runtime-") + QString::fromLocal8Bit(user->pw_name);
    struct stat status {
    };
    if (::stat(QFile::encodeName(standIn).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
        status.st_uid == ::geteuid())
        return standIn;
    return {};
}

} // namespace

QString FolderWritersLock::pathFor(const QString& folder)
{
    const QString runtime = RuntimeFolder();
    if (runtime.isEmpty())
        return {};
    const QString path = folder.isEmpty() ? QDir::currentPath() : folder;
    QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty())
        real = QFileInfo(path).absoluteFilePath();
    const QByteArray key =
        QCryptographicHash::hash(QFile::encodeName(real), QCryptographicHash::Sha256).toHex();
    return QDir(runtime).filePath(
        QStringLiteral("quotidor-%1.writers").arg(QString::fromLatin1(key.left(32))));
}

FolderWritersLock::FolderWritersLock(const DiaryFolder& folder, std::chrono::milliseconds wait)
{
    const QString path = pathFor(folder.path());
    if (path.isEmpty())
        return;
    // Its own descriptor for each writer: flock() is held by the open file,
    // so two threads that each open the file wait for each other.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    // Polled rather than waited for: a blocking flock() cannot be bounded
    // without a signal, and a holder keeps it for a few milliseconds only.
    const auto giveUp = std::chrono::steady_clock::now() + wait;
    auto pause = std::chrono::microseconds{200};
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_fd = fd;
            return;
        }
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= giveUp)
            break;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds{5000});
    }
    ::close(fd);
}

FolderWritersLock::~FolderWritersLock()
{
    // The file stays: removing it would let a writer that opened it just
    // before lock a file no longer under the name, while another makes a new one.
    if (m_fd >= 0)
        ::close(m_fd);
}
