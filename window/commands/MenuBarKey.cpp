// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/MenuBarKey.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QShortcut>

// Lets F10 move the keyboard focus to the menu bar, and returns it once an item is triggered or
// Escape is pressed in the bar. enter() keeps the previously focused widget in m_cameFrom;
// giveBack() focuses it again and forgets it.
MenuBarKey::MenuBarKey(QMenuBar& bar, QWidget& window) : QObject(&bar), m_bar(bar)
{
    auto* key = new QShortcut(QKeySequence(Qt::Key_F10), &window);
    key->setContext(Qt::WindowShortcut);
    connect(key, &QShortcut::activated, this, &MenuBarKey::enter);
    connect(&m_bar, &QMenuBar::triggered, this, &MenuBarKey::giveBack);
    m_bar.installEventFilter(this);
}

void MenuBarKey::enter()
{
    if (m_bar.actions().isEmpty())
        return;
    // A second F10 inside the bar must not record the bar itself, or the original widget would be
    // lost.
    if (QApplication::focusWidget() != &m_bar)
        m_cameFrom = QApplication::focusWidget();
    m_bar.setActiveAction(m_bar.actions().constFirst());
    m_bar.setFocus(Qt::MenuBarFocusReason);
}

void MenuBarKey::giveBack()
{
    // Focus that has already moved elsewhere is left there.
    if (m_cameFrom && QApplication::focusWidget() == &m_bar)
        m_cameFrom->setFocus(Qt::OtherFocusReason);
    m_cameFrom.clear();
}

bool MenuBarKey::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_bar && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel)) {
        m_bar.setActiveAction(nullptr);
        giveBack();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
