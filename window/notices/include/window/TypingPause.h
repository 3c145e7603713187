// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Clock.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <vector>

class QWidget;

// Holds back what would move the user's words while keys are coming into the
// window (a reminder switching the page to today, a new day): it runs once the
// user has paused. The keys of every field of the window count, input methods
// included.
class TypingPause : public QObject
{
    Q_OBJECT
public:
    // How long without a key counts as a pause.
    static constexpr std::chrono::milliseconds kPause{2000};

    TypingPause(QWidget& window, QObject* parent);
    ~TypingPause() override;

    // Runs the action now when no key came within the pause, otherwise once
    // the user has paused; waiting actions run in the order they came.
    void afterPause(std::function<void()> action);
    bool typing() const;
    // Runs the waiting actions when the pause has come, or waits again for
    // the rest of it; the timer calls it, a test may too.
    void check();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    QTimer m_timer;
    SteadyTime m_lastKey{};
    bool m_anyKey = false;
    std::vector<std::function<void()>> m_waiting;
};
