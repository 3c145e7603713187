// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/DiaryFolder.h"
#include "runtime/FileStamp.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct stat;

// The one way the program writes a file, whatever it holds (pages, conflict
// copies, settings, the calendar's files and state, exports): the whole file
// replaces the old one in one step when a commit succeeds, and the old one is
// left untouched otherwise. A crash, a kill or a full disk never leaves a
// part of a file under its name. Without a commit nothing changes.
//
// The bytes go first to a temporary file beside the target, named
// TemporaryNameFor(target) (runtime/TextFile.h): a name that Syncthing leaves
// out of its sync by default, that no reader of pages or of a calendar takes
// for one of its files, and that RemoveLeftoverTemporaries() clears when a
// kill left it behind.
//
// A symbolic link is followed to the plain file it names, which is the one
// replaced: the link stays a link. A link that leads nowhere is refused, as is
// a name held by anything but a plain file. The new file keeps the permission
// bits of the one it replaces.
class AtomicFileWriter
{
public:
    // Throws EInOutError when the target cannot be written (a folder, a file
    // without write permission) or the temporary file cannot be created.
    // Through a folder whose path now names another folder, it fails as in a
    // removed folder, checked before the temporary file is made and again
    // before the rename.
    explicit AtomicFileWriter(const QString& path);
    AtomicFileWriter(const DiaryFolder& folder, const QString& name);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Throws EInOutError when a character has no byte in Windows-1252.
    void write(const QString& text);
    // CR LF.
    void writeLineEnd();
    // Bytes as they are, for what was read without being decoded.
    void writeBytes(const QByteArray& bytes);

    // Writes out, syncs the data, renames over whatever the name holds now
    // and syncs the folder; gives the stamp of the file written. For the
    // files only this program writes (settings, state, exports). Throws
    // EInOutError on any failure: the old file is unchanged, unless only the
    // sync of the folder failed after the rename.
    FileStamp commit();

    // What a replace found under the name at the moment it put the new file
    // there.
    struct Replace {
        enum class Found {
            Expected,     // the file expected (or no file, as expected): replaced
            OtherVersion, // another file had taken its place: it is kept as otherKeptAs
            Gone,         // the file expected had gone: the new one is there all the same
            NameTaken,    // a file had appeared where none was expected: nothing written
        };
        Found found = Found::Expected;
        // The file written; none for NameTaken.
        FileStamp written;
        // The version found in place of the one expected, now under this
        // name in the folder (with the folder part of the target, when a
        // link led elsewhere).
        QString otherKeptAs;
    };
    // The name to keep a version found in place of the expected one under:
    // the first call gets 1, then 2... for as long as each name is taken.
    using KeepName = std::function<QString(int attempt)>;

    // Compare-and-replace, for files that other writers may change at any
    // moment, with or without the writers' lock: a sync engine renames its
    // own file over ours, an editor writes in place. The new file takes the
    // place of `expected` (a stamp of the file as read, with its device and
    // inode; a stamp with exists false for no file) in one step: by
    // exchanging the two names (renameat2 RENAME_EXCHANGE), so that the file
    // moved out can be looked at afterwards, or for a new file by a rename
    // that never replaces (RENAME_NOREPLACE). The file moved out, when it is
    // not the one expected, is at once given a name of keepOtherAs, never
    // over a file already there: no version of anyone is ever lost, and the
    // caller merges it in. Throws EInOutError as commit() does.
    Replace commitOver(const FileStamp& expected, const KeepName& keepOtherAs);

private:
    friend class AtomicWriteBatch;

    [[noreturn]] void fail(const QString& reason);
    [[noreturn]] void fail(int error);
    void discardTemporary();
    void failUnlessFolderStillNamed();
    // Writes the bytes to the temporary file and closes it, synced or not;
    // gives its status.
    struct stat writeOut(bool sync);
    FileStamp stampWritten(const struct stat& status) const;
    QString keepAside(const KeepName& keepOtherAs);
    void syncFolder();

