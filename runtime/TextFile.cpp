// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/TextFile.h"

#include "runtime/Cp1252.h"
#include "runtime/Errors.h"
#include "runtime/SystemReasons.h"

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

bool IsSymLink(const DiaryFolder& folder, const QByteArray& name)
{
    struct stat status {
    };
    return ::fstatat(folder.fd(), name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISLNK(status.st_mode);
}

// The status of what the name leads to, links followed; nothing when it
// leads nowhere.
std::optional<struct stat> StatusOf(const DiaryFolder& folder, const QString& path)
{
    struct stat status {
    };
    if (::fstatat(folder.fd(), QFile::encodeName(path).constData(), &status, 0) != 0)
        return std::nullopt;
    return status;
}

// Why a link in the place of a file leads nowhere, or nothing when it leads
// to something: ENOENT for a missing target, ELOOP for a loop.
std::optional<QString> BrokenLinkReason(const DiaryFolder& folder, const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (!IsSymLink(folder, name))
        return std::nullopt;
    struct stat status {
    };
    if (::fstatat(folder.fd(), name.constData(), &status, 0) == 0)
        return std::nullopt;
    if (errno == ELOOP)
        return QStringLiteral("c'est un lien symbolique qui forme une boucle");
    return QStringLiteral("c'est un lien symbolique vers « %1 », qui n'existe pas")
        .arg(QFileInfo(folder.filePath(path)).symLinkTarget());
}

// The folder part of a name, with its last '/', or nothing for a bare name.
QString FolderPartOf(const QString& path)
{
    return path.left(path.lastIndexOf(u'/') + 1);
}

// Where the link at path leads, one step: relative to the folder the link
// lies in, or absolute.
std::optional<QString> LinkTarget(const DiaryFolder& folder, const QString& path)
{
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t size = ::readlinkat(folder.fd(), QFile::encodeName(path).constData(),
                                      target.data(), std::size_t(target.size()));
    if (size < 0 || size >= target.size())
        return std::nullopt;
    target.resize(size);
    const QString text = QFile::decodeName(target);
    return QDir::isAbsolutePath(text) ? text : FolderPartOf(path) + text;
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
    return FileExists(DiaryFolder(), path);
}

bool FileExists(const DiaryFolder& folder, const QString& name)
{
    const std::optional<struct stat> status = StatusOf(folder, name);
    return status && !S_ISDIR(status->st_mode);
}

void DeleteFileOrThrow(const QString& path)
{
    DeleteFileOrThrow(DiaryFolder(), path);
}

void DeleteFileOrThrow(const DiaryFolder& folder, const QString& name)
{
    NoteFileChange(name);
    const QByteArray encoded = QFile::encodeName(name);
    if (!StatusOf(folder, name) && !IsSymLink(folder, encoded))
        return;
    // A folder put back under the path is not the one the name was found
    // in: nothing is deleted there, as in a removed folder.
    int error = ENOENT;
    if (folder.stillNamed())
        error = ::unlinkat(folder.fd(), encoded.constData(), 0) == 0 ? 0 : errno;
    if (error != 0) {
        throw EInOutError(QStringLiteral("Impossible de supprimer le fichier « %1 » : %2")
                              .arg(displayName(name), FrenchReasonOf(qt_error_string(error))));
    }
}

TextFileReader::TextFileReader(const QString& path) : TextFileReader(DiaryFolder(), path) {}

TextFileReader::TextFileReader(const DiaryFolder& folder, const QString& path) : m_path(path)
{
    // Only a plain file is read: a named pipe would hold a blocking open until
    // someone writes to it, and a device such as /dev/zero never ends. The
    // kind is taken from the file once it is open, never from its name
    // before, which may stand for another file by the time it is opened; the
    // open itself does not wait. QFile opens by name only and would block on
    // a pipe, so the opening is done here and the open file handed to it.
    const QByteArray name = QFile::encodeName(path);
    const int fd =
        ::openat(folder.fd(), name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (const std::optional<QString> reason = BrokenLinkReason(folder, path))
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

AtomicTextWriter::AtomicTextWriter(const QString& path) : AtomicTextWriter(DiaryFolder(), path) {}

AtomicTextWriter::AtomicTextWriter(const DiaryFolder& folder, const QString& path)
    : m_folder(folder), m_path(path), m_target(path)
{
    NoteFileChange(path);
    // A link is followed to the file it names, which is the one replaced. A
    // link that leads nowhere is refused: following it would create its
    // missing target, wherever that points. Neither is a file put in the
    // place of a pipe or a device.
    if (const std::optional<QString> reason = BrokenLinkReason(folder, path))
        fail(*reason);
    if (const std::optional<struct stat> status = StatusOf(folder, path);
        status && !S_ISREG(status->st_mode) && !S_ISDIR(status->st_mode))
        fail(NotPlainFile);
    QString target = path;
    int depth = 0;
    for (; depth < 128 && IsSymLink(folder, QFile::encodeName(target)); ++depth) {
        const std::optional<QString> next = LinkTarget(folder, target);
        if (!next)
            fail(FrenchSystemReason(ELOOP));
        target = *next;
    }
    if (IsSymLink(folder, QFile::encodeName(target)))
        fail(FrenchSystemReason(ELOOP));
    m_target = target;
    const std::optional<struct stat> old = StatusOf(folder, m_target);
    if (old && S_ISDIR(old->st_mode))
        fail(FrenchSystemReason(EISDIR));
    const QByteArray targetName = QFile::encodeName(m_target);
    // A rename needs only the folder's permission: a file its owner made
    // read-only is refused as a write over it would be.
    if (old && ::faccessat(folder.fd(), targetName.constData(), W_OK, AT_EACCESS) != 0)
        fail(FrenchSystemReason(errno));

    failUnlessFolderStillNamed();
    const bool replacing = old.has_value();
    const QString fileName = m_target.mid(m_target.lastIndexOf(u'/') + 1);
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        const QString temporary = FolderPartOf(m_target) + TemporaryNameFor(fileName);
        m_fd = ::openat(folder.fd(), QFile::encodeName(temporary).constData(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            m_temporary = temporary;
        else if (errno != EEXIST)
            fail(FrenchSystemReason(errno));
    }
    if (m_fd < 0)
        fail(FrenchSystemReason(EEXIST));
    // The new file keeps the permission bits of the one it replaces.
    if (replacing && ::fchmod(m_fd, old->st_mode & 07777) != 0)
        fail(FrenchSystemReason(errno));
}

void AtomicTextWriter::failUnlessFolderStillNamed()
{
    // A folder put back under the path is another folder: the save goes
    // into neither, as into a removed folder, until the folder is looked up
    // again.
    if (!m_folder.stillNamed())
        fail(FrenchSystemReason(ENOENT));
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
        ::unlinkat(m_folder.fd(), QFile::encodeName(m_temporary).constData(), 0);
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
    failUnlessFolderStillNamed();
    if (::renameat(m_folder.fd(), QFile::encodeName(m_temporary).constData(), m_folder.fd(),
                   QFile::encodeName(m_target).constData()) != 0) {
        fail(FrenchSystemReason(errno));
    }
    m_temporary.clear();

    // The rename itself lives in the folder: sync it too. A file system that
    // cannot sync a folder (EINVAL) has nothing more to give.
    const QString folderPart = FolderPartOf(m_target);
    const QByteArray folder =
        folderPart.isEmpty() ? QByteArray(".") : QFile::encodeName(folderPart);
    const int folderFd =
        ::openat(m_folder.fd(), folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

namespace
{

// Measured against the system's own clock, which stamps the file: a clock
// fixed for a test does not age it.
bool OldEnoughToBeLeftover(const struct stat& status)
{
    const auto changed = std::chrono::nanoseconds{ModifiedNs(status)};
    return std::chrono::system_clock::now().time_since_epoch() - changed > LeftoverTemporaryAge;
}

} // namespace

bool RemoveLeftoverTemporary(const DiaryFolder& folder, const QString& name)
{
    if (!IsLeftoverTemporary(name) || !folder.stillNamed())
        return false;
    const QByteArray encoded = QFile::encodeName(name);
    struct stat status {
    };
    return ::fstatat(folder.fd(), encoded.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           !S_ISDIR(status.st_mode) && OldEnoughToBeLeftover(status) &&
           ::unlinkat(folder.fd(), encoded.constData(), 0) == 0;
}

bool RemoveLeftoverTemporary(const QString& folder, const QString& name)
{
    if (!IsLeftoverTemporary(name))
        return false;
    const QByteArray file = QFile::encodeName(QDir(folder).filePath(name));
    struct stat status {
    };
    return ::lstat(file.constData(), &status) == 0 && !S_ISDIR(status.st_mode) &&
           OldEnoughToBeLeftover(status) && ::unlink(file.constData()) == 0;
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
