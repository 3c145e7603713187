// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/BringToFront.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <utility>

namespace
{

// The compositor activates the window a few frames after the request.
constexpr int ActivationWaitMs = 1500;

} // namespace

// Restores a minimized window, keeping other states such as maximized, then raises and activates
// it.
void BringToFront(QWidget& window)
{
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.raise();
    window.activateWindow();
}

void BringToFrontWithToken(QWidget& window, const QString& token, std::function<void(bool)> done)
{
    // Qt's Wayland shell reads XDG_ACTIVATION_TOKEN at each activation and
    // clears it. One left from this program's own start is stale by now.
    if (token.isEmpty())
        qunsetenv("XDG_ACTIVATION_TOKEN");
    else
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
    BringToFront(window);
    if (window.isActiveWindow()) {
        done(true);
        return;
    }
    auto* wait = new QTimer(&window);
    wait->setSingleShot(true);
    auto told = std::make_shared<std::function<void(bool)>>(std::move(done));
    const auto tell = [wait, told](bool active) {
        if (!*told)
            return;
        std::exchange(*told, nullptr)(active);
        wait->deleteLater();
    };
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, wait, [&window, tell] {
        if (window.isActiveWindow())
            tell(true);
    });
    QObject::connect(wait, &QTimer::timeout, wait,
                     [&window, tell] { tell(window.isActiveWindow()); });
    wait->start(ActivationWaitMs);
}
