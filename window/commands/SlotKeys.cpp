// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/SlotKeys.h"

#include "runtime/ErrorGuard.h"
#include "storage/DayFiles.h"
#include "window/SlotColumn.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace
{

// The slot column lies right of this edge; the memo lies left of it.
constexpr int SlotColumnEdge = 200;

} // namespace

// The filter sits on every control that takes the focus and on the window
// itself (for keys pressed while no control has the focus).
SlotKeys::SlotKeys(QWidget& window, SlotColumn& slotColumn, QPlainTextEdit& memo)
    : QObject(&window), m_window(window), m_slots(slotColumn)
{
    memo.installEventFilter(this);
    for (int slot = 1; slot <= kSlotCount; ++slot)
        m_slots.slotEdit(slot)->installEventFilter(this);
    m_window.installEventFilter(this);
}

void SlotKeys::keyDown(int key)
{
    if (key == Qt::Key_F2) {
        emit randomColourAsked();
        return;
    }

    const bool up = key == Qt::Key_Up;
    const bool down = key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!up && !down)
        return;

    QWidget* active = m_window.focusWidget();
    if (!active || active->mapTo(&m_window, QPoint(0, 0)).x() <= SlotColumnEdge)
        return;
    const int slot = m_slots.slotOf(active);
    if (slot == 0)
        return;

    // One field per press, wrapping round at both ends of the column.
    const int target =
        up ? (slot == 1 ? kSlotCount : slot - 1) : (slot == kSlotCount ? 1 : slot + 1);
    // Not the Tab reason: that would select the whole text of the field, and
    // the next key typed would replace it.
    m_slots.slotEdit(target)->setFocus(Qt::OtherFocusReason);
}

bool SlotKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // A key that a control leaves unused travels on to its parents and
        // would reach the window's own filter a second time: only the first
        // receiver, the focused control (or the window without one), counts.
        QWidget* keyTarget = m_window.focusWidget() ? m_window.focusWidget() : &m_window;
        if (watched == keyTarget) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            RunGuarded([this, key] { keyDown(key); });
        }
    }
    return QObject::eventFilter(watched, event);
}
