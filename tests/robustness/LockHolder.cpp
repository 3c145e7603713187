// SPDX-License-Identifier: GPL-3.0-or-later
// Holds the working folder's lock for the instance-lock test until its input
// closes or it is killed. "claim" takes it as the program does; "unreadable"
// leaves a lock file that names nobody, as a power cut can, but holds it.
#include "window/InstanceLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    InstanceLock lock;
    if (std::strcmp(argv[1], "claim") == 0) {
        std::puts(lock.claim() ? "held" : "refused");
    } else if (std::strcmp(argv[1], "unreadable") == 0) {
        const QByteArray path = QFile::encodeName(InstanceLockPathFor(QDir::currentPath()));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0644);
        std::puts(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? "held" : "refused");
    } else {
        return 2;
    }
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
