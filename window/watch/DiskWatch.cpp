// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/DiskWatch.h"

#include "runtime/ErrorGuard.h"
#include "runtime/ThreadInbox.h"
#include "storage/ConflictCopies.h"
#include "storage/PageFileNames.h"
#include "window/InotifyEvents.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <utility>

#include <sys/inotify.h>
#include <unistd.h>

namespace
{

// A change comes in steps (a temporary file, then a rename): one look once
// they are over is enough.
constexpr int SettleMs = 300;

// Writes in place are seen when their file is closed: a write of many parts
// is one event, not one for each part.
constexpr std::uint32_t FolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                       IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF |
                                       IN_ONLYDIR | IN_EXCL_UNLINK;
constexpr std::uint32_t FileEvents =
    IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

} // namespace

DiskWatch::DiskWatch(QObject* parent)
    : DiskWatch(
          [](const QString& folder, std::stop_token stop) { return ScanFolder(folder, stop); },
          parent)
{
}

DiskWatch::DiskWatch(FolderReader readFolder, QObject* parent)
    : QObject(parent), m_readFolder(std::move(readFolder)), m_inbox(new ThreadInbox(this)),
      m_settle(new QTimer(this))
{
    m_settle->setSingleShot(true);
    m_settle->setInterval(SettleMs);
    connect(m_settle, &QTimer::timeout, this, &DiskWatch::settled);
    m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Without a watch (too many set by other programs) the minute tick still
    // looks at the page's files.
    if (m_inotify < 0)
        return;
    m_notifier = new QSocketNotifier(m_inotify, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &DiskWatch::readEvents);
}

DiskWatch::~DiskWatch()
{
    m_worker.request_stop();
    if (m_worker.joinable())
        m_worker.join();
    if (m_inotify >= 0)
        ::close(m_inotify);
}

void DiskWatch::start()
{
    m_started = true;
    setFolderWatch();
}

void DiskWatch::watch(const QStringList& fileNames)
{
    m_fileNames = fileNames;
    watchFiles();
    // A folder whose watch was lost (removed and put back) is watched again.
    if (m_started)
        setFolderWatch();
}

void DiskWatch::setFolderWatch()
{
    if (m_inotify < 0 || m_folderWatch >= 0 || m_setting)
        return;
    m_setting = true;
    if (m_worker.joinable())
        m_worker.join();
    const QString folder = m_folder.isEmpty() ? QDir::currentPath() : m_folder;
    m_worker = std::jthread([this, folder](std::stop_token stop) {
        // The watch first: what comes while the folder is read is in both,
        // and nothing falls between.
        const int watch =
            ::inotify_add_watch(m_inotify, QFile::encodeName(folder).constData(), FolderEvents);
        // A reading that fails counts as a watch not set: the next look
        // sets it again and reads the folder. The answer comes all the same,
        // or no watch would ever be set again.
        FolderScan scan;
        const bool read =
            RunGuardedOnWorker("folder watch", [&] { scan = m_readFolder(folder, stop); });
        RunGuardedOnWorker("folder watch", [&] {
            m_inbox->post([this, watch = read ? watch : -1, scan = std::move(scan)] {
                folderWatchSet(watch, scan);
            });
        });
    });
}

void DiskWatch::folderWatchSet(int watch, const FolderScan& scan)
{
    m_setting = false;
    // A folder that cannot be watched (too many watches on the system) is
    // still read, at each look, so that its conflict copies are known.
    if (scan.read)
        emit folderRead(scan);
    if (watch < 0)
        return;
    m_folderWatch = watch;
    if (m_everSet)
        emit lostTrack();
    m_everSet = true;
    // What changed before the watch was set is looked at once.
    m_settle->start();
}

void DiskWatch::watchFiles()
{
    if (m_inotify < 0)
        return;
    // A file replaced by a rename is another file: each look sets the
    // watches again.
    for (auto it = m_fileWatches.cbegin(); it != m_fileWatches.cend(); ++it)
        ::inotify_rm_watch(m_inotify, it.key());
    m_fileWatches.clear();
    const QDir folder = m_folder.isEmpty() ? QDir::current() : QDir(m_folder);
    for (const QString& name : m_fileNames) {
        const int watch = ::inotify_add_watch(
            m_inotify, QFile::encodeName(folder.absoluteFilePath(name)).constData(), FileEvents);
        if (watch >= 0 && watch != m_folderWatch)
            m_fileWatches.insert(watch, name);
    }
}

void DiskWatch::setWatchesAgain()
{
    // A file replaced while its events were lost has a watch on what is no
    // longer there; the folder's watch is set again, and the folder read,
    // once the events have been read.
    watchFiles();
    m_folderWatch = -1;
}

void DiskWatch::readEvents()
{
    bool anyChange = false;
    bool lost = false;
    ReadInotifyEvents(m_inotify, [&](const inotify_event& event) {
        if (event.mask & IN_Q_OVERFLOW) {
            lost = true;
        } else if (event.wd == m_folderWatch && event.len > 0) {
            entryChanged(event.mask, QFile::decodeName(event.name));
        } else if (event.wd == m_folderWatch) {
            if (event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
                // The folder went (or moved): watched again by its path
                // at the next look.
                ::inotify_rm_watch(m_inotify, m_folderWatch);
                m_folderWatch = -1;
                anyChange = true;
            }
        } else if (m_fileWatches.contains(event.wd)) {
            // A watched name may be a folder, whose entries' events come
            // with their names: they are of no entry of the working folder.
            if (event.mask & IN_IGNORED)
                m_fileWatches.remove(event.wd);
            else
                anyChange = true;
        }
    });
    if (lost) {
        setWatchesAgain();
        anyChange = true;
    }
    if (anyChange)
        m_settle->start();
    if (m_started && m_folderWatch < 0)
        setFolderWatch();
}

void DiskWatch::settled()
{
    const std::set<Day> days = std::exchange(m_changedDays, {});
    for (const Day day : days)
        emit pageFileChanged(day);
    emit changed();
}

void DiskWatch::entryChanged(std::uint32_t mask, const QString& name)
{
    if (mask & IN_ISDIR)
        return;
    if (!ConflictCopyDayKey(name).isEmpty()) {
        if (mask & (IN_CREATE | IN_MOVED_TO))
            emit conflictCopyCame(name);
        else if (mask & (IN_DELETE | IN_MOVED_FROM))
            emit conflictCopyWent(name);
        return;
    }
    // The program's own temporaries and the sync engine's are none of these.
    const std::optional<PageFile> page = ParsePageFile(name);
    if (page)
        m_changedDays.insert(page->day);
    if (page || m_fileNames.contains(name))
        m_settle->start();
}
