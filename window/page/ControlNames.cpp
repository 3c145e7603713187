// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/ControlNames.h"

#include "storage/PageTexts.h"
#include "window/ClickableLabel.h"
#include "window/ClientArea.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScrollBar>

// Gives the page's controls the French names and descriptions a screen reader speaks, and builds
// the texts that change with the day or the slot. The client area calls the naming once, at the
// end of its constructor, since it reads the control pointers set there; the date header asks for
// the full date and the holiday line's name at each day shown.
void NameForAssistiveTools(const ClientArea& area)
{
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        // Slots count from 1, the array from 0: slot 1 is at index 0.
        QLineEdit& field = *area.slotFields()[slot - 1];
        field.setAccessibleName(QStringLiteral("Créneau %1").arg(SlotTimeText(slot)));
        field.setAccessibleDescription(SlotDescription(slot));
    }
    QPlainTextEdit& memo = area.memo();
    memo.setAccessibleName(QStringLiteral("Notes du jour"));
    memo.setAccessibleDescription(QStringLiteral("Les notes de la page affichée"));
    memo.verticalScrollBar()->setAccessibleName(QStringLiteral("Défilement des notes"));
    memo.horizontalScrollBar()->setAccessibleName(
        QStringLiteral("Défilement des notes en largeur"));
    area.forwardArrow().setAccessibleName(QStringLiteral("Jour suivant"));
    area.backArrow().setAccessibleName(QStringLiteral("Jour précédent"));
    area.datePage().setAccessibleName(QStringLiteral("Page de la date"));
    area.slotPage().setAccessibleName(QStringLiteral("Page des rendez-vous"));
}

QString SlotDescription(int slot, const QString& wholeText)
{
    // The end is the start plus the slot's length, not the next slot's time, so the last slot has
    // one too.
    const QString description =
        QStringLiteral("Rendez-vous de %1 à %2")
            .arg(SlotTimeText(slot), MinuteText(SlotStartMinute(slot) + kSlotMinutes));
    // An empty text leaves the times alone, without a dangling colon.
    return wholeText.isEmpty() ? description : description + QStringLiteral(" : ") + wholeText;
}

QString FullDateForSpeech(int year, int month, int day)
{
    // Qt's own French names, whatever the language of the system.
    return QLocale(QLocale::French, QLocale::France)
        .toString(QDate(year, month, day), QStringLiteral("dddd d MMMM yyyy"));
}

void NameHolidayLine(QLabel& line)
{
    // With an empty name, Qt falls back on the label's own text, so a holiday is read as shown.
    // Call this after each change of the text, or the name for an empty line would hide a holiday.
    line.setAccessibleName(line.text().isEmpty() ? QStringLiteral("Pas de jour férié") : QString());
}
