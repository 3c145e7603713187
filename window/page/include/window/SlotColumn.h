// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/DayFiles.h"

#include <QObject>
#include <array>

class ClientArea;
class QLabel;
class QLineEdit;
class QWidget;

// The right page: the kSlotCount slot rows, slot n being the field "Edit<n>"
// beside the time label "Label<n + 7>", and the red mark of the current row.
class SlotColumn : public QObject
{
    Q_OBJECT
public:
    explicit SlotColumn(const ClientArea& area, QObject* parent = nullptr);

    // Slot 1 to kSlotCount.
    QLineEdit* slotEdit(int slot) const { return m_edits.at(slot - 1); }
    QLabel* timeLabel(int slot) const { return m_labels.at(slot - 1); }
    // The slot whose field the widget is, 0 for any other widget.
    int slotOf(const QWidget* widget) const;

    SlotTexts texts() const;
    void setTexts(const SlotTexts& texts);
    void clear();
    bool anyFilled() const;
    void setReadOnly(bool readOnly);

    // The row of the slot red, every other one black (full hours) or blue
    // (half hours); 0 leaves no row red.
    void highlight(int currentSlot);

signals:
    // The text of a field changed, by typing or by the program.
    void edited();
    // An edit brought characters the files cannot store; they were left out.
    void unstorableLeftOut(const QString& characters);

private:
    void showWholeTextIfCut(QLineEdit& edit);

    const std::array<QLineEdit*, kSlotCount> m_edits;
    const std::array<QLabel*, kSlotCount> m_labels;
};
