// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/DesktopNotifier.h"
#include "PrivateBus.h"

#include <QDBusConnection>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QVariantMap>

#include "QtPrinters.h"

#include <gtest/gtest.h>

// A notification service as a desktop has one: it records what it is sent.
class FakeNotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One call to Notify, reduced to the arguments the tests compare.
    struct Notification {
        QString appName, icon, summary, body;
        QVariantMap hints;
    };
    QStringList capabilities;
    QList<Notification> received;

public slots:
    QStringList GetCapabilities() { return capabilities; }
    // Its signature has to match the D-Bus method's arguments, so the ones not recorded stay as
    // unnamed parameters. The value returned is the notification's id; counting after the append
    // makes the first one 1, since 0 is not a valid id.
    uint Notify(const QString& appName, uint, const QString& icon, const QString& summary,
                const QString& body, const QStringList&, const QVariantMap& hints, int)
    {
        received.append({appName, icon, summary, body, hints});
        return uint(received.size());
    }
};

namespace
{

// Each test gets a fresh fixture, hence its own daemon and an empty service.
class DesktopNotifierTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without a bus.
    void SetUp() override
    {
        if (bus.address().isEmpty())
            GTEST_FAIL() << "no dbus-daemon could be started";
    }

    // The desktop's side: the service under its well-known name.
    bool startService(const QStringList& capabilities)
    {
        // Set before the service appears on the bus, so a client that finds it gets this row's
        // answer.
        service.capabilities = capabilities;
        QDBusConnection desktop = bus.connect("desktop");
        // The object is registered before the name: whoever sees the name can already call the
        // object.
        return desktop.registerObject("/org/freedesktop/Notifications", &service,
                                      QDBusConnection::ExportAllSlots) &&
               desktop.registerService("org.freedesktop.Notifications");
    }

    PrivateBus bus;
    FakeNotificationService service;
};

TEST_F(DesktopNotifierTest, TheServiceGetsTheTitleTheTextAndTheProgramsName)
{
    struct Row {
        const char* name;
        QStringList capabilities;
        const char* body;
    };
    // Both rows send the same text. The body arrives escaped when the server lists body-markup,
    // and unchanged when it does not.
    const Row rows[] = {
        {"a server of plain text", {"body"}, "Dentiste <Dr Roux> & fils"},
        {"a server that reads markup",
         {"body", "body-markup"},
         "Dentiste &lt;Dr Roux&gt; &amp; fils"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The service outlives the row, and the count below expects this row's notification alone.
        service.received.clear();
        ASSERT_TRUE(startService(row.capabilities));
        DesktopNotifier notifier(bus.connect("program"));
        QSignalSpy sent(&notifier, &DesktopNotifier::sent);
        QSignalSpy failed(&notifier, &DesktopNotifier::failed);
        notifier.notify("Rendez-vous de 09:00", "Dentiste <Dr Roux> & fils");
        // Waiting for either signal ends the wait early on a failure. It also turns the event
        // loop, which the fake service in this same thread needs in order to answer.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sent.isEmpty() || !failed.isEmpty(); }, 5000));
        ASSERT_TRUE(failed.isEmpty()) << failed.first().first().toString().toStdString();
        ASSERT_EQ(service.received.size(), 1);
        const auto& got = service.received.first();
        EXPECT_EQ(got.appName, "Quotidor");
        EXPECT_EQ(got.icon, "fr.quotidor.quotidor");
        EXPECT_EQ(got.summary, "Rendez-vous de 09:00");
        EXPECT_EQ(got.body, QString::fromUtf8(row.body));
        EXPECT_EQ(got.hints.value("desktop-entry").toString(), "fr.quotidor.quotidor");
        // Connection names are shared by the whole process, and connecting again under a name
        // still in use would return the old connection. Dropping "desktop" also frees the service
        // name for the next row.
        QDBusConnection::disconnectFromBus("desktop");
        QDBusConnection::disconnectFromBus("program");
    }
}

// A desktop without a notification service, or without a bus at all: the
// program is told, and nothing waits.
TEST_F(DesktopNotifierTest, WithoutAServiceOrABusItSaysSoAndWaitsForNothing)
{
    {
        // The bus runs but nobody owns the service name, so the failure may come as a reply and is
        // waited for. The block destroys the notifier before its connection is dropped.
        DesktopNotifier notifier(bus.connect("program"));
        QSignalSpy failed(&notifier, &DesktopNotifier::failed);
        notifier.notify("Rendez-vous de 09:00", "Dentiste");
        EXPECT_TRUE(QTest::qWaitFor([&] { return !failed.isEmpty(); }, 5000));
    }
    QDBusConnection::disconnectFromBus("program");

    DesktopNotifier notifier(
        QDBusConnection::connectToBus(QString("unix:path=/nonexistent"), "none"));
    QSignalSpy failed(&notifier, &DesktopNotifier::failed);
    notifier.notify("Rendez-vous de 09:00", "Dentiste");
    // No event loop has turned since notify(), so the signal must have been emitted from within
    // that call.
    EXPECT_EQ(failed.size(), 1) << "told at once";
    QDBusConnection::disconnectFromBus("none");
}

} // namespace

#include "DesktopNotifierTest.moc"
