// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/TextFile.h"

#include "runtime/Cp1252.h"
#include "runtime/Errors.h"
#include "runtime/SystemReasons.h"
#include "runtime/WorkingFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace
{

constexpr qsizetype chunkSize = 64 * 1024;

// Messages name the file alone, as the user knows it.
QString displayName(const QString& path)
{
    return QFileInfo(path).fileName();
}

[[noreturn]] void throwReadError(const QString& path, const QString& reason)
{
    throw EInOutError(
        QStringLiteral("Impossible de lire le fichier « %1 » : %2").arg(displayName(path), reason));
}

bool IsSymLink(const QByteArray& name)
{
    struct stat status {
    };
    return ::lstat(name.constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

// Why a link in the place of a file leads nowhere, or nothing when it leads
// to something: ENOENT for a missing target, ELOOP for a loop.
std::optional<QString> BrokenLinkReason(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (!IsSymLink(name))
        return std::nullopt;
    char* resolved = ::realpath(name.constData(), nullptr);
    const int error = errno;
    if (resolved) {
        std::free(resolved);
        return std::nullopt;
    }
    if (error == ELOOP)
        return QStringLiteral("c'est un lien symbolique qui forme une boucle");
    return QStringLiteral("c'est un lien symbolique vers « %1 », qui n'existe pas")
        .arg(QFileInfo(path).symLinkTarget());
}

const QString NotPlainFile = QStringLiteral("ce n'est pas un fichier ordinaire");

} // namespace

namespace
{

ScopedFileChangeRecorder* g_fileChangeRecorder = nullptr;

} // namespace

ScopedFileChangeRecorder::ScopedFileChangeRecorder()
    : m_previous(std::exchange(g_fileChangeRecorder, this))
{
}

ScopedFileChangeRecorder::~ScopedFileChangeRecorder()
{
    g_fileChangeRecorder = m_previous;
}

void NoteFileChange(const QString& path)
{
    if (g_fileChangeRecorder)
        g_fileChangeRecorder->m_changes << path;
}

bool FileExists(const QString& path)
{
    RejoinWorkingFolder();
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

void DeleteFileOrThrow(const QString& path)
{
    NoteFileChange(path);
    RejoinWorkingFolder();
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return;
    QFile file(path);
    if (!file.remove()) {
        throw EInOutError(QStringLiteral("Impossible de supprimer le fichier « %1 » : %2")
                              .arg(displayName(path), FrenchReasonOf(file.errorString())));
    }
}

TextFileReader::TextFileReader(const QString& path) : m_path(path)
{
    RejoinWorkingFolder();
    // Only a plain file is read: a named pipe would hold a blocking open until
    // someone writes to it, and a device such as /dev/zero never ends. The
    // kind is taken from the file once it is open, never from its name
    // before, which may stand for another file by the time it is opened; the
    // open itself does not wait. QFile opens by name only and would block on
    // a pipe, so the opening is done here and the open file handed to it.
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (const std::optional<QString> reason = BrokenLinkReason(path))
            throwReadError(m_path, *reason);
        if (error == ENOENT) {
            throw EFileNotFound(QStringLiteral("Impossible de lire le fichier « %1 » : %2")
                                    .arg(displayName(path), FrenchSystemReason(error)));
        }
        throwReadError(m_path, FrenchSystemReason(error));
    }
    struct stat status {
    };
    const bool statusKnown = ::fstat(fd, &status) == 0;
    const int statusError = errno;
    if (!statusKnown || !S_ISREG(status.st_mode)) {
        ::close(fd);
        if (!statusKnown)
            throwReadError(m_path, FrenchSystemReason(statusError));
        throwReadError(m_path, S_ISDIR(status.st_mode) ? FrenchSystemReason(EISDIR) : NotPlainFile);
    }
    m_fileSize = status.st_size;
    m_modifiedNs = ModifiedNs(status);
    // Reads of a plain file never wait anyway; the flag goes for clarity.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_file.setFileName(path);
    if (!m_file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throwReadError(m_path, FrenchReasonOf(m_file.errorString()));
    }
}

bool TextFileReader::fill()
{
    if (m_pos < m_size)
        return true;
    if (m_eof)
        return false;
    if (m_buffer.size() != chunkSize)
        m_buffer.resize(chunkSize);
    const qint64 got = m_file.read(m_buffer.data(), chunkSize);
    if (got < 0)
        throwReadError(m_path, FrenchReasonOf(m_file.errorString()));
    m_pos = 0;
    m_size = got;
    m_hash.addData(QByteArrayView(m_buffer.constData(), got));
    m_bytesRead += got;
    if (got == 0) {
        m_eof = true;
        return false;
    }
    return true;
}

bool TextFileReader::atEnd() const
{
    return m_pos >= m_size && (m_eof || m_file.atEnd());
}

QByteArray TextFileReader::readRawLine(qsizetype maxBytes)
{
    QByteArray line;
    while (fill()) {
        const char* begin = m_buffer.constData() + m_pos;
        const char* end = m_buffer.constData() + m_size;
        const char* stop = std::find_if(begin, end, [](char c) { return c == '\r' || c == '\n'; });
        // Whatever lies past maxBytes is skipped, never kept.
        const qsizetype room = maxBytes - line.size();
        line.append(begin, std::min<qsizetype>(stop - begin, std::max<qsizetype>(room, 0)));
        m_pos += stop - begin;
        if (stop == end)
            continue;
        ++m_pos;
        // A CR LF may be split between two chunks.
        if (*stop == '\r' && fill() && m_buffer[m_pos] == '\n')
            ++m_pos;
        break;
    }
    return line;
}

QString TextFileReader::readLine()
{
    return decodeCp1252(readRawLine(std::numeric_limits<qsizetype>::max()));
}

QString TextFileReader::readLine(qsizetype maxChars)
{
    return decodeCp1252(readRawLine(std::max<qsizetype>(maxChars, 0)));
}

QByteArray TextFileReader::readRest()
{
    QByteArray rest;
    while (fill()) {
        rest.append(m_buffer.constData() + m_pos, m_size - m_pos);
        m_pos = m_size;
    }
    return rest;
}

FileStamp TextFileReader::finish()
{
    while (fill())
        m_pos = m_size;
    return {true, m_bytesRead, m_modifiedNs, m_hash.result()};
}

AtomicTextWriter::AtomicTextWriter(const QString& path) : m_path(path), m_target(path)
{
    NoteFileChange(path);
    RejoinWorkingFolder();
    // A link is followed to the file it names, which is the one replaced. A
    // link that leads nowhere is refused: following it would create its
    // missing target, wherever that points. Neither is a file put in the
    // place of a pipe or a device.
    if (const std::optional<QString> reason = BrokenLinkReason(path))
        fail(*reason);
    if (const QFileInfo info(path); info.exists() && !info.isFile() && !info.isDir())
        fail(NotPlainFile);
    QFileInfo target(path);
    for (int depth = 0; depth < 128 && target.isSymLink(); ++depth)
        target.setFile(target.symLinkTarget());
    if (target.isSymLink())
        fail(FrenchSystemReason(ELOOP));
    m_target = target.filePath();
    if (target.isDir())
        fail(FrenchSystemReason(EISDIR));
    const QByteArray targetName = QFile::encodeName(m_target);
    // A rename needs only the folder's permission: a file its owner made
    // read-only is refused as a write over it would be.
    if (target.exists() && ::faccessat(AT_FDCWD, targetName.constData(), W_OK, AT_EACCESS) != 0)
        fail(FrenchSystemReason(errno));

    struct stat old {
    };
    const bool replacing = ::stat(targetName.constData(), &old) == 0;
    const QDir folder = target.dir();
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        const QString temporary = folder.filePath(TemporaryNameFor(target.fileName()));
        m_fd = ::open(QFile::encodeName(temporary).constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            m_temporary = temporary;
        else if (errno != EEXIST)
            fail(FrenchSystemReason(errno));
    }
    if (m_fd < 0)
        fail(FrenchSystemReason(EEXIST));
    // The new file keeps the permission bits of the one it replaces.
    if (replacing && ::fchmod(m_fd, old.st_mode & 07777) != 0)
        fail(FrenchSystemReason(errno));
}

AtomicTextWriter::~AtomicTextWriter()
{
    discardTemporary();
}

void AtomicTextWriter::discardTemporary()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.isEmpty())
        ::unlink(QFile::encodeName(m_temporary).constData());
    m_temporary.clear();
}

