// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/AtomicFileWriter.h"

#include "FileNaming.h"
#include "runtime/Cp1252.h"
#include "runtime/Errors.h"
#include "runtime/SystemReasons.h"
#include "runtime/TextFile.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace file_naming;

namespace
{

ScopedBeforeReplace* g_beforeReplace = nullptr;

} // namespace

ScopedBeforeReplace::ScopedBeforeReplace(std::function<void(const QString& name)> act)
    : m_act(std::move(act)), m_previous(std::exchange(g_beforeReplace, this))
{
}

ScopedBeforeReplace::~ScopedBeforeReplace()
{
    g_beforeReplace = m_previous;
}

void BeforeReplace(const QString& name)
{
    if (ScopedBeforeReplace* hook = g_beforeReplace) {
        g_beforeReplace = nullptr;
        hook->m_act(name);
        g_beforeReplace = hook;
    }
}

AtomicFileWriter::AtomicFileWriter(const QString& path) : AtomicFileWriter(DiaryFolder(), path) {}

AtomicFileWriter::AtomicFileWriter(const DiaryFolder& folder, const QString& path)
    : m_folder(folder), m_path(path), m_target(path)
{
    NoteFileChange(path);
    // Most writes make a new file or replace a plain one, which one look at
    // the name tells: the first export makes thousands.
    struct stat named {
    };
    // Nothing there, or nothing to be reached, which the creation of the
    // temporary tells in its own words.
    const bool there = ::fstatat(folder.fd(), QFile::encodeName(path).constData(), &named,
                                 AT_SYMLINK_NOFOLLOW) == 0;
    std::optional<struct stat> old;
    if (there && !S_ISLNK(named.st_mode)) {
        // Not a file put in the place of a pipe or a device.
        if (!S_ISREG(named.st_mode) && !S_ISDIR(named.st_mode))
            fail(NotPlainFile());
        old = named;
    } else if (there) {
        // A link is followed to the file it names, which is the one
        // replaced. A link that leads nowhere is refused: following it would
        // create its missing target, wherever that points.
        if (const std::optional<QString> reason = BrokenLinkReason(folder, path))
            fail(*reason);
        if (const std::optional<struct stat> status = StatusOf(folder, path);
            status && !S_ISREG(status->st_mode) && !S_ISDIR(status->st_mode))
            fail(NotPlainFile());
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
        old = StatusOf(folder, m_target);
    }
    if (old && S_ISDIR(old->st_mode))
        fail(FrenchSystemReason(EISDIR));
    const QByteArray targetName = QFile::encodeName(m_target);
    // A rename needs only the folder's permission: a file its owner made
    // read-only is refused as a write over it would be.
    if (old && ::faccessat(folder.fd(), targetName.constData(), W_OK, AT_EACCESS) != 0)
        fail(errno);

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
            fail(errno);
    }
    if (m_fd < 0)
        fail(FrenchSystemReason(EEXIST));
    // The new file keeps the permission bits of the one it replaces.
    if (replacing && ::fchmod(m_fd, old->st_mode & 07777) != 0)
        fail(errno);
}

void AtomicFileWriter::failUnlessFolderStillNamed()
{
    // A folder put back under the path is another folder: the save goes
    // into neither, as into a removed folder, until the folder is looked up
    // again.
    if (!m_folder.stillNamed())
        fail(FrenchSystemReason(ENOENT));
}

AtomicFileWriter::~AtomicFileWriter()
{
    discardTemporary();
}

void AtomicFileWriter::discardTemporary()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.isEmpty())
        ::unlinkat(m_folder.fd(), QFile::encodeName(m_temporary).constData(), 0);
    m_temporary.clear();
}

void AtomicFileWriter::fail(const QString& reason)
{
    discardTemporary();
    throw EInOutError(QStringLiteral("Impossible d'écrire le fichier « %1 » : %2")
                          .arg(DisplayName(m_path), reason),
                      reason);
}

void AtomicFileWriter::write(const QString& text)
{
    // Checked here so that nothing ever turns into '?' on disk.
    try {
        m_buffer.append(encodeCp1252(text));
    } catch (const EConvertError& error) {
        fail(error.message());
    }
}

void AtomicFileWriter::writeLineEnd()
{
    m_buffer.append("\r\n", 2);
}

void AtomicFileWriter::writeBytes(const QByteArray& bytes)
{
    m_buffer.append(bytes);
}

void AtomicFileWriter::fail(int error)
{
    fail(FrenchSystemReason(error));
}

