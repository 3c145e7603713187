// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/SavedScan.h"

#include "runtime/AtomicFileWriter.h"
#include "runtime/Errors.h"
#include "storage/DayFiles.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>

namespace
{

constexpr quint32 Magic = 0x51534331; // "QSC1"
// Changed with the layout of the file.
constexpr quint32 Layout = 1;

// One page file, as it lies in the file: read and written as one block, so
// that 200 000 of them load in a millisecond.
struct StoredPage {
    qint64 version;
    qint32 day;    // days since 1970
    quint32 flags; // 1 the notes, 2 a link
};
static_assert(sizeof(StoredPage) == 16);

QString RealFolder(const QString& folder)
{
    const QString real = QFileInfo(folder).canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : real;
}

qint64 RealtimeNanoseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The step of the clock that the file system stamps times with (the
// kernel's coarse clock), and a safe margin beyond it.
qint64 MarginNanoseconds(const FolderTimes& times)
{
    // Times of whole seconds: a file system that keeps no finer ones (FAT
    // keeps two), or a network one.
    if (times.changed % 1000000000 == 0 && times.statusChanged % 1000000000 == 0)
        return 2000000000;
    timespec step{};
    if (::clock_getres(CLOCK_REALTIME_COARSE, &step) != 0)
        return 2000000000;
    return 2 * (qint64(step.tv_sec) * 1000000000 + step.tv_nsec) + 1000000;
}

} // namespace

QString SavedScanPath(const QString& folder, const QString& cacheFolder)
{
    const QString diary = RealFolder(folder);
    const QString cache = QDir::cleanPath(QFileInfo(cacheFolder).absoluteFilePath());
    if (cache == diary || cache.startsWith(diary + u'/'))
        return QString();
    const QByteArray key = QCryptographicHash::hash(diary.toUtf8(), QCryptographicHash::Sha256);
    return QDir(cache).filePath(QStringLiteral("scan-") +
                                QString::fromLatin1(key.toHex().left(32)) + QStringLiteral(".bin"));
}

std::optional<FolderTimes> SettledTimesOfFolder(const QString& folder)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const FolderTimes times = TimesOfFolder(folder);
        if (times.inode == 0)
            return std::nullopt;
        const qint64 margin = MarginNanoseconds(times);
        const qint64 since = RealtimeNanoseconds() - std::max(times.changed, times.statusChanged);
        if (since >= margin)
            return times;
        // A clock behind the folder's times (set back, or faked) tells
        // nothing of the step.
        if (since < 0)
            return std::nullopt;
        // Short steps are waited out (a few milliseconds at a close); a
        // file system of whole seconds is not.
        if (margin > 100000000)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::nanoseconds(margin - since));
    }
    return std::nullopt;
}

bool SaveScan(const QString& path, const QString& folder, const FolderScan& scan,
              const FolderTimes& times, qint64 fullReadingSeconds)
{
    if (path.isEmpty() || !scan.read)
        return false;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        out << Magic << Layout << RealFolder(folder) << times.device << times.inode << times.changed
            << times.statusChanged << fullReadingSeconds << scan.leftoverTemporaries
            << qint32(scan.conflictCopies.size());
        for (auto copies = scan.conflictCopies.cbegin(); copies != scan.conflictCopies.cend();
             ++copies)
            out << copies.key() << copies.value();
        out << quint32(scan.pageFiles.size());
    }
    const qsizetype head = bytes.size();
    bytes.resize(head + scan.pageFiles.size() * qsizetype(sizeof(StoredPage)));
    char* at = bytes.data() + head;
    for (const PageFileSeen& file : scan.pageFiles) {
        const StoredPage page{file.version, qint32(file.day.days().time_since_epoch().count()),
                              quint32((file.isMemo ? 1 : 0) | (file.isLink ? 2 : 0))};
        std::memcpy(at, &page, sizeof page);
        at += sizeof page;
    }
    try {
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return false;
        AtomicFileWriter writer(path);
        writer.writeBytes(bytes);
        writer.commit();
        return true;
    } catch (const EPlatformError&) {
        return false;
    }
}

std::optional<SavedScan> LoadSavedScan(const QString& path, const QString& folder)
{
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint32 layout = 0;
    QString savedFolder;
    FolderTimes times;
    SavedScan saved;
    qint32 copyDays = 0;
    in >> magic >> layout;
    if (in.status() != QDataStream::Ok || magic != Magic || layout != Layout)
        return std::nullopt;
    in >> savedFolder >> times.device >> times.inode >> times.changed >> times.statusChanged >>
        saved.fullReadingSeconds >> saved.scan.leftoverTemporaries >> copyDays;
    if (in.status() != QDataStream::Ok || savedFolder != RealFolder(folder) || copyDays < 0 ||
        times.inode == 0 || TimesOfFolder(folder) != times)
        return std::nullopt;
    for (qint32 n = 0; n < copyDays; ++n) {
        QString key;
        QStringList copies;
        in >> key >> copies;
        saved.scan.conflictCopies.insert(key, copies);
    }
    quint32 count = 0;
    in >> count;
    const qint64 head = in.device()->pos();
    if (in.status() != QDataStream::Ok ||
        bytes.size() - head != qint64(count) * qint64(sizeof(StoredPage)))
        return std::nullopt;
    saved.scan.pageFiles.reserve(count);
    const char* at = bytes.constData() + head;
    for (quint32 n = 0; n < count; ++n, at += sizeof(StoredPage)) {
        StoredPage page{};
        std::memcpy(&page, at, sizeof page);
        const Day day{std::chrono::sys_days{std::chrono::days{page.day}}};
        if ((page.flags & 2) == 0) {
            saved.scan.pageFiles.append({day, (page.flags & 1) != 0, page.version, false});
            continue;
        }
        // A link's target may have changed: as a reading would see it now.
        const QString name = (page.flags & 1) != 0 ? MemoFileName(day) : SlotFileName(day);
        const qint64 version = FileVersion(QDir(folder).filePath(name));
        if (version != 0)
            saved.scan.pageFiles.append({day, (page.flags & 1) != 0, version, true});
    }
    saved.scan.times = times;
    saved.scan.read = true;
    return saved;
}
