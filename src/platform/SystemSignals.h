#pragma once

#include <QObject>

// Moments the desktop announces. The platform's backend emits them (on Linux
// from logind, the screensaver and the X server); tests emit them by hand.
class SystemSignals : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void machineWoke();         // resumed from sleep
    void screensWoke();         // the screensaver ended
    void sessionBecameActive(); // the user's session is in front again
    void screenUnlocked();
    void applicationActivated(); // another application came to the front
};
