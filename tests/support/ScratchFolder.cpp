// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScratchFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

// Reads and writes whole files for the tests, and makes a temporary folder the working directory
// for the life of an object. The free functions resolve a bare name against the working directory,
// while the members build the full path and so do not depend on it.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as a failure too.
    const bool written =
        file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    if (!written)
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return written;
}

QStringList FolderEntries(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

ScratchFolder::ScratchFolder() : m_previous(QDir::currentPath())
{
    EXPECT_TRUE(m_dir.isValid());
    QDir::setCurrent(m_dir.path());
}

ScratchFolder::~ScratchFolder()
{
    // Comes before the members are destroyed: the process has left the folder when m_dir removes
    // it.
    QDir::setCurrent(m_previous);
}

bool ScratchFolder::exists(const QString& name) const
{
    return QFile::exists(filePath(name));
}

QByteArray ScratchFolder::read(const QString& name) const
{
    // A missing file fails the test, yet the caller still gets "<unreadable>" to go on with.
    EXPECT_TRUE(QFile(filePath(name)).open(QIODevice::ReadOnly)) << name.toStdString();
    return FileBytes(filePath(name));
}

void ScratchFolder::write(const QString& name, const QByteArray& bytes) const
{
    WriteFile(filePath(name), bytes);
}

QStringList ScratchFolder::files() const
{
    return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}
