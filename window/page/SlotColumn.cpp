// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/SlotColumn.h"

#include "window/ClientArea.h"
#include "window/PageColours.h"
#include "window/StorableText.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>

// Handles the day's fields and their time labels as one column, with slots numbered from 1 over
// arrays that start at 0. The fields share one validator, and their text changes all come out as
// the same edited signal. That includes changes made by setTexts and clear, so a caller that loads
// a page must reset its own changed flag afterwards.
SlotColumn::SlotColumn(const ClientArea& area, QObject* parent)
    : QObject(parent), m_edits(area.slotFields()), m_labels(area.timeLabels())
{
    auto* validator = new StorableLineValidator(
        [this](const QString& removed) { emit unstorableLeftOut(removed); }, this);
    for (QLineEdit* edit : m_edits) {
        // What a field holds must be storable as it stands (StorableText.h).
        edit->setValidator(validator);
        connect(edit, &QLineEdit::textChanged, this, &SlotColumn::edited);
    }
}

// Gives 0 for a widget that is not one of the fields, null included; the third field gives 2 + 1 =
// 3.
int SlotColumn::slotOf(const QWidget* widget) const
{
    const auto found = std::find(m_edits.begin(), m_edits.end(), widget);
    return found == m_edits.end() ? 0 : static_cast<int>(found - m_edits.begin()) + 1;
}

SlotTexts SlotColumn::texts() const
{
    SlotTexts texts;
    for (int slot = 1; slot <= kSlotCount; ++slot)
        texts[slot - 1] = slotEdit(slot)->text();
    return texts;
}

void SlotColumn::setTexts(const SlotTexts& texts)
{
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        slotEdit(slot)->setText(texts[slot - 1]);
        // A long text shows its beginning, not where setText leaves the cursor.
        slotEdit(slot)->setCursorPosition(0);
    }
}

void SlotColumn::clear()
{
    for (QLineEdit* edit : m_edits)
        edit->setText(QString());
}

bool SlotColumn::anyFilled() const
{
    return std::any_of(m_edits.begin(), m_edits.end(),
                       [](const QLineEdit* edit) { return !edit->text().isEmpty(); });
}

void SlotColumn::setReadOnly(bool readOnly)
{
    // This stops typing only: setTexts and clear still change a closed field.
    for (QLineEdit* edit : m_edits)
        edit->setReadOnly(readOnly);
}

void SlotColumn::highlight(int currentSlot)
{
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        // With slot 4 current, 3 and 5 are black, 4 red and 6 blue; a currentSlot of 0 leaves no
        // slot red.
        const TColor colour = slot == currentSlot ? clRed : slot % 2 == 1 ? clBlack : clBlue;
        SetInk(*timeLabel(slot), colour);
        SetInk(*slotEdit(slot), colour);
    }
}
