// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/TextFile.h"

#include "FileNaming.h"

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

using namespace file_naming;

namespace
{

constexpr qsizetype chunkSize = 64 * 1024;

[[noreturn]] void throwReadError(const QString& path, const QString& reason)
{
    throw EInOutError(
        QStringLiteral("Impossible de lire le fichier « %1 » : %2").arg(DisplayName(path), reason),
        reason);
}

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
        const QString reason = FrenchReasonOf(qt_error_string(error));
        throw EInOutError(QStringLiteral("Impossible de supprimer le fichier « %1 » : %2")
                              .arg(DisplayName(name), reason),
                          reason);
    }
}

TextFileReader::TextFileReader(const QString& path) : TextFileReader(DiaryFolder(), path) {}

TextFileReader::TextFileReader(const DiaryFolder& folder, const QString& path)
    : TextFileReader(folder, path, Hash::Kept)
{
}

TextFileReader::TextFileReader(const DiaryFolder& folder, const QString& path, Hash hash)
    : m_path(path)
{
    if (hash == Hash::Kept)
        m_hash.emplace(QCryptographicHash::Sha256);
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
                                    .arg(DisplayName(path), FrenchSystemReason(error)),
                                FrenchSystemReason(error));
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
        throwReadError(m_path,
                       S_ISDIR(status.st_mode) ? FrenchSystemReason(EISDIR) : NotPlainFile());
    }
    m_fileSize = status.st_size;
    m_modifiedNs = ModifiedNs(status);
    m_device = quint64(status.st_dev);
    m_inode = quint64(status.st_ino);
    // O_NONBLOCK stays: reads of a plain file never wait anyway.
    m_fd = fd;
}

TextFileReader::~TextFileReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool TextFileReader::fill()
{
    if (m_pos < m_size)
        return true;
    if (m_eof)
        return false;
    // A small file is read whole at once; a short read of a plain file is
    // its end, so that a page takes one read() and no second one for the
    // end.
    const qsizetype wanted =
        m_bytesRead == 0 && m_fileSize < chunkSize ? qsizetype(m_fileSize) + 1 : chunkSize;
    if (m_buffer.size() < wanted)
        m_buffer.resize(wanted);
    qint64 got;
    do
        got = ::read(m_fd, m_buffer.data(), size_t(wanted));
    while (got < 0 && errno == EINTR);
    if (got < 0)
        throwReadError(m_path, FrenchSystemReason(errno));
    m_pos = 0;
    m_size = got;
    if (m_hash)
        m_hash->addData(QByteArrayView(m_buffer.constData(), got));
    m_bytesRead += got;
    if (got < wanted)
        m_eof = true;
    return got > 0;
}

bool TextFileReader::atEnd() const
{
    if (m_pos < m_size)
        return false;
    if (m_eof)
        return true;
    // Read up to where the file ended when opened: at its end unless it grew.
    struct stat status {
    };
    return ::fstat(m_fd, &status) == 0 && status.st_size <= m_bytesRead;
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
    return readLine(std::numeric_limits<qsizetype>::max());
}

QString TextFileReader::readLine(qsizetype maxChars)
{
    maxChars = std::max<qsizetype>(maxChars, 0);
    // A line that lies whole in the buffer, its line end too, is decoded
    // from it without a copy of its bytes: most lines of a page do.
    if (fill()) {
        const char* begin = m_buffer.constData() + m_pos;
        const char* end = m_buffer.constData() + m_size;
        const char* stop = std::find_if(begin, end, [](char c) { return c == '\r' || c == '\n'; });
        if (stop != end && (*stop == '\n' || stop + 1 != end)) {
            QString line =
                decodeCp1252(QByteArrayView(begin, std::min<qsizetype>(stop - begin, maxChars)));
            m_pos += stop - begin + (*stop == '\r' && stop[1] == '\n' ? 2 : 1);
            return line;
        }
    }
    return decodeCp1252(readRawLine(maxChars));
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

QByteArray TextFileReader::readRest(qint64 maxBytes)
{
    QByteArray rest;
    while (rest.size() < maxBytes && fill()) {
        const qsizetype take = qsizetype(std::min<qint64>(m_size - m_pos, maxBytes - rest.size()));
        rest.append(m_buffer.constData() + m_pos, take);
        m_pos += take;
    }
    return rest;
}

WholeFileRead ReadWholeFile(const DiaryFolder& folder, const QString& name, qint64 maxBytes)
{
    WholeFileRead read;
    try {
        TextFileReader reader(folder, name);
        // The size when opened, then what was read: the file may grow.
        if (reader.size() <= maxBytes)
            read.bytes = reader.readRest(maxBytes);
        if (reader.size() > maxBytes || !reader.atEnd()) {
            read.bytes.clear();
            read.result = WholeFileRead::Result::TooLarge;
            return read;
        }
        read.stamp = reader.finish();
        read.result = WholeFileRead::Result::Read;
    } catch (const EFileNotFound& error) {
        read.result = WholeFileRead::Result::Missing;
        read.reason = error.reason();
    } catch (const EInOutError& error) {
        read.reason = error.reason();
        if (read.reason == NotPlainFile() || read.reason == FrenchSystemReason(EISDIR))
            read.result = WholeFileRead::Result::NotPlainFile;
        else if (!FileExists(folder, name))
            read.result = WholeFileRead::Result::Missing;
    }
    return read;
}

FileStamp TextFileReader::finish()
{
    while (fill())
        m_pos = m_size;
    return {true,     m_bytesRead, m_modifiedNs, m_hash ? m_hash->result() : QByteArray(),
            m_device, m_inode};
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
