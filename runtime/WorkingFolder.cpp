// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/WorkingFolder.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

QByteArray& Remembered()
{
    static QByteArray path;
    return path;
}

} // namespace

void RememberWorkingFolder()
{
    Remembered() = QFile::encodeName(QDir::currentPath());
}

QString RememberedWorkingFolder()
{
    return QFile::decodeName(Remembered());
}

void RejoinWorkingFolder()
{
    const QByteArray& path = Remembered();
    if (path.isEmpty())
        return;
    struct stat current {
    };
    struct stat named {
    };
    if (::stat(path.constData(), &named) != 0 || !S_ISDIR(named.st_mode))
        return;
    if (::stat(".", &current) == 0 && current.st_dev == named.st_dev &&
        current.st_ino == named.st_ino)
        return;
    // Failing here changes nothing: the file operation that follows fails
    // in the removed folder and reports it.
    [[maybe_unused]] const int changed = ::chdir(path.constData());
}

void ForgetWorkingFolder()
{
    Remembered().clear();
}
