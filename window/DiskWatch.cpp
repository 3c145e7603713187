// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/DiskWatch.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace
{

// A change comes in steps (a temporary file, then a rename): one look once
// they are over is enough.
constexpr int SettleMs = 300;

} // namespace

DiskWatch::DiskWatch(QObject* parent)
    : QObject(parent), m_watcher(new QFileSystemWatcher(this)), m_settle(new QTimer(this))
{
    m_settle->setSingleShot(true);
    m_settle->setInterval(SettleMs);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, m_settle,
            qOverload<>(&QTimer::start));
    connect(m_watcher, &QFileSystemWatcher::fileChanged, m_settle, qOverload<>(&QTimer::start));
    connect(m_settle, &QTimer::timeout, this, &DiskWatch::changed);
}

void DiskWatch::watch(const QStringList& fileNames)
{
    const QDir folder = QDir::current();
    QStringList wanted = {folder.absolutePath()};
    for (const QString& name : fileNames) {
        if (QFileInfo::exists(name))
            wanted << folder.absoluteFilePath(name);
    }
    const QStringList watched = m_watcher->files() + m_watcher->directories();
    QStringList stale;
    for (const QString& path : watched) {
        if (!wanted.contains(path))
            stale << path;
    }
    if (!stale.isEmpty())
        m_watcher->removePaths(stale);
    QStringList missing;
    for (const QString& path : wanted) {
        if (!watched.contains(path))
            missing << path;
    }
    // What cannot be watched is still looked at by the minute tick.
    if (!missing.isEmpty())
        m_watcher->addPaths(missing);
}
