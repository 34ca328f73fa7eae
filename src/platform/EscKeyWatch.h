#pragma once

#include <QObject>

// The Esc key seen wherever the keyboard focus is (a running session's Esc
// hold counts while another application is in front). Presses and releases
// only, never any other key. On X11: XInput 2 raw key events on the root.
class EscKeyWatch : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts reporting; false when the desktop cannot say (the hold then
    // counts only while Tessilor's own windows have the keyboard).
    virtual bool start() = 0;
    virtual void stop() = 0;

signals:
    // `stamp`: the X server's time of the key event, in milliseconds.
    void escPressed(quint64 stamp, bool autoRepeat);
    void escReleased(quint64 stamp);
};
