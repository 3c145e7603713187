// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

// Desktop notifications through the freedesktop Notifications service on the
// session bus. Nothing waits for the service: a desktop without one (or
// without a session bus) simply shows none, and sent() or failed() tells
// what became of each.
class DesktopNotifier : public QObject
{
    Q_OBJECT
public:
    explicit DesktopNotifier(QObject* parent = nullptr);
    // For tests: another bus than the session's.
    DesktopNotifier(const QDBusConnection& bus, QObject* parent = nullptr);

    // Plain text: a server that reads markup in the body gets it escaped.
    void notify(const QString& title, const QString& body);

signals:
    void sent(uint id);
    void failed(const QString& reason);

private:
    void send(const QString& title, const QString& body, bool bodyMarkup);

    QDBusConnection m_bus;
};
