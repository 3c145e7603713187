// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/HomeTrash.h"

#include "runtime/Clock.h"
#include "runtime/Errors.h"
#include "runtime/SystemReasons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

[[noreturn]] void NoTrash(const QString& why)
{
    throw EInOutError(QStringLiteral("aucune corbeille n'est disponible (%1).").arg(why), why);
}

// The data home as freedesktop.org's base directories define it: a relative
// $XDG_DATA_HOME is to be ignored.
QString DataHome()
{
    // An unset variable reads as an empty string, which is not absolute, so it falls through to
    // HOME in the same way as a relative one.
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg);
    const QString home = qEnvironmentVariable("HOME");
    if (QDir::isAbsolutePath(home))
        return QDir::cleanPath(home + QStringLiteral("/.local/share"));
    return {};
}

// The path with the links of the part that exists followed, the rest as it
// is: where a folder not made yet would be.
QString RealPathOf(const QString& path)
{
    // Names are moved from the end of existing to the front of rest until something exists. With
    // only /home/u there, "/home/u/.local/share/Trash" ends as "/home/u" and
    // "/.local/share/Trash". A link that leads nowhere counts as not existing and is kept as text.
    QString existing = path;
    QString rest;
    while (!existing.isEmpty() && existing != QStringLiteral("/") && !QFileInfo::exists(existing)) {
        const int slash = existing.lastIndexOf(u'/');
        rest = existing.mid(slash) + rest;
        existing = slash > 0 ? existing.left(slash) : QStringLiteral("/");
    }
    const QString real = QFileInfo(existing).canonicalFilePath();
    if (real.isEmpty())
        return {};
    // When existing has come down to "/", the join starts with "//", which cleanPath reduces to
    // one slash.
    return QDir::cleanPath(real + rest);
}

// mkdir -p with the trash's own rights; the folders above are made as the
// data home would be.
bool MakeFolders(const QString& path)
{
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    QString walked;
    for (const QString& part : parts) {
        // The walk goes from the root down, one folder more each time, and puts a slash before the
        // first part: the path has to be absolute.
        walked += u'/' + part;
        const QByteArray name = QFile::encodeName(walked);
        // EEXIST is no failure, since the folder may have been there already or another program
        // may have just made it. It may also be a plain file, hence the stat below, which accepts
        // a link to a folder.
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
            return false;
        struct stat status {
        };
        if (::stat(name.constData(), &status) != 0 || !S_ISDIR(status.st_mode)) {
            // A stat that succeeds on something other than a folder sets no errno, and open()
            // builds its message from it.
            errno = ENOTDIR;
            return false;
        }
    }
    return true;
}

// Owns one file descriptor and closes it on every way out, exceptions included. A negative value
// stands for a failed open, which the caller tests through get(). Copying is barred because two
// copies would close the same number twice.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

QString TrashInfo(const QString& originalPath)
{
    const LocalMoment now = Now();
    // The milliseconds are dropped. 08:05:09 is 29109 s: 29109 / 3600 = 8, 29109 / 60 % 60 = 485 %
    // 60 = 5 and 29109 % 60 = 9.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time).count();
    // The path with every byte outside the unreserved ones escaped, '/' kept,
    // as the trash's URL escaping asks.
    const QByteArray escaped = QFile::encodeName(originalPath).toPercentEncoding("/");
    return QStringLiteral("[Trash Info]\nPath=%1\nDeletionDate=%2-%3-%4T%5:%6:%7\n")
        .arg(QString::fromLatin1(escaped))
        .arg(now.day.year(), 4, 10, QLatin1Char('0'))
        .arg(now.day.month(), 2, 10, QLatin1Char('0'))
        .arg(now.day.dayOfMonth(), 2, 10, QLatin1Char('0'))
        .arg(int(seconds / 3600), 2, 10, QLatin1Char('0'))
        .arg(int(seconds / 60 % 60), 2, 10, QLatin1Char('0'))
        .arg(int(seconds % 60), 2, 10, QLatin1Char('0'));
}

// "2024136.tx2", then "2024136.2.tx2", "2024136.3.tx2"…
QString TrashedName(const QString& fileName, int attempt)
{
    if (attempt == 1)
        return fileName;
    const int dot = fileName.lastIndexOf(u'.');
    // Without a dot, or with the only one in front, there is no extension to keep last: ".notes"
    // becomes ".notes.2". Otherwise the number goes before the last dot, "a.b.tx2" becoming
    // "a.b.2.tx2".
    if (dot <= 0)
        return QStringLiteral("%1.%2").arg(fileName).arg(attempt);
    return QStringLiteral("%1.%2%3").arg(fileName.left(dot)).arg(attempt).arg(fileName.mid(dot));
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // One write may take only part of the bytes, so each call resumes at done. On failure
        // errno is left for the caller to report.
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += written;
    }
    return true;
}

