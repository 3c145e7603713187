// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/FileStamp.h"

#include "runtime/TextFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>

qint64 ModifiedNs(const struct stat& info)
{
    // The cast comes before the product, so that it is made in 64 bits: 2 s and 5 ns give
    // 2'000'000'005.
    return qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

QByteArray ContentHash(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

FileStamp QuickStampOf(const QString& path)
{
    return QuickStampOf(DiaryFolder(), path);
}

FileStamp QuickStampOf(const DiaryFolder& folder, const QString& name)
{
    struct stat info {
    };
    if (::fstatat(folder.fd(), QFile::encodeName(name).constData(), &info, 0) != 0)
        return {};
    // The hash stays empty because the content is not read. Such a stamp suits LooksChanged(), but
    // SameContent() would find it different from a full stamp of the same file.
    return {true, qint64(info.st_size), ModifiedNs(info),
            {},   quint64(info.st_dev), quint64(info.st_ino)};
}

FileStamp StampOf(const QString& path)
{
    return StampOf(DiaryFolder(), path);
}

FileStamp StampOf(const DiaryFolder& folder, const QString& name)
{
    // Anything by that name, a link that leads nowhere too, is read (and
    // fails as it should).
    struct stat status {
    };
    if (::fstatat(folder.fd(), QFile::encodeName(name).constData(), &status, AT_SYMLINK_NOFOLLOW) !=
        0)
        return {};
    TextFileReader reader(folder, name);
    return reader.finish();
}

bool SameContent(const FileStamp& a, const FileStamp& b)
{
    if (a.exists != b.exists)
        return false;
    // Two absent files are the same. The modification time is left out, so a file rewritten with
    // the same bytes still matches.
    return !a.exists || (a.size == b.size && a.hash == b.hash);
}

bool LooksChanged(const FileStamp& known, const FileStamp& quick)
{
    if (known.exists != quick.exists)
        return true;
    // Only size and time are compared, without reading: a rewrite with identical bytes can look
    // changed, and one that keeps both size and time goes unseen.
    return known.exists && (known.size != quick.size || known.modifiedNs != quick.modifiedNs);
}

bool SameFile(const FileStamp& known, const struct stat& status)
{
    // Device and inode tell apart a file put in the place of the known one, even with equal size
    // and time.
    return known.exists && known.device == quint64(status.st_dev) &&
           known.inode == quint64(status.st_ino) && known.size == qint64(status.st_size) &&
           known.modifiedNs == ModifiedNs(status);
}