void AtomicTextWriter::fail(const QString& reason)
{
    discardTemporary();
    throw EInOutError(QStringLiteral("Impossible d'écrire le fichier « %1 » : %2")
                          .arg(displayName(m_path), reason));
}

void AtomicTextWriter::write(const QString& text)
{
    // Checked here so that nothing ever turns into '?' on disk.
    try {
        m_buffer.append(encodeCp1252(text));
    } catch (const EConvertError& error) {
        fail(error.message());
    }
}

void AtomicTextWriter::writeLineEnd()
{
    m_buffer.append("\r\n", 2);
}

void AtomicTextWriter::writeBytes(const QByteArray& bytes)
{
    m_buffer.append(bytes);
}

// Written by hand over the system's calls: QSaveFile cannot be told the name
// of its temporary file, takes a short write (a full disk, a file size limit)
// for a success and ignores the result of its own sync.
FileStamp AtomicTextWriter::commit()
{
    if (m_fd < 0)
        fail(QStringLiteral("fichier déjà fermé"));
    const char* data = m_buffer.constData();
    qsizetype left = m_buffer.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            fail(FrenchSystemReason(written < 0 ? errno : ENOSPC));
        data += written;
        left -= written;
    }
    if (::fdatasync(m_fd) != 0)
        fail(FrenchSystemReason(errno));
    struct stat status {
    };
    if (::fstat(m_fd, &status) != 0)
        fail(FrenchSystemReason(errno));
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        fail(FrenchSystemReason(errno));
    if (::rename(QFile::encodeName(m_temporary).constData(),
                 QFile::encodeName(m_target).constData()) != 0) {
        fail(FrenchSystemReason(errno));
    }
    m_temporary.clear();

    // The rename itself lives in the folder: sync it too. A file system that
    // cannot sync a folder (EINVAL) has nothing more to give.
    const QByteArray folder = QFile::encodeName(QFileInfo(m_target).absolutePath());
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        const int result = ::fsync(folderFd);
        const int error = errno;
        ::close(folderFd);
        if (result != 0 && error != EINVAL) {
            throw EInOutError(QStringLiteral("Impossible d'écrire le fichier « %1 » : %2")
                                  .arg(displayName(m_path), FrenchSystemReason(error)));
        }
    }
    return {true, qint64(m_buffer.size()), ModifiedNs(status), ContentHash(m_buffer)};
}

