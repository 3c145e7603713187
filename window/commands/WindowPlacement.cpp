// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/WindowPlacement.h"

#include "desktop/ScreenPlacement.h"
#include "runtime/Conversions.h"
#include "storage/SettingsFile.h"
#include "window/AfterFirstExpose.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace
{

// move() places the frame's outer corner.
int Left(const QWidget& window)
{
    return window.frameGeometry().left();
}
int Top(const QWidget& window)
{
    return window.frameGeometry().top();
}

void MoveWithinReach(QWidget& window)
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    const QPoint place = VisibleFramePosition(window.frameGeometry(), areas);
    if (place != window.frameGeometry().topLeft())
        window.move(place);
}

} // namespace

WindowPlacement::WindowPlacement(QWidget& window, SettingsStore& store)
    : m_window(window), m_store(store)
{
}

void WindowPlacement::restore(const Settings& stored)
{
    if (const std::optional<int> left = stored.leftPixels()) {
        m_window.move(*left, Top(m_window));
        if (const std::optional<int> top = stored.topPixels())
            m_window.move(Left(m_window), *top);
    }
    MoveWithinReach(m_window);
    // Under a window manager a move before the first mapping places the
    // client area at the stored corner instead, which would creep the window
    // down by its title bar at every start: ask the window system to place
    // the frame.
    if (QWindow* handle = m_window.windowHandle()) {
        handle->setFramePosition(m_window.frameGeometry().topLeft());
        // A window manager's title bar and borders are known only once the
        // window is mapped: the whole frame is brought onto its screen then.
        if (PlatformKnowsWindowPositions(QGuiApplication::platformName()))
            RunAfterFirstExpose(handle, [this] { MoveWithinReach(m_window); });
    }
}

void WindowPlacement::store()
{
    m_store.update([this](Settings& settings) {
        if (!PlatformKnowsWindowPositions(QGuiApplication::platformName()))
            return;
        settings.left = IntToStr(Left(m_window));
        settings.top = IntToStr(Top(m_window));
    });
}
