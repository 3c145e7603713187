// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/ConflictNotice.h"

#include "runtime/ErrorGuard.h"
#include "runtime/LocaleFormats.h"
#include "storage/ConflictCopies.h"
#include "storage/DayFiles.h"
#include "storage/FolderScan.h"
#include "storage/PageFileNames.h"
#include "window/Boxes.h"
#include "window/DayPage.h"
#include "window/DiskWatch.h"

#include <QTimer>

#include <algorithm>

namespace
{

QString PageName(Day day)
{
    return QStringLiteral("La page du %1").arg(DateToStr(day));
}

} // namespace

namespace
{

// Counted from the last new copy, since each one restarts the timer: copies arriving at 0 ms and
// 600 ms are told together at 1600 ms.
constexpr int CopySettleMs = 1000;

} // namespace

ConflictNotice::ConflictNotice(Boxes& boxes, QObject* parent)
    : QObject(parent), m_boxes(boxes), m_settle(new QTimer(this))
{
    m_settle->setSingleShot(true);
    m_settle->setInterval(CopySettleMs);
    connect(m_settle, &QTimer::timeout, this, guarded([this] { tellNewCopies(); }));
}

// The page's signals tell at once what a save or a join did; the watch's signals only keep the
// list of copies up to date, and a new copy is told after the settling time.
ConflictNotice::ConflictNotice(Boxes& boxes, DayPage& page, DiskWatch& watch, QObject* parent)
    : ConflictNotice(boxes, parent)
{
    connect(&page, &DayPage::otherVersionKept, this, &ConflictNotice::tellKept);
    connect(&page, &DayPage::slotsJoined, this, &ConflictNotice::tellJoined);
    connect(&watch, &DiskWatch::folderRead, this, [this](const FolderScan& scan) {
        RunGuarded([&] { knowCopies(scan.conflictCopies); });
    });
    connect(&watch, &DiskWatch::conflictCopyCame, this, &ConflictNotice::copyCame);
    connect(&watch, &DiskWatch::conflictCopyWent, this, &ConflictNotice::copyWent);
}

// Tells without the settling wait. A timer still running from the day before then looks at the new
// day, and finds nothing fresh if no further copy came.
void ConflictNotice::lookForCopies(Day day)
{
    m_day = day;
    tellNewCopies();
}

void ConflictNotice::knowCopies(const QMap<QString, QStringList>& copies)
{
    for (auto it = copies.cbegin(); it != copies.cend(); ++it) {
        for (const QString& name : it.value())
            copyCame(name);
    }
}

// Keeps each day's names sorted and without duplicates, so a folder read again neither lists a
// copy twice nor restarts the timer.
void ConflictNotice::copyCame(const QString& name)
{
    const QString key = ConflictCopyDayKey(name);
    QStringList& copies = m_copies[key];
    const auto at = std::lower_bound(copies.begin(), copies.end(), name);
    if (at != copies.end() && *at == name)
        return;
    copies.insert(at, name);
    if (m_day && key == DayKey(*m_day))
        m_settle->start();
}

// The name stays in m_told, so a copy that goes and comes back under the same name is not told
// again.
void ConflictNotice::copyWent(const QString& name)
{
    const auto day = m_copies.find(ConflictCopyDayKey(name));
    if (day != m_copies.end())
        day->removeOne(name);
}

void ConflictNotice::tellNewCopies()
{
    // A day without page files shares its key with another day's copies.
    if (!m_day || !HasPageFiles(*m_day))
        return;
    const auto day = m_copies.find(DayKey(*m_day));
    if (day == m_copies.end())
        return;
    const QString folder = m_folder.path();
    // The list may lag behind the disk, so names that are no longer files are dropped before any
    // is told.
    day->removeIf([&folder](const QString& name) { return !IsFileEntry(folder, name); });
    // One untold copy is enough to tell, and the notice then lists all of the day's copies: with A
    // told before and B new, it names both.
    bool fresh = false;
    for (const QString& copy : *day) {
        if (!m_told.contains(copy)) {
            m_told << copy;
            fresh = true;
        }
    }
    if (!fresh)
        return;
    tellLater(
        QStringLiteral("%1 existe en plusieurs versions : la synchronisation a gardé "
                       "l'autre version à côté, dans %2 :\n%3")
            .arg(PageName(*m_day),
                 day->size() == 1 ? QStringLiteral("ce fichier") : QStringLiteral("ces fichiers"),
                 day->join(u'\n')));
}

void ConflictNotice::tellKept(Day day, const QString& copy)
{
    // Marked as told first, so that the watch reporting this same file later raises no second
    // notice.
    m_told << copy;
    tellLater(QStringLiteral("%1 a aussi été changée ailleurs pendant que vous l'écriviez.\n"
                             "Votre texte reste affiché et enregistré ; l'autre version est "
                             "gardée dans le fichier « %2 ».")
                  .arg(PageName(day), copy));
}

void ConflictNotice::tellJoined(Day day, const QStringList& times)
{
    tellLater(QStringLiteral("%1 a été modifiée ici et ailleurs : les deux textes sont gardés "
                             "à %2.")
                  .arg(PageName(day), times.join(QStringLiteral(", "))));
}

void ConflictNotice::tellLater(const QString& text)
{
    // Queued, so the caller finishes its work before the notice shows; the text is captured by
    // value because the caller's string may be gone by then.
    QMetaObject::invokeMethod(
        this, [this, text] { RunGuarded([&] { m_boxes.ShowNotice(text); }); },
        Qt::QueuedConnection);
}
