// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Day.h"
#include "runtime/DiaryFolder.h"
#include "storage/FolderScan.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>
#include <set>
#include <stop_token>
#include <thread>

class QSocketNotifier;
class QTimer;
class ThreadInbox;

// Watches the working folder and a few files of it, and says once when a
// burst of changes is over. The folder holds two files for every page of
// years: its watch is set, and the folder read once, on a thread of its own
// after start() (once the window is on screen); from then on each entry that
// comes or goes is followed by its name, and the folder is never read again
// unless the watch loses track (the folder removed, too many changes at once).
//
// Qt's file system watcher is not used here: it does not say which entry of
// a folder changed, so every change anywhere in the folder, the program's own
// saves included, would mean reading the whole folder again; and it sets a
// folder's watch on the calling thread, where the system walks every entry of
// the folder that it knows (16 ms among 100 000 files).
class DiskWatch : public QObject
{
    Q_OBJECT
public:
    // How the folder is read on the worker; the tests put their own in.
    using FolderReader = std::function<FolderScan(const QString& folder, std::stop_token stop)>;

    explicit DiskWatch(QObject* parent = nullptr);
    explicit DiskWatch(FolderReader readFolder, QObject* parent = nullptr);
    // Does not wait for the folder's reading: it stops at its next entry.
    ~DiskWatch() override;

    // The folder to watch, by its path (the working directory until told):
    // the workers follow the path, so that a folder put back under it is
    // watched once the watch of the one removed is lost.
    void setFolder(const DiaryFolder& folder) { m_folder = folder.path(); }
    // Sets the folder's watch and reads the folder, away from the caller.
    void start();
    // The files of the folder to watch from now on, by name: a change in
    // place, a file that comes, goes or is replaced by a rename. A file
    // outside the folder that one of them links to is watched too.
    void watch(const QStringList& fileNames);

signals:
    // One of the files watched changed, or a day file of the folder (the
    // pages of other days count too: a search may look for them).
    void changed();
    // The folder was read, after start() or after the watch lost track.
    void folderRead(const FolderScan& scan);
    // A file of that day's page came, changed or went: told once the burst
    // is over, since a sync engine removes a page before it renames the new
    // one into place, and a day read in between would look emptied.
    void pageFileChanged(Day day);
    // Changes may have gone unseen (the folder was gone, or too many came at
    // once): the folder was read again, and its pages must be looked at.
    void lostTrack();
    // A conflict copy of a day file came into the folder or left it.
    void conflictCopyCame(const QString& name);
    void conflictCopyWent(const QString& name);

private:
    void setFolderWatch();
    void folderWatchSet(int watch, const FolderScan& scan);
    void readEvents();
    void entryChanged(std::uint32_t mask, const QString& name);
    void watchFiles();
    // The burst is over: the days whose files changed, then one change.
    void settled();
    // Every watch set again, and the folder read again, after changes lost.
    void setWatchesAgain();

    FolderReader m_readFolder;
    QString m_folder;
    ThreadInbox* m_inbox;
    int m_inotify = -1;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_settle;
    bool m_started = false;
    bool m_setting = false;
    bool m_everSet = false;
    int m_folderWatch = -1;
    QStringList m_fileNames;
    std::set<Day> m_changedDays;
    // The watches of the files, by their descriptors.
    QHash<int, QString> m_fileWatches;
    std::jthread m_worker;
};
