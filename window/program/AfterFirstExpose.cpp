// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/AfterFirstExpose.h"

#include "runtime/ErrorGuard.h"

#include <QEvent>
#include <QWindow>

namespace
{

// Runs a task once, from the event loop, when the window is first exposed, or soon after
// construction if it already is. The watch is a child of the window and deletes itself after the
// task; if the window goes first, the queued call is dropped with it.
class FirstExposeWatch : public QObject
{
public:
    FirstExposeWatch(QWindow* window, std::function<void()> task)
        : QObject(window), m_task(std::move(task))
    {
        if (window->isExposed())
            runSoon();
        else
            window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            // Unhooked before queuing, so that a second expose cannot queue the task again.
            watched->removeEventFilter(this);
            runSoon();
        }
        return false;
    }

private:
    void runSoon()
    {
        QMetaObject::invokeMethod(
            this,
            [this] {
                RunGuarded(m_task);
                deleteLater();
            },
            Qt::QueuedConnection);
    }
    std::function<void()> m_task;
};

} // namespace

void RunAfterFirstExpose(QWindow* window, std::function<void()> task)
{
    new FirstExposeWatch(window, std::move(task));
}
