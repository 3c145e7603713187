// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/ConflictCopies.h"

#include "runtime/AtomicFileWriter.h"
#include "runtime/Errors.h"
#include "runtime/SystemReasons.h"
#include "runtime/TextFile.h"
#include "storage/FolderScan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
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

QString ConflictCopyName(const QString& fileName, const LocalMoment& when, const QString& maker)
{
    const std::chrono::hh_mm_ss time{std::chrono::floor<std::chrono::seconds>(when.time)};
    const QString stamp = QStringLiteral("%1%2%3-%4%5%6")
                              .arg(when.day.year(), 4, 10, QLatin1Char('0'))
                              .arg(TwoDigits(when.day.month()), TwoDigits(when.day.dayOfMonth()),
                                   TwoDigits(static_cast<int>(time.hours().count())),
                                   TwoDigits(static_cast<int>(time.minutes().count())),
                                   TwoDigits(static_cast<int>(time.seconds().count())));
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString base = dot < 0 ? fileName : fileName.left(dot);
    const QString extension = dot < 0 ? QString() : fileName.mid(dot);
    return base + ConflictMark + stamp + u'-' + maker + extension;
}

namespace
{

[[noreturn]] void CannotKeep(const QString& fileName, int error)
{
    throw EInOutError(QStringLiteral("Impossible de garder une copie du fichier « %1 » : %2")
                          .arg(fileName, FrenchSystemReason(error)),
                      FrenchSystemReason(error));
}

// The file's name and the folder part before it, with its last '/' (none
// for a bare name).
struct NameInFolder {
    QString folderPart;
    QString fileName;
};

NameInFolder SplitName(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return {path.left(slash + 1), path.mid(slash + 1)};
}

// A link is the user's way to keep the page elsewhere: it stays in place and
// the next save writes through it, so the other version is copied beside it
// into a file of its own. The name is claimed by the writer's rename that
// never replaces, so no file already there is ever written over.
QString CopyBeside(const DiaryFolder& folder, const NameInFolder& file, const QString& path,
                   const LocalMoment& when)
{
    try {
        const QByteArray bytes = TextFileReader(folder, path).readRest();
        for (int n = 1; n <= 100; ++n) {
            const QString maker = n == 1 ? ProgramMaker : ProgramMaker + u'-' + QString::number(n);
            const QString name = ConflictCopyName(file.fileName, when, maker);
            const QString copy = file.folderPart + name;
            // Anything by that name is passed by, a link too (the writer
            // would follow it, or refuse one that leads nowhere).
            struct stat status {
            };
            if (::fstatat(folder.fd(), QFile::encodeName(copy).constData(), &status,
                          AT_SYMLINK_NOFOLLOW) == 0)
                continue;
            if (errno != ENOENT)
                CannotKeep(file.fileName, errno);
            AtomicFileWriter writer(folder, copy);
            writer.writeBytes(bytes);
            // No version is ever moved out here: a name taken meanwhile
            // leaves nothing written.
            const AtomicFileWriter::Replace replace =
                writer.commitOver(FileStamp{}, [&name](int) { return name; });
            if (replace.found != AtomicFileWriter::Replace::Found::NameTaken)
                return name;
        }
    } catch (const EInOutError& error) {
        throw EInOutError(QStringLiteral("Impossible de garder une copie du fichier « %1 » : %2")
                              .arg(file.fileName, error.reason()),
                          error.reason());
    }
    CannotKeep(file.fileName, EEXIST);
}

} // namespace

QString KeepAsConflictCopy(const QString& path, const LocalMoment& when)
{
    return KeepAsConflictCopy(DiaryFolder(), path, when);
}

QString KeepAsConflictCopy(const DiaryFolder& folder, const QString& path, const LocalMoment& when)
{
    const NameInFolder file = SplitName(path);
    const QByteArray from = QFile::encodeName(path);
    // A folder put back under the path is another folder: no copy is made in
    // either, as in a removed folder.
    if (!folder.stillNamed())
        CannotKeep(file.fileName, ENOENT);
    struct stat status {
    };
    if (::fstatat(folder.fd(), from.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(status.st_mode))
        return CopyBeside(folder, file, path, when);
    int error = EEXIST;
    for (int n = 1; n <= 100 && error == EEXIST; ++n) {
        const QString maker = n == 1 ? ProgramMaker : ProgramMaker + u'-' + QString::number(n);
        const QString name = ConflictCopyName(file.fileName, when, maker);
        const QByteArray to = QFile::encodeName(file.folderPart + name);
        // Never over a copy already kept. A file system without that kind of
        // rename gets a new name and the old one taken away, which fails the
        // same way when the copy's name is taken.
        int result = ::renameat2(folder.fd(), from.constData(), folder.fd(), to.constData(),
                                 RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            result = ::linkat(folder.fd(), from.constData(), folder.fd(), to.constData(), 0);
            if (result == 0)
                ::unlinkat(folder.fd(), from.constData(), 0);
        }
        if (result == 0)
            return name;
        error = errno;
    }
    CannotKeep(file.fileName, error);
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
