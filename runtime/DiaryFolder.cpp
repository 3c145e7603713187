// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/DiaryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Keeps a folder open by descriptor, so that its files stay reachable even when its path comes to
// name another folder. Opening does not throw: a failure leaves the descriptor at -1. Copies share
// one Owner, and the last to go closes it. stillNamed tells whether the path still leads to the
// held folder, and lookedUpAgain opens the path anew when it does not.
struct DiaryFolder::Owner {
    explicit Owner(int descriptor) : fd(descriptor) {}
    ~Owner()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;
    int fd;
};

DiaryFolder DiaryFolder::open(const QString& path)
{
    DiaryFolder folder;
    folder.m_path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // O_RDONLY rather than O_PATH where it may: the folder itself is synced
    // after each rename into it. A folder that may be entered but not listed
    // still holds the files.
    const QByteArray name = QFile::encodeName(folder.m_path);
    int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        fd = ::open(name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    folder.m_owner = std::make_shared<const Owner>(fd);
    return folder;
}

int DiaryFolder::fd() const
{
    // Without an owner, relative names resolve against the working directory. A folder that failed
    // to open gives -1 instead, so they fail rather than land there.
    return m_owner ? m_owner->fd : AT_FDCWD;
}

QString DiaryFolder::filePath(const QString& name) const
{
    if (m_path.isEmpty() || QDir::isAbsolutePath(name))
        return name;
    return m_path + u'/' + name;
}

bool DiaryFolder::stillNamed() const
{
    if (!m_owner)
        return true;
    struct stat held {
    };
    struct stat named {
    };
    // Device and inode together identify a folder: one deleted and recreated under the same path
    // counts as another.
    return m_owner->fd >= 0 && ::fstat(m_owner->fd, &held) == 0 &&
           ::stat(QFile::encodeName(m_path).constData(), &named) == 0 && S_ISDIR(named.st_mode) &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

DiaryFolder DiaryFolder::lookedUpAgain() const
{
    if (!m_owner || stillNamed())
        return *this;
    struct stat named {
    };
    if (::stat(QFile::encodeName(m_path).constData(), &named) != 0 || !S_ISDIR(named.st_mode))
        return *this;
    DiaryFolder again = open(m_path);
    // If the new folder cannot be opened, the held one is kept.
    return again.fd() >= 0 ? again : *this;
}
