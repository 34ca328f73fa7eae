#include "platform/dbus/DbusAccessibilitySwitch.h"

#include "platform/dbus/DbusAbsence.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace {

const QString kBus = QStringLiteral("org.a11y.Bus");
const QString kPath = QStringLiteral("/org/a11y/bus");
const QString kStatus = QStringLiteral("org.a11y.Status");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

constexpr int kTimeoutMs = 5000;

const QString kNoBus = QStringLiteral(
    "This desktop runs no accessibility bus. Install at-spi2-core, log out and in again, then "
    "turn this on.");

} // namespace

DbusAccessibilitySwitch::DbusAccessibilitySwitch(QDBusConnection session, QObject* parent)
    : AccessibilitySwitch(parent), session_(std::move(session)) {
    session_.connect(kBus, kPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                     SLOT(announced()));
    auto* watcher =
        new QDBusServiceWatcher(kBus, session_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] { refresh(); });
}

DbusAccessibilitySwitch::~DbusAccessibilitySwitch() = default;

void DbusAccessibilitySwitch::refresh() {
    read(false);
}

void DbusAccessibilitySwitch::read(bool afterTurningOn) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kBus, kPath, kProperties, QStringLiteral("GetAll"));
    call.setArguments({kStatus});
    call.setAutoStartService(false);
    auto* pending = new QDBusPendingCallWatcher(session_.asyncCall(call, kTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending, afterTurningOn] {
        pending->deleteLater();
        readBack(pending->reply(), afterTurningOn);
    });
}

void DbusAccessibilitySwitch::readBack(const QDBusMessage& reply, bool afterTurningOn) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("a{sv}")) {
        const bool absent = reply.type() == QDBusMessage::ErrorMessage && meansAbsent(reply);
        const QString why = absent ? kNoBus : reply.errorMessage();
        return update(State::missing, afterTurningOn ? why : error_);
    }
    const QVariantMap status = qdbus_cast<QVariantMap>(reply.arguments().first());
    const bool on = status.value(QStringLiteral("IsEnabled")).toBool() ||
                    status.value(QStringLiteral("ScreenReaderEnabled")).toBool();
    QString error;
    if (afterTurningOn && !on)
        error = QStringLiteral(
            "The desktop did not keep accessibility on. Switch it on in your desktop's "
            "accessibility settings, or run: gsettings set org.gnome.desktop.interface "
            "toolkit-accessibility true");
    update(on ? State::on : State::off, afterTurningOn || on ? error : error_);
}

void DbusAccessibilitySwitch::turnOn() {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kBus, kPath, kProperties, QStringLiteral("Set"));
    call.setArguments(
        {kStatus, QStringLiteral("IsEnabled"), QVariant::fromValue(QDBusVariant(QVariant(true)))});
    auto* pending = new QDBusPendingCallWatcher(session_.asyncCall(call, kTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending] {
        pending->deleteLater();
        const QDBusMessage reply = pending->reply();
        if (reply.type() == QDBusMessage::ErrorMessage) {
            if (meansAbsent(reply))
                return update(State::missing, kNoBus);
            return update(state_, reply.errorName() + QStringLiteral(": ") + reply.errorMessage());
        }
        read(true);
    });
}

void DbusAccessibilitySwitch::update(State state, const QString& error) {
    if (state == state_ && error == error_)
        return;
    state_ = state;
    error_ = error;
    emit changed();
}
