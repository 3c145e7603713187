// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/FolderScan.h"

#include "runtime/TextFile.h"
#include "storage/ConflictCopies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace
{

// Both marks are plain ASCII, so a byte search finds them in any name.
constexpr const char* ConflictMark = ".sync-conflict-";
constexpr const char* TemporaryPrefix = ".syncthing.";

bool IsNotAFile(DIR* dir, const dirent& entry)
{
    if (entry.d_type == DT_REG)
        return false;
    if (entry.d_type == DT_DIR)
        return true;
    struct stat info {
    };
    return ::fstatat(::dirfd(dir), entry.d_name, &info, 0) != 0 || S_ISDIR(info.st_mode);
}

} // namespace

FolderScan ScanFolder(const QString& folder)
{
    // readdir() rather than QDir: QDir makes a text and a file information of
    // each of the 100 000 names, where two byte comparisons are enough.
    FolderScan scan;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return scan;
    scan.read = true;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strncmp(name, TemporaryPrefix, std::strlen(TemporaryPrefix)) == 0) {
            const QString text = QFile::decodeName(name);
            if (IsLeftoverTemporary(text))
                scan.leftoverTemporaries << text;
        } else if (std::strstr(name, ConflictMark)) {
            const QString text = QFile::decodeName(name);
            const QString key = ConflictCopyDayKey(text);
            if (!key.isEmpty() && !IsNotAFile(dir, *entry))
                scan.conflictCopies[key] << text;
        }
    }
    ::closedir(dir);
    for (QStringList& copies : scan.conflictCopies)
        copies.sort();
    scan.leftoverTemporaries.sort();
    return scan;
}

bool IsFileEntry(const QString& folder, const QString& name)
{
    const QFileInfo info(QDir(folder).filePath(name));
    return info.exists() && !info.isDir();
}
