// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/ConflictNotice.h"

#include "runtime/ErrorGuard.h"
#include "runtime/LocaleFormats.h"
#include "storage/ConflictCopies.h"
#include "storage/DayFiles.h"
#include "window/AfterFirstExpose.h"
#include "window/Boxes.h"

#include <QDir>
#include <QWidget>
#include <QWindow>

namespace
{

QString PageName(TDateTime day)
{
    return QStringLiteral("La page du %1").arg(DateToStr(day));
}

} // namespace

ConflictNotice::ConflictNotice(Boxes& boxes, QObject* parent) : QObject(parent), m_boxes(boxes) {}

void ConflictNotice::lookForCopies(TDateTime day)
{
    // The look reads the whole folder, which holds two files for every page
    // of years: it runs, and tells what it found, once the event that asked
    // has returned, and at start once the window is on screen.
    const auto look = [this, day] { lookNowForCopies(day); };
    const auto* window = qobject_cast<const QWidget*>(parent());
    QWindow* handle = window ? window->windowHandle() : nullptr;
    if (handle && !handle->isExposed()) {
        RunAfterFirstExpose(handle, look);
        return;
    }
    QMetaObject::invokeMethod(
        this, [look] { RunGuarded(look); }, Qt::QueuedConnection);
}

void ConflictNotice::lookNowForCopies(TDateTime day)
{
    const QStringList copies = ConflictCopiesOf(QDir::currentPath(), DayKey(day));
    bool fresh = false;
    for (const QString& copy : copies) {
        if (!m_told.contains(copy)) {
            m_told << copy;
            fresh = true;
        }
    }
    if (!fresh)
        return;
    // Already in the event loop, after the event that asked.
    m_boxes.ShowMessage(
        QStringLiteral("%1 existe en plusieurs versions : la synchronisation a gardé "
                       "l'autre version à côté, dans %2 :\n%3")
            .arg(PageName(day),
                 copies.size() == 1 ? QStringLiteral("ce fichier") : QStringLiteral("ces fichiers"),
                 copies.join(u'\n')));
}

void ConflictNotice::tellKept(TDateTime day, const QString& copy)
{
    m_told << copy;
    tellLater(QStringLiteral("%1 a aussi été changée ailleurs pendant que vous l'écriviez.\n"
                             "Votre texte reste affiché et enregistré ; l'autre version est "
                             "gardée dans le fichier « %2 ».")
                  .arg(PageName(day), copy));
}

void ConflictNotice::tellLater(const QString& text)
{
    QMetaObject::invokeMethod(
        this, [this, text] { RunGuarded([&] { m_boxes.ShowMessage(text); }); },
        Qt::QueuedConnection);
}
