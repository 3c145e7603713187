// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/FolderScan.h"

#include "runtime/TextFile.h"
#include "storage/ConflictCopies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <dirent.h>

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

bool IsFileEntry(const QString& folder, const QString& name)
{
    return QFileInfo(QDir(folder).filePath(name)).isFile();
}
