#pragma once

#include "platform/AccessibilitySwitch.h"
#include "platform/dbus/AccessibilityBusInstall.h"
#include "platform/dbus/ToolkitAccessibilitySetting.h"

#include <QDBusConnection>

#include <functional>
#include <optional>

class QDBusMessage;

// The switch as the accessibility bus's launcher keeps it on the session bus:
// org.a11y.Bus's org.a11y.Status, whose IsEnabled (stored by the launcher in
// the desktop's settings as toolkit-accessibility, so it outlasts the login)
// or ScreenReaderEnabled being true tells toolkits to take part. It counts as
// on only while the launcher also gives the address of a bus that takes a
// connection. Reading never starts the launcher; turning it on may, as the
// desktop would on demand. The launcher's PropertiesChanged and its coming
// and going are followed, nothing is polled. Where no launcher answers, the
// desktop's setting is read, followed and switched off by itself
// (ToolkitAccessibilitySetting).
class DbusAccessibilitySwitch final : public AccessibilitySwitch {
    Q_OBJECT

public:
    // `installedLauncher` finds the bus's launcher where one is installed
    // (AccessibilityBusInstall::launcher), to say what to do when no bus runs.
    explicit DbusAccessibilitySwitch(
        QDBusConnection session = QDBusConnection::sessionBus(), QObject* parent = nullptr,
        std::function<QString()> installedLauncher = &AccessibilityBusInstall::launcher);
    ~DbusAccessibilitySwitch() override;

    State state() const override { return state_; }
    bool settingOn() const override;
    QString error() const override;
    bool canStart() const override;
    void refresh() override;
    void turnOn() override { turn(true); }
    void turnOff() override { turn(false); }

private slots:
    void announced() { refresh(); }

private:
    // What one look found, and for a look after a turn, which way it went.
    struct Look {
        int number = 0;
        std::optional<bool> turned;
    };

    void turn(bool on);
    void read(std::optional<bool> turned);
    void statusRead(const QDBusMessage& reply, const Look& look);
    void addressRead(const QDBusMessage& reply, bool screenReader, const Look& look);
    void reached(bool ok, const Look& look);
    // The answer of `look`, unless a later look was started meanwhile.
    void settle(const Look& look, State state, const QString& why);
    // Tells what changed of the state, the error, the setting or whether a
    // bus can be started, if anything.
    void publish(State state, const QString& error);
    void settingWritten();
    // Finds the launcher installed now.
    void lookForLauncher();

    QDBusConnection session_;
    std::function<QString()> installedLauncher_;
    ToolkitAccessibilitySetting setting_;
    State state_ = State::unknown;
    QString error_;
    // As last told: the error shown, the setting, and whether a bus can start.
    QString publishedError_;
    bool publishedSetting_ = false;
    bool publishedStart_ = false;
    // What the launcher said of the setting, and whether no launcher answered.
    bool launcherSetting_ = false;
    bool launcherAbsent_ = false;
    // With no launcher answering: the one installed, and whether starting it failed.
    QString installed_;
    bool startFailed_ = false;
    int looks_ = 0;
    int connections_ = 0;
};
