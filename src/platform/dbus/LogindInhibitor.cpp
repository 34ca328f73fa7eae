/*
 * Takes and drops a logind inhibitor, which lives as long as its file descriptor is open. Two
 * flags steer the asynchronous request: wanted_ holds the latest wish, and asking_ marks a call
 * under way. acquire() sends the call, whose reply ends in received() or failed(), and heldChanged
 * goes out only when the held state turns.
 */
#include "platform/dbus/LogindInhibitor.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDebug>

namespace {

const QString service = QStringLiteral("org.freedesktop.login1");
const QString path = QStringLiteral("/org/freedesktop/login1");
const QString interface = QStringLiteral("org.freedesktop.login1.Manager");

} // namespace

LogindInhibitor::LogindInhibitor(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), bus_(bus) {}

LogindInhibitor::~LogindInhibitor() = default;

void LogindInhibitor::acquire() {
    // Set before the early return, so acquire, release, acquire during one pending call sends no
    // second request and still keeps the descriptor.
    wanted_ = true;
    if (isHeld() || asking_)
        return;
    if (!bus_.isConnected()) {
        failed(bus_.lastError().message());
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Inhibit"));
    call << QStringLiteral("handle-power-key:handle-suspend-key:handle-hibernate-key")
         << QStringLiteral("Tessilor") << QStringLiteral("A lock is showing")
         << QStringLiteral("block");
    asking_ = true;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                // Cleared on success and error alike, so a later acquire() can ask again after a
                // refusal.
                asking_ = false;
                const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *finished;
                if (reply.isError()) {
                    const QDBusError error = reply.error();
                    failed(error.message().isEmpty() ? error.name() : error.message());
                    return;
                }
                received(reply.value());
            });
}

void LogindInhibitor::received(const QDBusUnixFileDescriptor& descriptor) {
    // Let go while the answer was on its way: dropping the copy closes it.
    if (!wanted_ || !descriptor.isValid())
        return;
    descriptor_ = descriptor;
    emit heldChanged(true);
}

void LogindInhibitor::failed(const QString& reason) {
    // warned_ is not reset, so repeated failures log one line per object.
    if (warned_)
        return;
    warned_ = true;
    qWarning().noquote()
        << QStringLiteral("Presentation: could not inhibit the power keys: %1").arg(reason);
}

void LogindInhibitor::release() {
    // With a request still out, this flag is all that changes; received() sees it and drops the
    // descriptor without emitting heldChanged.
    wanted_ = false;
    if (!isHeld())
        return;
    // The last copy of the descriptor closes it, which ends the inhibitor.
    descriptor_ = QDBusUnixFileDescriptor();
    emit heldChanged(false);
}