// Across file systems: the bytes copied into files/ and synced, then the
// entry removed from the folder.
bool CopyAcross(int fromFolder, const QByteArray& from, int filesFolder, const QByteArray& to)
{
    // O_NOFOLLOW makes a symbolic link fail here, rather than have its target's content copied in
    // its place.
    const Descriptor source(
        ::openat(fromFolder, from.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (source.get() < 0)
        return false;
    // O_EXCL refuses a name already present in files/, so the unlinkat calls below only ever
    // remove the copy begun here.
    const Descriptor target(
        ::openat(filesFolder, to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (target.get() < 0)
        return false;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(source.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // fromRawData wraps the buffer without copying it, which holds because WriteAll is done
        // with it before the next read overwrites it.
        if (got < 0 || (got > 0 && !WriteAll(target.get(), QByteArray::fromRawData(buffer, got)))) {
            // unlinkat may change errno, and take() reports the first error, so it is saved and
            // put back.
            const int error = errno;
            ::unlinkat(filesFolder, to.constData(), 0);
            errno = error;
            return false;
        }
        if (got == 0)
            break;
    }
    // The copy is synced before the original is removed; in the other order a power cut could lose
    // both.
    if (::fsync(target.get()) != 0) {
        const int error = errno;
        ::unlinkat(filesFolder, to.constData(), 0);
        errno = error;
        return false;
    }
    if (::unlinkat(fromFolder, from.constData(), 0) == 0)
        return true;
    // The original could not be removed, so the copy goes instead: the file must not end up in
    // both places.
    const int error = errno;
    ::unlinkat(filesFolder, to.constData(), 0);
    errno = error;
    return false;
}

} // namespace

HomeTrash HomeTrash::open(const DiaryFolder& diary)
{
    const QString dataHome = DataHome();
    if (dataHome.isEmpty())
        NoTrash(QStringLiteral("ni XDG_DATA_HOME ni HOME ne nomme un dossier"));
    const QString trash = dataHome + QStringLiteral("/Trash");
    // A trash in the diary would travel with it to the other machines:
    // looked at before anything is made, and again once it is there.
    const QString diaryPath =
        QFileInfo(diary.path().isEmpty() ? QDir::currentPath() : diary.path()).canonicalFilePath();
    // A path that could not be resolved counts as inside the diary, so doubt refuses the trash.
    // The added slash keeps a neighbour out: with the diary in /a/b, /a/b/c is inside and /a/bc is
    // not.
    const auto inDiary = [&diaryPath](const QString& real) {
        return real.isEmpty() || diaryPath.isEmpty() || real == diaryPath ||
               real.startsWith(diaryPath + u'/');
    };
    if (inDiary(RealPathOf(trash)))
        NoTrash(QStringLiteral("« %1 » est dans le dossier de l'agenda").arg(trash));
    if (!MakeFolders(trash + QStringLiteral("/files")) ||
        !MakeFolders(trash + QStringLiteral("/info")))
        NoTrash(QStringLiteral("« %1 » : %2").arg(trash, FrenchSystemReason(errno)));
    if (inDiary(QFileInfo(trash).canonicalFilePath()))
        NoTrash(QStringLiteral("« %1 » est dans le dossier de l'agenda").arg(trash));
    return HomeTrash(trash);
}

// Reserves a free name by creating its info file, then moves the file under that name in files/.
// When it throws EInOutError, the file is still in its folder, since the original is removed last.
void HomeTrash::take(const DiaryFolder& folder, const QString& name,
                     const QString& originalPath) const
{
    const Descriptor files(::open(QFile::encodeName(m_path + QStringLiteral("/files")).constData(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const Descriptor info(::open(QFile::encodeName(m_path + QStringLiteral("/info")).constData(),
                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Always throws, so nothing after a call to it runs; the loop below counts on that.
    const auto cannot = [&](int error) {
        throw EInOutError(QStringLiteral("impossible de le mettre à la corbeille « %1 » (%2).")
                              .arg(m_path, FrenchSystemReason(error)),
                          FrenchSystemReason(error));
    };
    if (files.get() < 0 || info.get() < 0)
        cannot(errno);
    // The info file records an absolute path, so a relative one is completed from the current
    // folder. The name in the trash comes from this path too, and not from name.
    const QString original = QDir::isAbsolutePath(originalPath)
                                 ? originalPath
                                 : QDir::current().absoluteFilePath(originalPath);
    const QString fileName = QFileInfo(original).fileName();
    const QByteArray infoText = TrashInfo(original).toUtf8();
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const QByteArray trashed = QFile::encodeName(TrashedName(fileName, attempt));
        const QByteArray infoName = trashed + ".trashinfo";
        // The info file first, made only where none is: it holds the name.
        const Descriptor infoFile(::openat(info.get(), infoName.constData(),
                                           O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (infoFile.get() < 0) {
            // EEXIST means that the name is taken, by an earlier deletion or by a program working
            // at the same time, so the next number is tried. Any other error would come back with
            // every number.
            if (errno == EEXIST)
                continue;
            cannot(errno);
        }
        // error is passed by value, so errno is read before unlinkat can change it. Without this
        // removal, the info would describe a file that is not in the trash.
        const auto dropInfo = [&](int error) {
            ::unlinkat(info.get(), infoName.constData(), 0);
            cannot(error);
        };
        if (!WriteAll(infoFile.get(), infoText) || ::fsync(infoFile.get()) != 0)
            dropInfo(errno);
        // A name left in files/ without its info (another program's) is not
        // taken over.
        struct stat existing {
        };
        // renameat would silently replace a file of that name, so the look has to come before the
        // move.
        if (::fstatat(files.get(), trashed.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
            ::unlinkat(info.get(), infoName.constData(), 0);
            continue;
        }
        const QByteArray from = QFile::encodeName(name);
        if (::renameat(folder.fd(), from.constData(), files.get(), trashed.constData()) == 0)
            return;
        // Only EXDEV, a move between two file systems, leads to the copy. For any other error
        // CopyAcross is not called, and errno is still that of renameat.
        if (errno != EXDEV || !CopyAcross(folder.fd(), from, files.get(), trashed))
            dropInfo(errno);
        return;
    }
    // Reached only when all 1000 names were taken.
    cannot(EEXIST);
}
