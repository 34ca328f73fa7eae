#pragma once

#include <QString>

// The capability to lock: grab the keyboard, cover every screen above the
// panels and hide other windows. On Linux it holds in an X11 session; under
// Wayland, or with no display, it does not, and `missingReason` says why.
// Never cached: callers ask again when they show it.
class AccessibilityPermission {
public:
    AccessibilityPermission() = default;
    AccessibilityPermission(const AccessibilityPermission&) = delete;
    AccessibilityPermission& operator=(const AccessibilityPermission&) = delete;
    virtual ~AccessibilityPermission() = default;

    virtual bool isTrusted() const = 0;
    // Asks for the capability where the system can grant it; returns whether
    // it holds now. Does not wait for the user.
    virtual bool requestTrust() = 0;
    // Opens whatever lets the user grant it; nothing when there is no such place.
    virtual void openSettings() = 0;
    // Why the capability is missing, for the permissions window; empty when it holds.
    virtual QString missingReason() const = 0;
};
