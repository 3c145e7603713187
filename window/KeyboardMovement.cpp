// Keys the window sees first: F2, and Up, Down and Enter through the slots.
#include "TForm1.h"

#include "runtime/ErrorGuard.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace
{

// The slot column lies right of this edge; the memo lies left of it.
constexpr int SlotColumnEdge = 200;

// The slot number 1 to 26 of a field named "Edit1" to "Edit26", 0 otherwise.
int SlotNumberOf(const QWidget& widget)
{
    const QString name = widget.objectName();
    for (int n = 1; n <= kSlotCount; ++n)
        if (name == QString("Edit%1").arg(n))
            return n;
    return 0;
}

} // namespace

// The modifiers are not looked at: Shift+Down moves like Down.
void TForm1::FormKeyDown(int key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_F2) {
        ApplyRandomColor();
        return;
    }

    const bool up = key == Qt::Key_Up;
    const bool down = key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!up && !down)
        return;

    QWidget* active = focusWidget();
    if (!active || active->mapTo(this, QPoint(0, 0)).x() <= SlotColumnEdge)
        return;
    const int slot = SlotNumberOf(*active);
    if (slot == 0)
        return;

    // One field per press, wrapping round at both ends of the column.
    const int target =
        up ? (slot == 1 ? kSlotCount : slot - 1) : (slot == kSlotCount ? 1 : slot + 1);
    // Not the Tab reason: that would select the whole text of the field, and
    // the next key typed would replace it.
    Edit(target)->setFocus(Qt::OtherFocusReason);
}

// The filter sits on every control that takes the focus and on the window
// itself (for keys pressed while no control has the focus). It never consumes
// the key, so the control still gets it afterwards: a Return or an arrow in a
// slot field changes nothing there, and in the memo they keep their meaning.
void TForm1::installKeyPreview()
{
    if (Memo1)
        Memo1->installEventFilter(this);
    for (QLineEdit* field : m_edits)
        if (field)
            field->installEventFilter(this);
    installEventFilter(this);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // A key that a control leaves unused travels on to its parents and
        // would reach the window's own filter a second time: only the first
        // receiver, the focused control (or the window without one), counts.
        QWidget* keyTarget = focusWidget() ? focusWidget() : this;
        if (watched == keyTarget) {
            const auto* keyEvent = static_cast<QKeyEvent*>(event);
            const int key = keyEvent->key();
            const Qt::KeyboardModifiers modifiers = keyEvent->modifiers();
            RunGuarded([this, key, modifiers] { FormKeyDown(key, modifiers); });
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
