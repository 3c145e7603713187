#pragma once

#include <QFile>
#include <QSaveFile>
#include <QString>

// Line-oriented text files in Windows-1252. Every failure throws EInOutError
// with the file's name and the system's reason; the file is closed when an
// error leaves.

bool FileExists(const QString& path);

// Deletes the file; throws EInOutError when it exists and cannot be deleted.
void DeleteFileOrThrow(const QString& path);

// Reads line by line. CR LF, a lone LF and a lone CR all end a line. A line
// may be of any length.
class TextFileReader
{
public:
    // Throws EInOutError when the file cannot be opened.
    explicit TextFileReader(const QString& path);

    // True once every byte has been read.
    bool atEnd() const;
    // The next line without its line end; the empty text once the file is exhausted.
    QString readLine();
    // At most maxChars characters of the next line; the rest of the line and
    // its line end are skipped.
    QString readLine(qsizetype maxChars);
    // All that is left, line ends kept as they are in the file.
    QByteArray readRest();

private:
    QByteArray readRawLine(qsizetype maxBytes);
    // Refills the buffer when it is used up; false at the end of the file.
    bool fill();

    QString m_path;
    QFile m_file;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    qsizetype m_size = 0;
    bool m_eof = false;
};

// Writes a whole file that replaces the old one in one step when commit()
// succeeds, and leaves the old one untouched otherwise: a crash, a kill or a
// full disk never leaves a part of the file. Without commit() nothing changes.
class AtomicTextWriter
{
public:
    // Throws EInOutError when the temporary file cannot be created.
    explicit AtomicTextWriter(const QString& path);
    ~AtomicTextWriter();
    AtomicTextWriter(const AtomicTextWriter&) = delete;
    AtomicTextWriter& operator=(const AtomicTextWriter&) = delete;

    // Throws EInOutError when a character has no byte in Windows-1252.
    void write(const QString& text);
    // CR LF.
    void writeLineEnd();
    // Writes out, syncs the data, renames over the old file and syncs the
    // folder. Throws EInOutError on any failure: the old file is unchanged,
    // unless only the sync of the folder failed after the rename.
    void commit();

private:
    [[noreturn]] void fail(const QString& reason);

    QString m_path;
    QSaveFile m_file;
    QByteArray m_buffer;
};
