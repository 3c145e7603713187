// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/SlotColumn.h"

#include "window/ClientArea.h"
#include "window/ControlNames.h"
#include "window/PageColours.h"
#include "window/StorableText.h"

#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

SlotColumn::SlotColumn(const ClientArea& area, QObject* parent)
    : QObject(parent), m_edits(area.slotFields()), m_labels(area.timeLabels())
{
    auto* validator = new StorableLineValidator(
        [this](const QString& removed) { emit unstorableLeftOut(removed); }, this);
    for (QLineEdit* edit : m_edits) {
        // What a field holds must be storable as it stands (StorableText.h).
        edit->setValidator(validator);
        connect(edit, &QLineEdit::textChanged, this, &SlotColumn::edited);
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { showWholeTextIfCut(*edit); });
    }
}

// A text wider than its field (two texts joined by a merge or an agenda)
// runs off its right end, to be read only by scrolling: the tooltip and the
// description for a screen reader hold it whole.
void SlotColumn::showWholeTextIfCut(QLineEdit& edit)
{
    const int slot = slotOf(&edit);
    const QString text = edit.text();
    // The room QLineEdit gives its text: the contents less its frame, its
    // text margins and the two pixels it keeps on each side.
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth = edit.hasFrame()
                           ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit)
                           : 0;
    const QMargins margins = edit.textMargins();
    const int room =
        edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit).width() -
        margins.left() - margins.right() - 2 * 2;
    const bool cut = edit.fontMetrics().horizontalAdvance(text) > room;
    edit.setToolTip(cut ? text : QString());
    edit.setAccessibleDescription(SlotDescription(slot, cut ? text : QString()));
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
