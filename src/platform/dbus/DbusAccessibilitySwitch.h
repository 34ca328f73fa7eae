#pragma once

#include "platform/AccessibilitySwitch.h"

#include <QDBusConnection>

class QDBusMessage;

// The switch as the accessibility bus's launcher keeps it on the session bus:
// org.a11y.Bus's org.a11y.Status, whose IsEnabled (stored by the launcher in
// the desktop's settings as toolkit-accessibility) or ScreenReaderEnabled
// being true tells toolkits to take part. Reading it never starts the
// launcher; turning it on may, as the desktop would on demand. The launcher's
// PropertiesChanged and its coming and going are followed, nothing is polled.
class DbusAccessibilitySwitch final : public AccessibilitySwitch {
    Q_OBJECT

public:
    explicit DbusAccessibilitySwitch(QDBusConnection session = QDBusConnection::sessionBus(),
                                     QObject* parent = nullptr);
    ~DbusAccessibilitySwitch() override;

    State state() const override { return state_; }
    QString error() const override { return error_; }
    void refresh() override;
    void turnOn() override;

private slots:
    void announced() { refresh(); }

private:
    // Reads the switch; `afterTurningOn` judges whether turning on took.
    void read(bool afterTurningOn);
    void readBack(const QDBusMessage& reply, bool afterTurningOn);
    void update(State state, const QString& error);

    QDBusConnection session_;
    State state_ = State::unknown;
    QString error_;
};
