// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

class QMenuBar;
class QWidget;

// F10 takes the keyboard to the menu bar, on its first item, as in other
// programs: Left and Right walk the items, Enter or Down runs or opens one,
// Escape leaves. The focus then goes back to the field it came from.
class MenuBarKey : public QObject
{
    Q_OBJECT
public:
    MenuBarKey(QMenuBar& bar, QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enter();
    void giveBack();

    QMenuBar& m_bar;
    QPointer<QWidget> m_cameFrom;
};
