// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/IndexLocation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{

// The real path of a folder that may not exist yet: its deepest existing
// folder with the links resolved, then the rest as written.
QString RealPath(const QString& path)
{
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString rest;
    // With only /home/a existing, /home/a/x/y leaves "/home/a" here and "x/y" in rest. The root
    // ends the walk.
    while (!QFileInfo::exists(existing) && existing != QDir::rootPath()) {
        const QFileInfo info(existing);
        rest = rest.isEmpty() ? info.fileName() : info.fileName() + u'/' + rest;
        existing = info.absolutePath();
    }
    // canonicalFilePath() gives an empty text for a path that does not exist, hence the walk up
    // first.
    const QString real = QFileInfo(existing).canonicalFilePath();
    return rest.isEmpty() ? real : QDir(real).filePath(rest);
}

bool IsInside(const QString& path, const QString& folder)
{
    // The slash keeps /home/ab from passing as inside /home/a; the root already ends in one.
    return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

} // namespace

QString DefaultCacheFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
        .filePath(QStringLiteral("quotidor"));
}

QString IndexFilePath(const QString& folder, const QString& cacheFolder)
{
    const QString diary = RealPath(folder);
    const QString cache = RealPath(cacheFolder);
    // The index never goes among the diary's own files: PageIndex takes an empty path as an index
    // in memory.
    if (IsInside(cache, diary))
        return QString();
    // Hashing the resolved path gives a diary reached through a link the same index file. 32 hex
    // digits keep 128 bits of the hash.
    const QByteArray key = QCryptographicHash::hash(diary.toUtf8(), QCryptographicHash::Sha256);
    return QDir(cache).filePath(QStringLiteral("index-") +
                                QString::fromLatin1(key.toHex().left(32)) +
                                QStringLiteral(".sqlite"));
}
