// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/DiaryFolder.h"
#include "runtime/FileStamp.h"

#include <QCryptographicHash>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <chrono>
#include <optional>

// Line-oriented text files in Windows-1252. Every failure throws EInOutError
// with the file's name and the system's reason; the file is closed when an
// error leaves.
//
// A symbolic link in the place of a file is followed when it leads to a plain
// file, wherever that lies: the user put it there. A link that leads nowhere
// (its target missing, or a loop of links) is an error both ways, so that a
// save never creates a file at the far end of a link.
//
// Each takes a name in a DiaryFolder, or a path of its own (absolute, or
// relative to the working directory).

bool FileExists(const QString& path);
bool FileExists(const DiaryFolder& folder, const QString& name);

// For as long as it lives, notes every change of a file that the program
// begins: each atomic write as it opens its temporary file, each deletion
// asked for. The files a write leaves no trace of (a temporary made and
// removed again) are noted as well, which comparing the folder before and
// after cannot see. One at a time (tests: a minute in which nothing was
// typed must begin no write).
class ScopedFileChangeRecorder
{
public:
    ScopedFileChangeRecorder();
    ~ScopedFileChangeRecorder();
    ScopedFileChangeRecorder(const ScopedFileChangeRecorder&) = delete;
    ScopedFileChangeRecorder& operator=(const ScopedFileChangeRecorder&) = delete;

    // The paths, in order, as the callers named them.
    const QStringList& changes() const { return m_changes; }
    void clear() { m_changes.clear(); }

private:
    friend void NoteFileChange(const QString& path);
    QStringList m_changes;
    ScopedFileChangeRecorder* m_previous;
};

// The names of the folder's entries that begin with prefix, sorted; none
// when the folder cannot be read. Cheap among many files.
QStringList FileNamesStartingWith(const QString& folder, const QString& prefix);

// Deletes the file; throws EInOutError when it exists and cannot be deleted.
// Through a folder whose path now names another folder, nothing is deleted
// and it fails as in a removed folder.
void DeleteFileOrThrow(const QString& path);
void DeleteFileOrThrow(const DiaryFolder& folder, const QString& name);

// Reads line by line. CR LF, a lone LF and a lone CR all end a line. A line
// may be of any length.
class TextFileReader
{
public:
    // Throws EFileNotFound when there is nothing by that name, EInOutError
    // when it cannot be opened or is not a plain file (a folder, a named
    // pipe, a device). Never blocks.
    explicit TextFileReader(const QString& path);
    TextFileReader(const DiaryFolder& folder, const QString& name);
    // Whether finish() gives the hash of the bytes: a reader that wants no
    // stamp spares it (the search index reads 100 000 pages at a build).
    enum class Hash { Kept, Spared };
    TextFileReader(const DiaryFolder& folder, const QString& name, Hash hash);
    ~TextFileReader();
    TextFileReader(const TextFileReader&) = delete;
    TextFileReader& operator=(const TextFileReader&) = delete;

    // The size of the opened file when it was opened.
    qint64 size() const { return m_fileSize; }

    // True once every byte has been read.
    bool atEnd() const;
    // The next line without its line end; the empty text once the file is exhausted.
    QString readLine();
    // At most maxChars characters of the next line; the rest of the line and
    // its line end are skipped.
    QString readLine(qsizetype maxChars);
    // All that is left, line ends kept as they are in the file.
    QByteArray readRest();
    // At most maxBytes of what is left; atEnd() tells whether it was all.
    QByteArray readRest(qint64 maxBytes);
    // Reads what is left without keeping it and gives the stamp of the
    // whole file as it was read (its hash empty when spared).
    FileStamp finish();

private:
    QByteArray readRawLine(qsizetype maxBytes);
    // Refills the buffer when it is used up; false at the end of the file.
    bool fill();

    QString m_path;
    // Read with read(2) itself: a page is one read or two, and QFile's
    // opening of a descriptor adds calls of its own to each of the 200 000
    // files of a first build of the index.
    int m_fd = -1;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    qsizetype m_size = 0;
    qint64 m_fileSize = 0;
    bool m_eof = false;
    // Of every byte read so far, for the stamp; none when spared.
    std::optional<QCryptographicHash> m_hash;
    qint64 m_bytesRead = 0;
    qint64 m_modifiedNs = 0;
    quint64 m_device = 0;
    quint64 m_inode = 0;
};

// A whole file read at once, as TextFileReader opens it (never blocking,
// a plain file only, a link followed to a plain file alone), up to a limit:
// for files of other programs, where a device or a huge file must not be
// read whole into memory. Never throws.
struct WholeFileRead {
    enum class Result {
        Read,
        Missing,      // nothing by that name (or a link that leads nowhere)
        NotPlainFile, // a folder, a named pipe, a device, or a link to one
        TooLarge,     // over maxBytes
        Failed,       // any other failure, in reason
    };
    Result result = Result::Failed;
    QByteArray bytes;
    // Of the bytes read.
    FileStamp stamp;
    QString reason;
};
WholeFileRead ReadWholeFile(const DiaryFolder& folder, const QString& name, qint64 maxBytes);

// The temporary file of an atomic write of the file named fileName, with
// random letters that keep two writes apart:
// ".syncthing.2024136.tx2.quotidor-Ab3xYz.tmp". Syncthing ignores the names
// it gives its own temporary files, ".syncthing.*.tmp", in every folder.
QString TemporaryNameFor(const QString& fileName);
// How every such name begins (Syncthing's own temporaries begin so too).
inline constexpr char TemporaryNamePrefix[] = ".syncthing.";
// True for a name TemporaryNameFor() gives, and only for those.
bool IsLeftoverTemporary(const QString& fileName);
// A temporary this young may be the save of another program under way (the
// command line writes without the folder's lock): it is no leftover yet. A
// save takes well under a second; the margin covers a stalled disk or share.
inline constexpr std::chrono::minutes LeftoverTemporaryAge{10};
// Deletes, in the folder, the temporary files that writes killed before their
// end left behind, once older than LeftoverTemporaryAge. Only the program
// that holds the folder may call it; a file that cannot be deleted stays.
// Gives the number deleted.
int RemoveLeftoverTemporaries(const QString& folder);
// The same for one entry of the folder, found by a listing of it: deletes it
// when it is such a file and old enough, and says whether it did.
bool RemoveLeftoverTemporary(const QString& folder, const QString& name);
bool RemoveLeftoverTemporary(const DiaryFolder& folder, const QString& name);
