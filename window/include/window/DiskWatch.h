// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>

class QFileSystemWatcher;
class QTimer;

// Watches the working folder (for files that appear or go) and a few files
// of it (for changes in place), and says once when a burst of changes is
// over. A file replaced by a rename, as sync engines and atomic saves do,
// drops out of a watch: the files are given again after each look.
class DiskWatch : public QObject
{
    Q_OBJECT
public:
    explicit DiskWatch(QObject* parent = nullptr);

    // The files of the folder to watch from now on, by name; a file not there
    // is left out (the folder's watch sees it come).
    void watch(const QStringList& fileNames);

signals:
    void changed();

private:
    QFileSystemWatcher* m_watcher;
    QTimer* m_settle;
};
