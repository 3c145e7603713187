// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileNaming.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace file_naming
{

QString DisplayName(const QString& path)
{
    return QFileInfo(path).fileName();
}

bool IsSymLink(const DiaryFolder& folder, const QByteArray& name)
{
    struct stat status {
    };
    // A name that cannot be looked up counts as no link: the failed call ends the test before
    // st_mode is read.
    return ::fstatat(folder.fd(), name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISLNK(status.st_mode);
}

std::optional<struct stat> StatusOf(const DiaryFolder& folder, const QString& path)
{
    struct stat status {
    };
    if (::fstatat(folder.fd(), QFile::encodeName(path).constData(), &status, 0) != 0)
        return std::nullopt;
    return status;
}

std::optional<QString> BrokenLinkReason(const DiaryFolder& folder, const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (!IsSymLink(folder, name))
        return std::nullopt;
    struct stat status {
    };
    // This second lookup follows the link, so its success means that the link leads somewhere and
    // there is nothing to explain.
    if (::fstatat(folder.fd(), name.constData(), &status, 0) == 0)
        return std::nullopt;
    // errno still comes from the fstatat just above; a call put in between could change it and
    // pick the wrong reason.
    if (errno == ELOOP)
        return QStringLiteral("c'est un lien symbolique qui forme une boucle");
    return QStringLiteral("c'est un lien symbolique vers « %1 », qui n'existe pas")
        .arg(QFileInfo(folder.filePath(path)).symLinkTarget());
}

QString FolderPartOf(const QString& path)
{
    // A bare name gives -1 + 1 = 0 characters, so an empty string; "a/b.tx2" gives "a/".
    return path.left(path.lastIndexOf(u'/') + 1);
}

std::optional<QString> LinkTarget(const DiaryFolder& folder, const QString& path)
{
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t size = ::readlinkat(folder.fd(), QFile::encodeName(path).constData(),
                                      target.data(), std::size_t(target.size()));
    // readlinkat cuts a long target short without an error, so a full buffer is refused: 4095
    // bytes is the longest target accepted.
    if (size < 0 || size >= target.size())
        return std::nullopt;
    target.resize(size);
    const QString text = QFile::decodeName(target);
    // A link "a/b" to "c" gives "a/c"; a ".." in the target stays as written.
    return QDir::isAbsolutePath(text) ? text : FolderPartOf(path) + text;
}

QString NotPlainFile()
{
    return QStringLiteral("ce n'est pas un fichier ordinaire");
}

} // namespace file_naming