// Written by hand over the system's calls: QSaveFile cannot be told the name
// of its temporary file, takes a short write (a full disk, a file size limit)
// for a success, ignores the result of its own sync, and knows neither a
// rename that exchanges two names nor one that never replaces.
struct stat AtomicFileWriter::writeOut(bool sync)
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
            fail(written < 0 ? errno : ENOSPC);
        data += written;
        left -= written;
    }
    if (sync && ::fdatasync(m_fd) != 0)
        fail(errno);
    struct stat status {
    };
    if (::fstat(m_fd, &status) != 0)
        fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        fail(errno);
    return status;
}

FileStamp AtomicFileWriter::stampWritten(const struct stat& status) const
{
    // A rename keeps the inode and the time of change: the stamp of the
    // temporary is the file's under its name.
    return {true,
            qint64(m_buffer.size()),
            ModifiedNs(status),
            ContentHash(m_buffer),
            quint64(status.st_dev),
            quint64(status.st_ino)};
}

// The rename itself lives in the folder: sync it too. A file system that
// cannot sync a folder (EINVAL) has nothing more to give.
void AtomicFileWriter::syncFolder()
{
    const QString folderPart = FolderPartOf(m_target);
    const QByteArray folder =
        folderPart.isEmpty() ? QByteArray(".") : QFile::encodeName(folderPart);
    const int folderFd =
        ::openat(m_folder.fd(), folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return;
    const int result = ::fsync(folderFd);
    const int error = errno;
    ::close(folderFd);
    if (result != 0 && error != EINVAL) {
        throw EInOutError(QStringLiteral("Impossible d'écrire le fichier « %1 » : %2")
                              .arg(DisplayName(m_path), FrenchSystemReason(error)),
                          FrenchSystemReason(error));
    }
}

FileStamp AtomicFileWriter::commit()
{
    const struct stat status = writeOut(true);
    failUnlessFolderStillNamed();
    if (::renameat(m_folder.fd(), QFile::encodeName(m_temporary).constData(), m_folder.fd(),
                   QFile::encodeName(m_target).constData()) != 0) {
        fail(errno);
    }
    m_temporary.clear();
    syncFolder();
    return stampWritten(status);
}

namespace
{

// renameat2 with its flags, or false with errno set. A file system that does
// not know a flag answers EINVAL.
bool RenameWithFlags(int folder, const QByteArray& from, const QByteArray& to, unsigned flags)
{
    return ::renameat2(folder, from.constData(), folder, to.constData(), flags) == 0;
}

bool FlagsUnknown(int error)
{
    return error == EINVAL || error == ENOSYS;
}

} // namespace

QString AtomicFileWriter::keepAside(const KeepName& keepOtherAs)
{
    const QByteArray temporary = QFile::encodeName(m_temporary);
    const QString folderPart = FolderPartOf(m_target);
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const QString name = folderPart + keepOtherAs(attempt);
        const QByteArray to = QFile::encodeName(name);
        bool kept = RenameWithFlags(m_folder.fd(), temporary, to, RENAME_NOREPLACE);
        if (!kept && FlagsUnknown(errno)) {
            // A link never replaces either.
            kept = ::linkat(m_folder.fd(), temporary.constData(), m_folder.fd(), to.constData(),
                            0) == 0;
            if (kept)
                ::unlinkat(m_folder.fd(), temporary.constData(), 0);
        }
        if (kept) {
            m_temporary.clear();
            return name;
        }
        if (errno != EEXIST)
            break;
    }
    // Still there under the temporary's name, which the caller reads: better
    // a name that a later start may clear than a version lost now.
    return std::exchange(m_temporary, QString());
}

