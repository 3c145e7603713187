// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AgendaNotices.h"
#include "AgendaStore.h"
#include "runtime/AtomicFileWriter.h"
#include "runtime/DiaryFolder.h"

#include <QByteArray>
#include <QSet>
#include <memory>
#include <optional>
#include <vector>

// Whether a vdir's entry may hold an event: a bare name ending in ".ics"
// that does not start with a dot.
bool IsEventName(const QString& name);

// A calendar item is a few kilobytes; a file past this is no vdir's item and
// is not read into memory.
inline constexpr qint64 kMaxEventFileBytes = 4 * 1024 * 1024;

// The UID of the diary's own event in the file name: its name without
// ".ics", then "@quotidor".
QString OwnEventUid(const QString& name);
// Whether the UID is one the diary gives the own event of the slot, in any
// file: the diaries of two machines that share their pages give the same.
bool IsOwnUidOf(const QString& uid, Day day, int slot);

// The vdir's files, each read, written or removed in the place of exactly
// the version the agenda last read or wrote (the stamps of AgendaStore).
//
// Every file is written whole or not at all, through the program's one
// writer: a temporary whose name starts with a dot and does not end in .ics,
// which no reader of the vdir takes for an item. The first export writes
// thousands of new files: they go into a batch, made durable with one
// syncfs and then named, instead of one fdatasync each.
class VdirFiles
{
public:
    VdirFiles(QString path, AgendaStore& store, AgendaNotices& notices);
    ~VdirFiles();

    // The folder looked up again, at each call.
    void lookUpAgain() { m_folder = m_folder.lookedUpAgain(); }
    const QString& path() const { return m_path; }
    QString pathOf(const QString& name) const { return m_path + u'/' + name; }

    // Whether the file is as the agenda last read or wrote it.
    bool unchanged(const QString& name) const;

    struct Read {
        enum class Result {
            Read,
            Gone,
            Skipped, // not a plain file, or too large: told once
            Failed,
        };
        Result result = Result::Failed;
        QByteArray bytes;
        FileStamp stamp;
    };
    // The file's bytes and stamp, a plain file only (a link followed to one),
    // never blocking on a named pipe nor reading a device; a failure is told.
    Read read(const QString& name);

    enum class Write {
        Done,
        Failed,
        Changed, // the file had changed, or another had taken its name: not written
    };
    // New files go into the batch while batching; a file waiting there must
    // be named (commitBatch) before it is written again. A new file's name
    // just found free (`fresh`, by ownFileName) is not looked at again: the
    // replace itself never puts the file over one that came meanwhile.
    Write write(const QString& name, const QByteArray& bytes, bool fresh = false);
    // Removes the file; Done once it is gone from its name.
    Write remove(const QString& name);

    // While batching, the names of the vdir are listed once (at each call,
    // again at each round) instead of looked up for each new file: a name
    // another program takes after the listing is never written over (the
    // batch names no file over another) and is taken in.
    void setBatching(bool on);
    bool waitsInBatch(const QString& name) const { return m_batch && m_batch->holds(name); }
    // Names the files of the batch; gives the outcomes of those not written.
    std::vector<AtomicWriteBatch::Outcome> commitBatch();

    // A free name for a slot's own event: "quotidor-20261226-0930.ics",
    // then "-2"... when another event or a file holds it.
    QString ownFileName(Day day, int slot) const;

private:
    std::optional<FileStamp> expectedOnDisk(const QString& name) const;
    void tellKept(const QString& name, const QString& keptAs);

    QString m_path;
    DiaryFolder m_folder;
    AgendaStore& m_store;
    AgendaNotices& m_notices;
    bool m_batching = false;
    std::unique_ptr<AtomicWriteBatch> m_batch;
    std::optional<QSet<QString>> m_listed; // the vdir's names, while batching
};
