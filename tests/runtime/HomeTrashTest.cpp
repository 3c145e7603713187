// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's trash of the home: a file of the diary moved into it under
// the folder's descriptor, across file systems too, with the info a file
// manager needs to put it back; a file that cannot go stays.
#include "runtime/HomeTrash.h"
#include "runtime/Clock.h"
#include "runtime/Errors.h"

#include "Days.h"
#include "ScopedVariable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(absent)");
}

void Put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(HomeTrash, AFileGoesToTheTrashOnTheSameDiskAndAcrossDisks)
{
    ScopedClock clock(MomentAt(2024, 5, 15, 9, 5, 7));
    // /dev/shm is a file system of its own: the file is copied there.
    for (const QString& base : {QDir::tempPath(), QStringLiteral("/dev/shm")}) {
        SCOPED_TRACE(base.toStdString());
        if (!QFileInfo(base).isWritable())
            continue;
        QTemporaryDir diaryFolder(QDir::tempPath() + "/Mon agenda XXXXXX");
        QTemporaryDir data(base + "/data-XXXXXX");
        const ScopedVariable dataHome("XDG_DATA_HOME", data.path());
        Put(diaryFolder.filePath("2024136.tx2"), "Dentiste\r\n");
        const DiaryFolder diary = DiaryFolder::open(diaryFolder.path());

        const HomeTrash trash = HomeTrash::open(diary);
        EXPECT_EQ(trash.path(), data.path() + "/Trash");
        trash.take(diary, "2024136.tx2", diary.filePath("2024136.tx2"));
        EXPECT_FALSE(QFile::exists(diaryFolder.filePath("2024136.tx2")));
        EXPECT_EQ(Contents(trash.path() + "/files/2024136.tx2"), "Dentiste\r\n");
        const QByteArray escaped = QFile::encodeName(diaryFolder.path()).toPercentEncoding("/");
        EXPECT_EQ(Contents(trash.path() + "/info/2024136.tx2.trashinfo"),
                  "[Trash Info]\nPath=" + escaped +
                      "/2024136.tx2\nDeletionDate=2024-05-15T09:05:07\n");
        EXPECT_TRUE(escaped.contains("Mon%20agenda"));
    }
}

TEST(HomeTrash, AFileThatCannotGoStaysWithNoInfoLeftBehind)
{
    QTemporaryDir diaryFolder;
    QTemporaryDir data;
    const ScopedVariable dataHome("XDG_DATA_HOME", data.path());
    const DiaryFolder diary = DiaryFolder::open(diaryFolder.path());
    const HomeTrash trash = HomeTrash::open(diary);
    EXPECT_THROW(trash.take(diary, "2024136.tx1", diary.filePath("2024136.tx1")), EInOutError);
    EXPECT_TRUE(QDir(trash.path() + "/info").isEmpty());
}

} // namespace