AtomicFileWriter::Replace AtomicFileWriter::commitOver(const FileStamp& expected,
                                                       const KeepName& keepOtherAs)
{
    const struct stat status = writeOut(true);
    failUnlessFolderStillNamed();
    BeforeReplace(m_path);
    const int folder = m_folder.fd();
    const QByteArray temporary = QFile::encodeName(m_temporary);
    const QByteArray target = QFile::encodeName(m_target);
    Replace replace;
    const auto putAsNew = [&] {
        if (RenameWithFlags(folder, temporary, target, RENAME_NOREPLACE))
            return true;
        if (errno == EEXIST)
            return false;
        if (!FlagsUnknown(errno))
            fail(errno);
        // Where the file system knows no such rename: a link to the new name
        // fails on a name already taken, as the rename would.
        if (::linkat(folder, temporary.constData(), folder, target.constData(), 0) == 0) {
            ::unlinkat(folder, temporary.constData(), 0);
            return true;
        }
        if (errno == EEXIST)
            return false;
        fail(errno);
    };

    if (!expected.exists) {
        if (!putAsNew()) {
            discardTemporary();
            replace.found = Replace::Found::NameTaken;
            return replace;
        }
        m_temporary.clear();
    } else if (RenameWithFlags(folder, temporary, target, RENAME_EXCHANGE)) {
        // The temporary's name now holds the file moved out of the way.
        struct stat out {
        };
        if (::fstatat(folder, temporary.constData(), &out, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(out.st_mode) && SameFile(expected, out)) {
            ::unlinkat(folder, temporary.constData(), 0);
            m_temporary.clear();
        } else {
            replace.found = Replace::Found::OtherVersion;
            replace.otherKeptAs = keepAside(keepOtherAs);
        }
    } else if (errno == ENOENT) {
        // The file went since it was read: the new one takes the free name.
        if (!putAsNew()) {
            discardTemporary();
            replace.found = Replace::Found::NameTaken;
            return replace;
        }
        m_temporary.clear();
        replace.found = Replace::Found::Gone;
    } else if (FlagsUnknown(errno)) {
        // A file system without the exchange (some network and FUSE ones):
        // the file is looked at just before the rename, which leaves a
        // moment for another writer that the exchange would have closed.
        struct stat now {
        };
        if (::fstatat(folder, target.constData(), &now, 0) != 0 || !SameFile(expected, now)) {
            discardTemporary();
            replace.found = Replace::Found::NameTaken;
            return replace;
        }
        if (::renameat(folder, temporary.constData(), folder, target.constData()) != 0)
            fail(errno);
        m_temporary.clear();
    } else {
        fail(errno);
    }
    syncFolder();
    replace.written = stampWritten(status);
    return replace;
}

Removal RemoveFileAsExpected(const DiaryFolder& folder, const QString& name,
                             const FileStamp& expected,
                             const AtomicFileWriter::KeepName& keepOtherAs,
                             const DisposeOfFile& dispose)
{
    NoteFileChange(name);
    const QByteArray encoded = QFile::encodeName(name);
    const auto cannot = [&name](int error) {
        throw EInOutError(QStringLiteral("Impossible de supprimer le fichier « %1 » : %2")
                              .arg(DisplayName(name), FrenchSystemReason(error)),
                          FrenchSystemReason(error));
    };
    // A folder put back under the path is not the one the name was found
    // in: nothing is removed there, as in a removed folder.
    if (!folder.stillNamed())
        cannot(ENOENT);
    Removal removal;
    struct stat status {
    };
    if (::fstatat(folder.fd(), encoded.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            cannot(errno);
        removal.found = Removal::Found::Gone;
        return removal;
    }
    if (S_ISLNK(status.st_mode)) {
        struct stat target {
        };
        const bool leads = ::fstatat(folder.fd(), encoded.constData(), &target, 0) == 0;
        if (expected.exists && (!leads || !SameFile(expected, target))) {
            removal.found = Removal::Found::Changed;
            return removal;
        }
        if (::unlinkat(folder.fd(), encoded.constData(), 0) != 0)
            cannot(errno);
        return removal;
    }
    BeforeReplace(name);
    const QString aside =
        FolderPartOf(name) + TemporaryNameFor(name.mid(name.lastIndexOf(u'/') + 1));
    const QByteArray asideName = QFile::encodeName(aside);
    if (!RenameWithFlags(folder.fd(), encoded, asideName, RENAME_NOREPLACE)) {
        if (errno == ENOENT) {
            removal.found = Removal::Found::Gone;
            return removal;
        }
        if (!FlagsUnknown(errno))
            cannot(errno);
        // Without that kind of rename: looked at, then removed.
        if (::fstatat(folder.fd(), encoded.constData(), &status, 0) == 0 &&
            !SameFile(expected, status)) {
            removal.found = Removal::Found::Changed;
            return removal;
        }
        if (dispose)
            dispose(name);
        else if (::unlinkat(folder.fd(), encoded.constData(), 0) != 0 && errno != ENOENT)
            cannot(errno);
        return removal;
    }
    struct stat out {
    };
    if (::fstatat(folder.fd(), asideName.constData(), &out, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(out.st_mode) && SameFile(expected, out)) {
        if (!dispose) {
            ::unlinkat(folder.fd(), asideName.constData(), 0);
            return removal;
        }
        try {
            dispose(aside);
        } catch (...) {
            // Back under its name; when another file took it meanwhile,
            // under a name of keepOtherAs, never left as a temporary.
            if (!RenameWithFlags(folder.fd(), asideName, encoded, RENAME_NOREPLACE)) {
                for (int attempt = 1; attempt <= 100; ++attempt) {
                    if (RenameWithFlags(
                            folder.fd(), asideName,
                            QFile::encodeName(FolderPartOf(name) + keepOtherAs(attempt)),
                            RENAME_NOREPLACE) ||
                        errno != EEXIST)
                        break;
                }
            }
            throw;
        }
        return removal;
    }
    removal.found = Removal::Found::OtherVersion;
    removal.otherKeptAs = aside;
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const QString keep = FolderPartOf(name) + keepOtherAs(attempt);
        if (RenameWithFlags(folder.fd(), asideName, QFile::encodeName(keep), RENAME_NOREPLACE)) {
            removal.otherKeptAs = keep;
            break;
        }
        if (errno != EEXIST)
            break;
    }
    return removal;
}

// --- the batch ---

struct AtomicWriteBatch::Staged {
    std::unique_ptr<AtomicFileWriter> writer;
    struct stat status;
};

AtomicWriteBatch::AtomicWriteBatch(DiaryFolder folder) : m_folder(std::move(folder)) {}

AtomicWriteBatch::~AtomicWriteBatch() = default;

void AtomicWriteBatch::add(std::unique_ptr<AtomicFileWriter> writer)
{
    const struct stat status = writer->writeOut(false);
    m_names.insert(writer->m_path);
    m_staged.push_back({std::move(writer), status});
}

bool AtomicWriteBatch::holds(const QString& name) const
{
    return m_names.contains(name);
}

std::vector<AtomicWriteBatch::Outcome> AtomicWriteBatch::commit()
{
    std::vector<Outcome> outcomes;
    if (m_staged.empty())
        return outcomes;
    // The data of every file first, then their names: a crash in between
    // leaves temporaries only.
    const bool ownDescriptor = m_folder.fd() == AT_FDCWD;
    const int any = ownDescriptor ? ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : m_folder.fd();
    const int syncError = any >= 0 && ::syncfs(any) == 0 ? 0 : errno;
    if (ownDescriptor && any >= 0)
        ::close(any);
    std::vector<Staged> staged = std::exchange(m_staged, {});
    m_names.clear();
    const int folder = m_folder.fd();
    // Once for the lot: each writer looked when it made its temporary, and
    // the renames that follow take a moment.
    const bool folderNamed = m_folder.stillNamed();
    bool anyRenamed = false;
    for (Staged& each : staged) {
        AtomicFileWriter& writer = *each.writer;
        Outcome outcome;
        outcome.name = writer.m_path;
        const QByteArray temporary = QFile::encodeName(writer.m_temporary);
        const QByteArray target = QFile::encodeName(writer.m_target);
        int error = 0;
        if (syncError != 0) {
            error = syncError;
        } else if (!folderNamed || !(writer.m_folder == m_folder)) {
            error = ENOENT;
        } else {
            BeforeReplace(writer.m_path);
            if (!RenameWithFlags(folder, temporary, target, RENAME_NOREPLACE)) {
                error = errno;
                if (FlagsUnknown(error)) {
                    error =
                        ::linkat(folder, temporary.constData(), folder, target.constData(), 0) == 0
                            ? 0
                            : errno;
                    if (error == 0)
                        ::unlinkat(folder, temporary.constData(), 0);
                }
            }
        }
        if (error == 0) {
            writer.m_temporary.clear();
            outcome.written = writer.stampWritten(each.status);
            anyRenamed = true;
        } else {
            outcome.reason = FrenchSystemReason(error);
            outcome.failure = QStringLiteral("Impossible d'écrire le fichier « %1 » : %2")
                                  .arg(DisplayName(writer.m_path), outcome.reason);
            outcome.nameTaken = error == EEXIST;
        }
        outcomes.push_back(std::move(outcome));
    }
    if (anyRenamed) {
        try {
            staged.front().writer->syncFolder();
        } catch (const EInOutError& error) {
            for (Outcome& outcome : outcomes)
                if (outcome.written) {
                    outcome.written.reset();
                    outcome.failure = error.message();
                    outcome.reason = error.reason();
                }
        }
    }
    return outcomes;
}
