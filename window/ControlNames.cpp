// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/ControlNames.h"

#include <QAbstractScrollArea>
#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QScrollBar>
#include <QWidget>

namespace
{

// "07:00" for slot 1 up to "19:30" for slot 26.
QString SlotTime(int slot)
{
    // Half-hour slots counted from 07:00: slot 4 gives 420 + 90 = 510 minutes, written 08:30.
    const int minutes = 7 * 60 + (slot - 1) * 30;
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Gives 0 for anything but a slot from 1 to 26, so the caller can test the number directly:
// "Edit12" gives 12, while "Edit", "Edit27" and "Memo1" give 0.
int SlotNumber(const QString& objectName)
{
    if (!objectName.startsWith(QLatin1String("Edit")))
        return 0;
    bool ok = false;
    const int slot = objectName.mid(4).toInt(&ok);
    return ok && slot >= 1 && slot <= 26 ? slot : 0;
}

} // namespace

// Works from the object name, which must therefore be set before the call; a control with any
// other name is left as it is.
void NameForAssistiveTools(QWidget& control)
{
    const QString name = control.objectName();
    if (const int slot = SlotNumber(name)) {
        control.setAccessibleName(QStringLiteral("Créneau %1").arg(SlotTime(slot)));
        // A slot ends where the next one starts: slot 1 runs from 07:00 to 07:30, and slot 26,
        // which has no next, to 20:00.
        control.setAccessibleDescription(
            QStringLiteral("Rendez-vous de %1 à %2")
                .arg(SlotTime(slot), slot == 26 ? QStringLiteral("20:00") : SlotTime(slot + 1)));
    } else if (name == u"Memo1") {
        control.setAccessibleName(QStringLiteral("Notes du jour"));
        control.setAccessibleDescription(QStringLiteral("Les notes de la page affichée"));
        if (auto* memo = qobject_cast<QAbstractScrollArea*>(&control)) {
            memo->verticalScrollBar()->setAccessibleName(QStringLiteral("Défilement des notes"));
            memo->horizontalScrollBar()->setAccessibleName(
                QStringLiteral("Défilement des notes en largeur"));
        }
    } else if (name == u"Image1") {
        control.setAccessibleName(QStringLiteral("Jour suivant"));
    } else if (name == u"Image2") {
        control.setAccessibleName(QStringLiteral("Jour précédent"));
    } else if (name == u"Label6") {
        control.setAccessibleName(QStringLiteral("Page de la date"));
    } else if (name == u"Label7") {
        control.setAccessibleName(QStringLiteral("Page des rendez-vous"));
    }
}

QString FullDateForSpeech(int year, int month, int day)
{
    // Qt's own French names, whatever the language of the system.
    return QLocale(QLocale::French, QLocale::France)
        .toString(QDate(year, month, day), QStringLiteral("dddd d MMMM yyyy"));
}

// To be called again after each change of the text. With a holiday shown, the empty name lets Qt
// fall back to the label's own text; a name left from an empty line would hide it.
void NameHolidayLine(QLabel& line)
{
    line.setAccessibleName(line.text().isEmpty() ? QStringLiteral("Pas de jour férié") : QString());
}
