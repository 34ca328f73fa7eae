#pragma once

#include <QFuture>
#include <QString>

// Connects to the D-Bus bus at `address` under `connectionName`, off the main
// thread (a bus that does not answer would hold it): true once connected.
// The connection stays registered under the name either way; the caller
// takes it or disconnects it.
QFuture<bool> connectElsewhere(const QString& address, const QString& connectionName);
