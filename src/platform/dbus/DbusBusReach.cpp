/*
 * Makes the blocking connection attempt on a pool thread and hands its outcome back through a
 * future.
 */
#include "platform/dbus/DbusBusReach.h"

#include <QDBusConnection>
#include <QPromise>
#include <QThreadPool>

#include <memory>

QFuture<bool> connectElsewhere(const QString& address, const QString& connectionName) {
    // QPromise can only be moved; sharing it keeps it alive until the task has run.
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, address, connectionName] {
        promise->addResult(QDBusConnection::connectToBus(address, connectionName).isConnected());
        promise->finish();
    });
    return future;
}
