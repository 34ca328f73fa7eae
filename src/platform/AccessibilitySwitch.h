#pragma once

#include <QObject>
#include <QString>

// The desktop's accessibility switch: browsers tell their tabs' pages only
// while it is on. It is a setting of the desktop's own, kept past Tessilor
// and the login, so Tessilor turns it on or off only at the user's word.
// `state` is what the desktop said last: refresh() asks again, and a change
// the desktop announces arrives by itself. All answer later, through
// changed(). Main thread only.
class AccessibilitySwitch : public QObject {
    Q_OBJECT

public:
    enum class State {
        unknown, // not asked yet
        on,      // switched on, and its bus runs
        off,
        missing, // no accessibility bus runs on the desktop
    };

    using QObject::QObject;

    virtual State state() const = 0;
    // Whether the desktop's own setting is on: with a bus, as `state` says;
    // without one, the setting as the desktop keeps it, which stays on for
    // every application until switched off here or in the desktop.
    virtual bool settingOn() const = 0;
    // Why the last turnOn() or turnOff() did not take, or, without a bus,
    // what keeps it from running and what the user can do outside Tessilor,
    // in words for the user; empty when there is nothing to say.
    virtual QString error() const = 0;
    // Without a bus: whether turnOn() may start one (its launcher is
    // installed and starting it was not tried in vain).
    virtual bool canStart() const = 0;

    virtual void refresh() = 0;
    virtual void turnOn() = 0;
    virtual void turnOff() = 0;

signals:
    void changed(); // the state, the setting or the error
};
