// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/DiskWatch.h"

#include "runtime/ErrorGuard.h"
#include "runtime/ThreadInbox.h"
#include "storage/ConflictCopies.h"
#include "storage/DayFiles.h"
#include "storage/PageFileNames.h"
#include "storage/SavedScan.h"
#include "storage/SettingsFile.h"
#include "window/InotifyEvents.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <optional>
#include <pthread.h>
#include <sched.h>
#include <utility>

#include <sys/inotify.h>
#include <sys/syscall.h>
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
// A page changed in place by another program while none ran is seen by the
// full reading alone.
constexpr qint64 FullReadingEverySeconds = 24 * 60 * 60;

qint64 SecondsNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A day since the last full reading, or a clock set back before it: a clock
// moved back would otherwise put the next one off for as long.
bool FullReadingDue(qint64 lastSeconds)
{
    const qint64 elapsed = SecondsNow() - lastSeconds;
    return elapsed < 0 || elapsed >= FullReadingEverySeconds;
}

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
      m_settle(new QTimer(this)), m_fullReading(new QTimer(this))
{
    m_fullReading->setSingleShot(true);
    connect(m_fullReading, &QTimer::timeout, this, &DiskWatch::readFully);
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
    // A program left open for days reads the folder once a day.
    if (m_folderWatch >= 0 && !m_setting && !m_fullReading->isActive() &&
        FullReadingDue(m_fullReadingSeconds))
        readFully();
    m_fileNames = fileNames;
    watchFiles();
    // A folder whose watch was lost (removed and put back) is watched again.
    if (m_started)
        setFolderWatch();
}

void DiskWatch::watchDayShown(Day day)
{
    if (!HasPageFiles(day))
        watch({SettingsFileName});
    else
        watch({SlotFileName(day), MemoFileName(day), SettingsFileName});
}

void DiskWatch::setFolderWatch()
{
    if (m_inotify < 0 || m_folderWatch >= 0 || m_setting)
        return;
    m_setting = true;
    if (m_worker.joinable())
        m_worker.join();
    const QString folder = m_folder.isEmpty() ? QDir::currentPath() : m_folder;
    // The saved reading serves the first look of the run alone: a watch set
    // again may have missed changes, and the folder is read.
    const QString savedPath = m_everSet ? QString() : m_savedScanPath;
    m_worker = std::jthread([this, folder, savedPath](std::stop_token stop) {
        // The watch first: what comes while the folder is read is in both,
        // and nothing falls between. The saved reading is checked against
        // the folder's times after it too.
        const int watch =
            ::inotify_add_watch(m_inotify, QFile::encodeName(folder).constData(), FolderEvents);
        // A reading that fails counts as a watch not set: the next look
        // sets it again and reads the folder. The answer comes all the same,
        // or no watch would ever be set again.
        FolderScan scan;
        std::optional<SavedScan> saved;
        if (watch >= 0)
            RunGuardedOnWorker("folder watch", [&] { saved = LoadSavedScan(savedPath, folder); });
        const bool read =
            saved || RunGuardedOnWorker("folder watch", [&] { scan = m_readFolder(folder, stop); });
        const qint64 fullReading = saved ? saved->fullReadingSeconds : SecondsNow();
        if (saved)
            scan = std::move(saved->scan);
        RunGuardedOnWorker("folder watch", [&] {
            m_inbox->post([this, watch = read ? watch : -1, scan = std::move(scan),
                           fromSaved = saved.has_value(),
                           fullReading] { folderWatchSet(watch, scan, fromSaved, fullReading); });
        });
    });
}

void DiskWatch::folderWatchSet(int watch, const FolderScan& scan, bool saved, qint64 fullReading)
{
    m_setting = false;
    // A folder that cannot be watched (too many watches on the system) is
    // still read, at each look, so that its conflict copies are known.
    if (scan.read) {
        m_scan = scan;
        m_fullReadingSeconds = fullReading;
        emit folderRead(scan);
    }
    if (!std::exchange(m_looked, true))
        emit firstLookDone();
    if (watch < 0)
        return;
    m_folderWatch = watch;
    if (m_everSet)
        emit lostTrack();
    m_everSet = true;
    // What changed before the watch was set is looked at once.
    m_settle->start();
    // A page changed in place leaves the folder's times as they were: the
    // saved reading cannot tell, and a full one follows once a day.
    if (saved && FullReadingDue(m_fullReadingSeconds))
        m_fullReading->start(m_fullReadingDelayMs);
}

void DiskWatch::readFully()
{
    if (m_inotify < 0 || m_folderWatch < 0 || m_setting)
        return;
    m_setting = true;
    if (m_worker.joinable())
        m_worker.join();
    const QString folder = m_folder.isEmpty() ? QDir::currentPath() : m_folder;
    m_worker = std::jthread([this, folder](std::stop_token stop) {
        // Nothing waits for it: it takes only what the machine leaves, of
        // the processor and of the disk.
        const sched_param idle{};
        ::pthread_setschedparam(::pthread_self(), SCHED_IDLE, &idle);
        constexpr int IoprioWhoProcess = 1;
        constexpr int IoprioClassIdle = 3;
        ::syscall(SYS_ioprio_set, IoprioWhoProcess, 0, IoprioClassIdle << 13);
        FolderScan scan;
        RunGuardedOnWorker("folder watch", [&] { scan = m_readFolder(folder, stop); });
        RunGuardedOnWorker("folder watch", [&] {
            m_inbox->post([this, scan = std::move(scan)] { fullReadingDone(scan); });
        });
    });
}

void DiskWatch::fullReadingDone(const FolderScan& scan)
{
    m_setting = false;
    if (!scan.read)
        return;
    m_scan = scan;
    m_fullReadingSeconds = SecondsNow();
    emit folderRead(scan);
}

void DiskWatch::saveScan()
{
    if (m_savedScanPath.isEmpty() || !m_scan.read || m_setting || m_folderWatch < 0)
        return;
    const QString folder = m_folder.isEmpty() ? QDir::currentPath() : m_folder;
    // The times first, then the events that came before them: a change
    // after the times changes them, and the saved reading is not taken.
    const std::optional<FolderTimes> times = SettledTimesOfFolder(folder);
    if (!times)
        return;
    readEvents();
    // Events lost, or the folder gone.
    if (m_folderWatch < 0 || m_setting)
        return;
    FolderScan scan = m_scan;
    RereadEntries(scan, folder, m_changedSinceReading);
    SaveScan(m_savedScanPath, folder, scan, *times, m_fullReadingSeconds);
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
    m_changedSinceReading.insert(name);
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
