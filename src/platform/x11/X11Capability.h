#pragma once

#include "platform/AccessibilityPermission.h"

#include <QString>

class X11Connection;

// The capability to lock on Linux: Qt draws on X11 and Tessilor's own X
// connection is up. Nothing can grant it from inside the session, so asking
// only reports, and there are no settings to open. Read afresh on every call.
class X11Capability final : public AccessibilityPermission {
public:
    // What decides the answer, as read from the running process.
    struct Session {
        QString qtPlatform;          // QGuiApplication::platformName()
        bool waylandSession = false; // WAYLAND_DISPLAY set, or XDG_SESSION_TYPE=wayland
        bool x11Connected = false;   // our own connection is open and healthy
    };

    // `connection` may be null when none could be opened.
    explicit X11Capability(X11Connection* connection);

    bool isTrusted() const override;
    bool requestTrust() override;
    void openSettings() override;
    QString missingReason() const override;

    // Empty when the session allows locking.
    static QString missingReasonFor(const Session& session);
    Session currentSession() const;

private:
    X11Connection* connection_;
};
