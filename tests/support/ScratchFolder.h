// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The bytes of a file, "<unreadable>" when it cannot be read; no test
// assertion, so that a forked child may use it too.
QByteArray FileBytes(const QString& path);
// Writes the file whole; a failure fails the test (a forked child reports it
// by the result).
bool WriteFile(const QString& path, const QByteArray& bytes);
// Every name in a folder, hidden files included, sorted.
QStringList FolderEntries(const QString& folder = QStringLiteral("."));

// A fresh temporary folder that is the working directory while the object
// lives, so that a test may name its files bare; the window is given the
// folder itself (TestWindow).
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    bool exists(const QString& name) const;
    QByteArray read(const QString& name) const;
    void write(const QString& name, const QByteArray& bytes) const;
    // Names of the files in the folder, sorted.
    QStringList files() const;
    // Every name in the folder, hidden files and folders included, sorted.
    QStringList entries() const { return FolderEntries(path()); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};
