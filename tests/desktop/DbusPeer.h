#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariantList>

#include <gtest/gtest.h>

// Another client of the private session bus, standing in for a service that
// would run in another process: its own connection, so every call to it goes
// through the bus daemon as it would in real use. Its names and objects go
// when it is destroyed.
class DbusPeer {
public:
    explicit DbusPeer(const QString& connectionName)
        : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName)) {}
    ~DbusPeer() { QDBusConnection::disconnectFromBus(bus_.name()); }
    DbusPeer(const DbusPeer&) = delete;
    DbusPeer& operator=(const DbusPeer&) = delete;

    QDBusConnection& bus() { return bus_; }

    void own(const QString& service) {
        ASSERT_TRUE(bus_.registerService(service)) << service.toStdString();
    }
    void serve(const QString& path, QObject* object,
               QDBusConnection::RegisterOptions options = QDBusConnection::ExportAllContents) {
        ASSERT_TRUE(bus_.registerObject(path, object, options)) << path.toStdString();
    }
    void announce(const QString& path, const QString& interface, const QString& name,
                  const QVariantList& arguments) {
        QDBusMessage signal = QDBusMessage::createSignal(path, interface, name);
        signal.setArguments(arguments);
        ASSERT_TRUE(bus_.send(signal));
    }

private:
    QDBusConnection bus_;
};

// The desktop tests run on a private session bus (tools/desktop-tests.sh).
#define REQUIRE_SESSION_BUS()                                                                      \
    do {                                                                                           \
        if (!QDBusConnection::sessionBus().isConnected())                                          \
            GTEST_SKIP() << "no session bus: run through tools/desktop-tests.sh";                  \
    } while (false)
