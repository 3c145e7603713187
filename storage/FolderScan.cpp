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

} // namespace

FolderScan ScanFolder(const QString& folder, std::stop_token stop)
{
    // readdir() rather than QDir: QDir makes a text and a file information of
    // each of the 100 000 names, where two byte comparisons are enough.
    FolderScan scan;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return scan;
    scan.read = true;
    while (const dirent* entry = ::readdir(dir)) {
        if (stop.stop_requested()) {
            ::closedir(dir);
            return {};
        }
        const char* name = entry->d_name;
        // Page names are ASCII digits: no decoding of the locale's.
        const std::optional<PageFile> page =
            EndsWithPageSuffix(name) ? ParsePageFile(QString::fromLatin1(name)) : std::nullopt;
        if (page) {
            struct stat status {
            };
            if (::fstatat(::dirfd(dir), name, &status, 0) == 0) {
                const qint64 version = VersionOf(status);
                if (version != 0)
                    scan.pageFiles.append({page->day, page->isMemo, version});
            }
            continue;
        }
        // Both marks are plain ASCII: a byte comparison finds them in any name.
        if (std::strncmp(name, TemporaryNamePrefix, sizeof TemporaryNamePrefix - 1) == 0) {
            const QString text = QFile::decodeName(name);
            if (IsLeftoverTemporary(text))
                scan.leftoverTemporaries << text;
        } else if (std::strstr(name, ConflictCopyMark)) {
            const QString text = QFile::decodeName(name);
            const QString key = ConflictCopyDayKey(text);
            if (!key.isEmpty() && (entry->d_type == DT_REG || IsFileEntry(folder, text)))
                scan.conflictCopies[key] << text;
        }
    }
    ::closedir(dir);
    for (QStringList& copies : scan.conflictCopies)
        copies.sort();
    scan.leftoverTemporaries.sort();
    return scan;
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
