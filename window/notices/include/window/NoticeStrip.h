// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QMainWindow;
class QShortcut;

// The notices the program raises by itself while the user may be typing,
// shown inside the window as a strip over the page rather than as windows of
// their own: no platform can then give them the keyboard (on Wayland a new
// window always takes it). The strip is a child of the window outside its
// layout, so that nothing on the page moves; it lies over the half of the
// page away from the field that has the keyboard, takes no focus, and each
// notice stays until its OK is clicked or Échap answers the newest one. A
// screen reader is told of each as an alert.
class NoticeStrip : public QFrame
{
    Q_OBJECT
public:
    // At most this many notices are in sight at once; the others wait.
    static constexpr int kInSight = 3;

    explicit NoticeStrip(QMainWindow& window);

    // A notice; the same text already in sight or waiting is not shown
    // twice. With an action, its button (actionLabel) sits before the OK,
    // and onAction runs when it is pressed, closing the notice.
    void tell(const QString& text, const QString& actionLabel = {},
              std::function<void()> onAction = {});
    // The notices in sight and waiting, oldest first.
    QStringList texts() const;
    // The newest notice in sight answered as its OK does (Échap).
    void answerNewest();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Notice {
        QString text;
        QString actionLabel;
        std::function<void()> onAction;
    };
    QWidget* addRow(const Notice& notice);
    void answer(QWidget* row);
    void fillFromWaiting();
    void place();

    QWidget& m_window;
    // The page it lies over; gone first when the window is destroyed.
    QPointer<QWidget> m_page;
    QShortcut* m_ok;
    QList<Notice> m_waiting;
};
