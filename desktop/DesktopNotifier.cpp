// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/DesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace
{

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
// The desktop entry and icon the package installs.
const QString AppId = QStringLiteral("fr.quotidor.quotidor");

// Only builds the message; nothing goes out until it is passed to asyncCall.
QDBusMessage call(const QString& method)
{
    return QDBusMessage::createMethodCall(Service, Path, Interface, method);
}

} // namespace

DesktopNotifier::DesktopNotifier(QObject* parent)
    : DesktopNotifier(QDBusConnection::sessionBus(), parent)
{
}

DesktopNotifier::DesktopNotifier(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus)
{
}

void DesktopNotifier::notify(const QString& title, const QString& body)
{
    // This failure is emitted before notify() returns, unlike those that come with a reply, so
    // failed() must be connected before the call.
    if (!m_bus.isConnected()) {
        emit failed(QStringLiteral("pas de bus de session"));
        return;
    }
    // The body may hold markup only on a server that says it reads it; there
    // a "<" of the text must stay a "<". Ask first, without waiting for it.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call("GetCapabilities")), this);
    // The reply comes after notify() has returned, so title and body are captured by value. With
    // this object as the context, the callback is dropped if the notifier is destroyed first.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, title, body] {
        // The watcher is still emitting its signal here, so its deletion is left to the event
        // loop.
        watcher->deleteLater();
        const QDBusPendingReply<QStringList> reply = *watcher;
        if (reply.isError()) {
            emit failed(reply.error().message());
            return;
        }
        send(title, body, reply.value().contains(QStringLiteral("body-markup")));
    });
}

void DesktopNotifier::send(const QString& title, const QString& body, bool bodyMarkup)
{
    QDBusMessage message = call("Notify");
    // The urgency is wrapped as uchar so that it travels as a D-Bus byte, the type the
    // notification specification asks for; a plain int would go out as another type.
    const QVariantMap hints{
        {QStringLiteral("desktop-entry"), AppId},
        {QStringLiteral("urgency"), QVariant::fromValue<uchar>(1)},
        {QStringLiteral("category"), QStringLiteral("x-quotidor.reminder")},
    };
    // The order and the exact types of these arguments form the D-Bus signature of Notify, hence
    // the casts. The 0 replaces no earlier notification and the -1 leaves the display time to the
    // server. Only the body is escaped, since the title is not read as markup.
    message << QStringLiteral("Quotidor") << uint(0) << AppId << title
            << (bodyMarkup ? body.toHtmlEscaped() : body) << QStringList() << hints << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        // A valid reply carries the id the server gave the notification. It shows that the server
        // took it, not that anyone saw it.
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError())
            emit failed(reply.error().message());
        else
            emit sent(reply.value());
    });
}
