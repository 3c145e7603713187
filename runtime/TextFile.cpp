#include "runtime/TextFile.h"

#include "runtime/Cp1252.h"
#include "runtime/Errors.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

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

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

bool FileExists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

void DeleteFileOrThrow(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return;
    QFile file(path);
    if (!file.remove()) {
        throw EInOutError(QStringLiteral("Impossible de supprimer le fichier « %1 » : %2")
                              .arg(displayName(path), file.errorString()));
    }
}

TextFileReader::TextFileReader(const QString& path) : m_path(path), m_file(path)
{
    const QFileInfo info(path);
    if (info.isDir())
        throwReadError(m_path, systemReason(EISDIR));
    // A pipe would hold the open until someone writes to it, and a device
    // such as /dev/zero never ends: only a plain file is read.
    if (info.exists() && !info.isFile())
        throwReadError(m_path, QStringLiteral("ce n'est pas un fichier ordinaire"));
    if (!m_file.open(QIODevice::ReadOnly))
        throwReadError(m_path, m_file.errorString());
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
        throwReadError(m_path, m_file.errorString());
    m_pos = 0;
    m_size = got;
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

AtomicTextWriter::AtomicTextWriter(const QString& path) : m_path(path), m_file(path)
{
    // Never fall back to writing over the old file in place.
    m_file.setDirectWriteFallback(false);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(m_file.errorString());
}

AtomicTextWriter::~AtomicTextWriter()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
}

void AtomicTextWriter::fail(const QString& reason)
{
    if (m_file.isOpen())
        m_file.cancelWriting();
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

void AtomicTextWriter::commit()
{
    if (!m_file.isOpen())
        fail(QStringLiteral("fichier déjà fermé"));
    // QSaveFile takes a short write (a full disk, a file size limit) for a
    // success and would commit a truncated file: every byte is accounted for.
    const char* data = m_buffer.constData();
    qsizetype left = m_buffer.size();
    while (left > 0) {
        const qint64 written = m_file.write(data, left);
        if (written <= 0) {
            const QString reason = m_file.error() != QFileDevice::NoError ? m_file.errorString()
                                                                          : systemReason(ENOSPC);
            fail(reason);
        }
        data += written;
        left -= written;
    }
    if (!m_file.flush())
        fail(m_file.errorString());
    // QSaveFile ignores the result of its own sync.
    if (::fdatasync(m_file.handle()) != 0)
        fail(systemReason(errno));
    if (!m_file.commit())
        fail(m_file.errorString());

    // The rename itself lives in the folder: sync it too. A file system that
    // cannot sync a folder (EINVAL) has nothing more to give.
    const QByteArray folder = QFile::encodeName(QFileInfo(m_path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        const int result = ::fsync(fd);
        const int error = errno;
        ::close(fd);
        if (result != 0 && error != EINVAL) {
            throw EInOutError(QStringLiteral("Impossible d'écrire le fichier « %1 » : %2")
                                  .arg(displayName(m_path), systemReason(error)));
        }
    }
}
