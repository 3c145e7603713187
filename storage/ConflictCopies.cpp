// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/ConflictCopies.h"

#include "runtime/Errors.h"
#include "runtime/TextFile.h"
#include "storage/FolderScan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{

const QString ProgramMaker = QStringLiteral("quotidor");
const QString ConflictMark = QString::fromLatin1(ConflictCopyMark);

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
    return base + ConflictMark + stamp + u'-' + maker + extension;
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

QString ConflictCopyDayKey(QStringView fileName)
{
    // Read by hand rather than by a pattern: every name of a folder of years
    // of pages goes through here when it is read, on any thread.
    const auto digits = [&fileName](qsizetype from, qsizetype count) {
        if (from + count > fileName.size())
            return false;
        for (qsizetype i = from; i < from + count; ++i) {
            if (fileName[i] < u'0' || fileName[i] > u'9')
                return false;
        }
        return true;
    };
    const qsizetype mark = fileName.indexOf(ConflictMark);
    if (mark <= 0 || !digits(0, mark))
        return {};
    qsizetype at = mark + ConflictMark.size();
    if (!digits(at, 8) || fileName.mid(at + 8, 1) != u"-" || !digits(at + 9, 6) ||
        fileName.mid(at + 15, 1) != u"-")
        return {};
    at += 16;
    const QStringView rest = fileName.mid(at);
    const qsizetype dot = rest.indexOf(u'.');
    if (dot <= 0 || (rest.mid(dot) != u".tx1" && rest.mid(dot) != u".tx2"))
        return {};
    return fileName.left(mark).toString();
}

QStringList ConflictCopiesOf(const QString& folder, const QString& dayKey)
{
    QStringList copies;
    for (const QString& name : FileNamesStartingWith(folder, dayKey + ConflictMark)) {
        if (ConflictCopyDayKey(name) == dayKey && IsFileEntry(folder, name))
            copies << name;
    }
    return copies;
}
