// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/FolderScan.h"

#include "runtime/TextFile.h"
#include "storage/ConflictCopies.h"
#include "storage/PageFileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// By hand with stat() because QFileInfo (Qt 6.4) gives times to the
// millisecond and no inode. One 64-bit mix, so that comparing 100 000 pages
// takes a few megabytes.
qint64 VersionOf(const struct stat& status)
{
    if (!S_ISREG(status.st_mode))
        return 0;
    // The steps of splitmix64, a well-known 64-bit mix.
    std::uint64_t mix = 0;
    for (const std::uint64_t part :
         {std::uint64_t(status.st_ino), std::uint64_t(status.st_size),
          std::uint64_t(status.st_mtim.tv_sec), std::uint64_t(status.st_mtim.tv_nsec),
          std::uint64_t(status.st_ctim.tv_sec), std::uint64_t(status.st_ctim.tv_nsec)}) {
        mix += part + 0x9E3779B97F4A7C15ULL;
        mix = (mix ^ (mix >> 30)) * 0xBF58476D1CE4E5B9ULL;
        mix = (mix ^ (mix >> 27)) * 0x94D049BB133111EBULL;
        mix ^= mix >> 31;
    }
    return mix == 0 ? 1 : static_cast<qint64>(mix);
}

bool EndsWithPageSuffix(const char* name)
{
    const std::size_t length = std::strlen(name);
    return length > 4 && (std::strcmp(name + length - 4, ".tx1") == 0 ||
                          std::strcmp(name + length - 4, ".tx2") == 0);
}

qint64 Nanoseconds(const timespec& time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

FolderTimes TimesOf(const struct stat& status)
{
    return {quint64(status.st_dev), quint64(status.st_ino), Nanoseconds(status.st_mtim),
            Nanoseconds(status.st_ctim)};
}

// One entry of the folder into scan; type is readdir's (DT_UNKNOWN on file
// systems that do not say).
void TakeEntry(FolderScan& scan, int dirFd, const QString& folder, const char* name,
               unsigned char type)
{
    // Page names are ASCII digits: no decoding of the locale's.
    const std::optional<PageFile> page =
        EndsWithPageSuffix(name) ? ParsePageFile(QString::fromLatin1(name)) : std::nullopt;
    if (page) {
        struct stat status {
        };
        bool isLink = type == DT_LNK;
        if (type == DT_UNKNOWN && ::fstatat(dirFd, name, &status, AT_SYMLINK_NOFOLLOW) == 0)
            isLink = S_ISLNK(status.st_mode);
        if (::fstatat(dirFd, name, &status, 0) == 0) {
            const qint64 version = VersionOf(status);
            if (version != 0)
                scan.pageFiles.append({page->day, page->isMemo, version, isLink});
        }
        return;
    }
    // Both marks are plain ASCII: a byte comparison finds them in any name.
    if (std::strncmp(name, TemporaryNamePrefix, sizeof TemporaryNamePrefix - 1) == 0) {
        const QString text = QFile::decodeName(name);
        if (IsLeftoverTemporary(text))
            scan.leftoverTemporaries << text;
    } else if (std::strstr(name, ConflictCopyMark)) {
        const QString text = QFile::decodeName(name);
        const QString key = ConflictCopyDayKey(text);
        if (!key.isEmpty() && (type == DT_REG || IsFileEntry(folder, text)))
            scan.conflictCopies[key] << text;
    }
}

} // namespace

FolderTimes TimesOfFolder(const QString& folder)
{
    struct stat status {
    };
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return {};
    return TimesOf(status);
}

FolderScan ScanFolder(const QString& folder, std::stop_token stop)
{
    // readdir() rather than QDir: QDir makes a text and a file information of
    // each of the 100 000 names, where two byte comparisons are enough.
    FolderScan scan;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return scan;
    struct stat status {
    };
    // The times first: a change during the reading makes them stale.
    if (::fstat(::dirfd(dir), &status) == 0)
        scan.times = TimesOf(status);
    scan.read = true;
    while (const dirent* entry = ::readdir(dir)) {
        if (stop.stop_requested()) {
            ::closedir(dir);
            return {};
        }
        TakeEntry(scan, ::dirfd(dir), folder, entry->d_name, entry->d_type);
    }
    ::closedir(dir);
    for (QStringList& copies : scan.conflictCopies)
        copies.sort();
    scan.leftoverTemporaries.sort();
    return scan;
}

void RereadEntries(FolderScan& scan, const QString& folder, const QSet<QString>& names)
{
    if (names.isEmpty())
        return;
    const int dirFd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    // Each name's old entry goes, then the name is taken again as a reading
    // would take it.
    QSet<qint64> pages;
    for (const QString& name : names) {
        if (const std::optional<PageFile> page = ParsePageFile(name))
            pages.insert(qint64(page->day.days().time_since_epoch().count()) * 2 + page->isMemo);
        scan.leftoverTemporaries.removeAll(name);
        const QString key = ConflictCopyDayKey(name);
        if (!key.isEmpty() && scan.conflictCopies.contains(key)) {
            scan.conflictCopies[key].removeAll(name);
            if (scan.conflictCopies[key].isEmpty())
                scan.conflictCopies.remove(key);
        }
    }
    if (!pages.isEmpty()) {
        scan.pageFiles.removeIf([&](const PageFileSeen& file) {
            return pages.contains(qint64(file.day.days().time_since_epoch().count()) * 2 +
                                  file.isMemo);
        });
    }
    for (const QString& name : names) {
        const QByteArray encoded = QFile::encodeName(name);
        struct stat status {
        };
        if (::fstatat(dirFd, encoded.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        TakeEntry(scan, dirFd, folder, encoded.constData(),
                  S_ISLNK(status.st_mode)   ? DT_LNK
                  : S_ISREG(status.st_mode) ? DT_REG
                                            : DT_UNKNOWN);
    }
    ::close(dirFd);
    for (QStringList& copies : scan.conflictCopies)
        copies.sort();
    scan.leftoverTemporaries.sort();
}

qint64 FileVersion(const QString& path)
{
    struct stat status {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return VersionOf(status);
}

bool IsFileEntry(const QString& folder, const QString& name)
{
    return QFileInfo(QDir(folder).filePath(name)).isFile();
}

void RemoveLeftoversFound(const DiaryFolder& folder, const QStringList& names)
{
    for (const QString& name : names)
        RemoveLeftoverTemporary(folder, name);
}