    DiaryFolder m_folder;
    QString m_path;
    QString m_target;    // m_path with its symbolic links followed, in m_folder
    QString m_temporary; // while it exists
    int m_fd = -1;
    QByteArray m_buffer;
};

// Removes the file only as the one expected, with the care of
// AtomicFileWriter::commitOver: the name is first moved aside in one step,
// and the file moved out is looked at there. A plain file that is not the one
// expected is at once kept under a name of keepOtherAs. A link is the user's
// and is removed alone, never the file it leads to; one that leads to
// another file than the one expected is left as it is. Throws EInOutError
// when the file cannot be removed.
struct Removal {
    enum class Found {
        Expected,     // removed
        OtherVersion, // another file had taken its place: kept as otherKeptAs, the name free
        Gone,         // nothing was there any more
        Changed,      // a link to another file than the one expected: left alone
    };
    Found found = Found::Expected;
    QString otherKeptAs;
};
// What becomes of the file removed: unlinked, or with dispose, handed over as
// its entry in the folder (moved aside by then) to be taken away, to the
// trash; a dispose that throws leaves the file under its name again.
using DisposeOfFile = std::function<void(const QString& entry)>;
Removal RemoveFileAsExpected(const DiaryFolder& folder, const QString& name,
                             const FileStamp& expected,
                             const AtomicFileWriter::KeepName& keepOtherAs,
                             const DisposeOfFile& dispose = {});

// For as long as it lives, runs act with the file's name just before each
// compare-and-replace or removal above, or each file of a batch below, puts
// its file in place: a test's stand-in for a writer that takes no lock and
// acts in the one moment no lock covers. One at a time; the act's own writes
// are not interrupted.
class ScopedBeforeReplace
{
public:
    explicit ScopedBeforeReplace(std::function<void(const QString& name)> act);
    ~ScopedBeforeReplace();
    ScopedBeforeReplace(const ScopedBeforeReplace&) = delete;
    ScopedBeforeReplace& operator=(const ScopedBeforeReplace&) = delete;

private:
    friend void BeforeReplace(const QString& name);
    std::function<void(const QString& name)> m_act;
    ScopedBeforeReplace* m_previous;
};

// New files made durable together: the first export of a calendar writes
// thousands of them, and one sync of the whole file system for the lot costs
// far less than a sync of each. Until commit() none of them is there under
// its name; a crash before leaves temporaries only.
class AtomicWriteBatch
{
public:
    explicit AtomicWriteBatch(DiaryFolder folder);
    ~AtomicWriteBatch();
    AtomicWriteBatch(const AtomicWriteBatch&) = delete;
    AtomicWriteBatch& operator=(const AtomicWriteBatch&) = delete;

    // Writes out the bytes of a writer of the batch's folder, unsynced; the
    // file takes its name at commit(). Throws EInOutError as
    // AtomicFileWriter::commit() does.
    void add(std::unique_ptr<AtomicFileWriter> writer);
    bool empty() const { return m_staged.empty(); }
    // Whether a file of that name (as given to its writer) waits here.
    bool holds(const QString& name) const;

    struct Outcome {
        QString name; // as given to the writer
        // The file written, or none with the reason in failure. A name that
        // another program took meanwhile is never written over.
        std::optional<FileStamp> written;
        QString failure;
        QString reason; // the system's reason alone, as EInOutError::reason()
        // Not written because a file of that name was there by then (the
        // failure says so too): the caller may take that file in.
        bool nameTaken = false;
    };
    // One sync of the file system, each file renamed to its name, one sync
    // of the folder. Never throws; the batch is empty afterwards.
    std::vector<Outcome> commit();

private:
    DiaryFolder m_folder;
    struct Staged;
    std::vector<Staged> m_staged;
    QSet<QString> m_names; // of m_staged, asked once a file by the first export
};
