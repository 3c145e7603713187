#include "ScratchFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

ScratchFolder::ScratchFolder() : m_previous(QDir::currentPath())
{
    EXPECT_TRUE(m_dir.isValid());
    QDir::setCurrent(m_dir.path());
}

ScratchFolder::~ScratchFolder()
{
    QDir::setCurrent(m_previous);
}

bool ScratchFolder::exists(const QString& name) const
{
    return QFile::exists(filePath(name));
}

QByteArray ScratchFolder::read(const QString& name) const
{
    QFile f(filePath(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

void ScratchFolder::write(const QString& name, const QByteArray& bytes) const
{
    QFile f(filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QStringList ScratchFolder::files() const
{
    return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}
