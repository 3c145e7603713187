// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/ConflictCopies.h"

#include "runtime/Errors.h"
#include "runtime/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{

const QString ProgramMaker = QStringLiteral("quotidor");

QString TwoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

QString ConflictCopyName(const QString& fileName, TDateTime when, const QString& maker)
{
    std::uint16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
    DecodeDate(when, year, month, day);
    DecodeTime(when, hour, minute, second, ms);
    const QString stamp = QStringLiteral("%1%2%3-%4%5%6")
                              .arg(year, 4, 10, QLatin1Char('0'))
                              .arg(TwoDigits(month), TwoDigits(day), TwoDigits(hour),
                                   TwoDigits(minute), TwoDigits(second));
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString base = dot < 0 ? fileName : fileName.left(dot);
    const QString extension = dot < 0 ? QString() : fileName.mid(dot);
    return base + QStringLiteral(".sync-conflict-") + stamp + u'-' + maker + extension;
}

QString KeepAsConflictCopy(const QString& path, TDateTime when)
{
    const QFileInfo info(path);
    const QDir folder = info.dir();
    const QByteArray from = QFile::encodeName(path);
    int error = EEXIST;
    for (int n = 1; n <= 100 && error == EEXIST; ++n) {
        const QString maker = n == 1 ? ProgramMaker : ProgramMaker + u'-' + QString::number(n);
        const QString name = ConflictCopyName(info.fileName(), when, maker);
        const QByteArray to = QFile::encodeName(folder.filePath(name));
        // Never over a copy already kept. A file system without that kind of
        // rename gets a new name and the old one taken away, which fails the
        // same way when the copy's name is taken.
        int result =
            ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            result = ::link(from.constData(), to.constData());
            if (result == 0)
                ::unlink(from.constData());
        }
        if (result == 0)
            return name;
        error = errno;
    }
    throw EInOutError(QStringLiteral("Impossible de garder une copie du fichier « %1 » : %2")
                          .arg(info.fileName(), QString::fromLocal8Bit(std::strerror(error))));
}

QStringList ConflictCopiesOf(const QString& folder, const QString& dayKey)
{
    const QRegularExpression pattern(QStringLiteral("^%1\\.sync-conflict-[0-9]{8}-[0-9]{6}-[^.]+"
                                                    "\\.tx[12]$")
                                         .arg(QRegularExpression::escape(dayKey)));
    QStringList copies;
    const QDir dir(folder);
    for (const QString& name :
         FileNamesStartingWith(folder, dayKey + QStringLiteral(".sync-conflict-"))) {
        if (pattern.match(name).hasMatch() && QFileInfo(dir.filePath(name)).isFile())
            copies << name;
    }
    return copies;
}
