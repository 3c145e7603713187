// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/DiaryFolder.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// What the program knows of a file as it last read or wrote it: whether it
// was there, its size, its time of change and a hash of its bytes. A sync
// engine or another program may change the file at any moment; comparing the
// stamp kept with the file as it is now tells whether someone did.
struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 modifiedNs = 0; // nanoseconds since the epoch
    QByteArray hash;       // empty when only the file's status was read
    // Which file it was, so that a replace can tell the file it read from
    // another put under the same name since (a rename keeps both numbers).
    quint64 device = 0;
    quint64 inode = 0;

    bool operator==(const FileStamp&) const = default;
};

struct stat;

// The time of the last change of a file's bytes (st_mtim, not the time of
// change of its status), in nanoseconds since the epoch.
qint64 ModifiedNs(const struct stat& info);

// The hash of a file's bytes, as kept in FileStamp.
QByteArray ContentHash(const QByteArray& bytes);

// The file as it is now, from its status alone: cheap enough to be asked
// every minute. A name that is not there gives a stamp with exists false.
FileStamp QuickStampOf(const QString& path);
FileStamp QuickStampOf(const DiaryFolder& folder, const QString& name);

// The file as it is now, its bytes hashed. Throws EInOutError when it is
// there and cannot be read.
FileStamp StampOf(const QString& path);
FileStamp StampOf(const DiaryFolder& folder, const QString& name);

// True when both stamps stand for the same bytes (or both for no file):
// a file rewritten with the same bytes has not changed.
bool SameContent(const FileStamp& a, const FileStamp& b);

// True when the file the status describes is the one the stamp was taken
// of, unchanged since: the same device and inode, size and time of change.
bool SameFile(const FileStamp& known, const struct stat& status);

// True when the status alone already shows a change (appeared, gone, another
// size or time of change); false says only that the bytes may be the same.
bool LooksChanged(const FileStamp& known, const FileStamp& quick);
