// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/BringToFront.h"

#include <QWidget>

// Restores a minimized window, keeping other states such as maximized, then raises and activates
// it.
void BringToFront(QWidget& window)
{
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.raise();
    window.activateWindow();
}
