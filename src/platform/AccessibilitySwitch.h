#pragma once

#include <QObject>
#include <QString>

// The desktop's accessibility switch: browsers tell their tabs' pages only
// while it is on. Tessilor turns it on only at the user's word, and never off.
// `state` is what the desktop said last: refresh() asks again, and a change
// the desktop announces arrives by itself. Both answer later, through
// changed(). Main thread only.
class AccessibilitySwitch : public QObject {
    Q_OBJECT

public:
    enum class State {
        unknown, // not asked yet
        on,
        off,
        missing, // the desktop has no accessibility bus
    };

    using QObject::QObject;

    virtual State state() const = 0;
    // Why the last turnOn() did not turn it on, in words for the user; empty
    // when it did, or before it was asked.
    virtual QString error() const = 0;

    virtual void refresh() = 0;
    virtual void turnOn() = 0;

signals:
    void changed(); // the state or the error
};
