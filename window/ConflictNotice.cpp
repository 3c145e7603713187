#include "window/ConflictNotice.h"

#include "runtime/ErrorGuard.h"
#include "runtime/LocaleFormats.h"
#include "storage/ConflictCopies.h"
#include "storage/DayFiles.h"
#include "window/Boxes.h"

#include <QDir>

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
    tellLater(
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
