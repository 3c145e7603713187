// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/TypingPause.h"

#include "runtime/ErrorGuard.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <utility>

TypingPause::TypingPause(QWidget& window, QObject* parent) : QObject(parent), m_window(window)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, guarded([this] { check(); }));
    // The application sees every key before the field does, whichever field
    // of the window has the keyboard.
    qApp->installEventFilter(this);
}

TypingPause::~TypingPause()
{
    qApp->removeEventFilter(this);
}

bool TypingPause::typing() const
{
    return m_anyKey && SteadyNow() - m_lastKey < kPause;
}

void TypingPause::afterPause(std::function<void()> action)
{
    m_waiting.push_back(std::move(action));
    check();
}

void TypingPause::check()
{
    if (m_waiting.empty())
        return;
    if (typing()) {
        const auto rest =
            std::chrono::ceil<std::chrono::milliseconds>(kPause - (SteadyNow() - m_lastKey));
        m_timer.start(rest);
        return;
    }
    m_timer.stop();
    // An action may wait again (a box that keeps the event loop running while
    // keys come): the ones after it keep their turn.
    std::vector<std::function<void()>> due = std::exchange(m_waiting, {});
    for (const auto& action : due)
        RunGuarded(action);
}

bool TypingPause::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::InputMethod) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == &m_window) {
            m_lastKey = SteadyNow();
            m_anyKey = true;
        }
    }
    return QObject::eventFilter(watched, event);
}