namespace
{

const QString TemporaryPrefix = QString::fromLatin1(TemporaryNamePrefix);
const QString TemporaryMark = QStringLiteral(".quotidor-");
const QString TemporarySuffix = QStringLiteral(".tmp");
constexpr int TemporaryRandomLength = 6;

} // namespace

QString TemporaryNameFor(const QString& fileName)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString random;
    for (int i = 0; i < TemporaryRandomLength; ++i)
        random +=
            QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    return TemporaryPrefix + fileName + TemporaryMark + random + TemporarySuffix;
}

bool IsLeftoverTemporary(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^\\.syncthing\\..+\\.quotidor-"
                                                           "[A-Za-z0-9]{%1}\\.tmp$")
                                                .arg(TemporaryRandomLength));
    return pattern.match(fileName).hasMatch();
}

QStringList FileNamesStartingWith(const QString& folder, const QString& prefix)
{
    // The folder holds a file for every page of years of use: the names are
    // read with readdir() and only those that begin with the prefix become a
    // QString. QDir's name filters would make a text and match a wildcard
    // for each of 100 000 day files.
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return {};
    const QByteArray start = QFile::encodeName(prefix);
    QStringList names;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, start.constData(), std::size_t(start.size())) == 0)
            names << QFile::decodeName(entry->d_name);
    }
    ::closedir(dir);
    names.sort();
    return names;
}

bool RemoveLeftoverTemporary(const QString& folder, const QString& name)
{
    if (!IsLeftoverTemporary(name))
        return false;
    const QString file = QDir(folder).filePath(name);
    return !QFileInfo(file).isDir() && QFile::remove(file);
}

int RemoveLeftoverTemporaries(const QString& folder)
{
    int removed = 0;
    for (const QString& name : FileNamesStartingWith(folder, TemporaryPrefix)) {
        if (RemoveLeftoverTemporary(folder, name))
            ++removed;
    }
    return removed;
}
