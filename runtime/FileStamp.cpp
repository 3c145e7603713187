// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/FileStamp.h"

#include "runtime/TextFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

qint64 ModifiedNs(const struct stat& info)
{
    return qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

QByteArray ContentHash(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

FileStamp QuickStampOf(const QString& path)
{
    struct stat info {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {true, qint64(info.st_size), ModifiedNs(info), {}};
}

FileStamp StampOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {};
    TextFileReader reader(path);
    return reader.finish();
}

bool SameContent(const FileStamp& a, const FileStamp& b)
{
    if (a.exists != b.exists)
        return false;
    return !a.exists || (a.size == b.size && a.hash == b.hash);
}

bool LooksChanged(const FileStamp& known, const FileStamp& quick)
{
    if (known.exists != quick.exists)
        return true;
    return known.exists && (known.size != quick.size || known.modifiedNs != quick.modifiedNs);
}
