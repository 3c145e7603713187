// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QPlainTextEdit;
class QWidget;
class SlotColumn;

// The keys the window sees before the focused control: Up, Down and Enter
// walk through the slot fields, wrapping round at both ends of the column,
// and F2 asks for a new random colour. No key is consumed: the control still
// gets it afterwards, so in the memo the keys keep their meaning.
class SlotKeys : public QObject
{
    Q_OBJECT
public:
    SlotKeys(QWidget& window, SlotColumn& slotColumn, QPlainTextEdit& memo);

signals:
    void randomColourAsked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The modifiers are not looked at: Shift+Down moves like Down.
    void keyDown(int key);

    QWidget& m_window;
    SlotColumn& m_slots;
};
