/*
 * Stands in for the accessibility permission with plain fields: `trusted` decides every answer,
 * and requests and openings of the settings are only counted, so asking never grants anything.
 */
#pragma once

#include "platform/AccessibilityPermission.h"

// A capability the test grants or withdraws by hand.
class FakeAccessibilityPermission final : public AccessibilityPermission {
public:
    bool isTrusted() const override { return trusted; }
    bool requestTrust() override {
        ++trustRequests;
        return trusted;
    }
    void openSettings() override { ++settingsOpened; }
    QString missingReason() const override { return trusted ? QString() : reason; }

    bool trusted = true;
    QString reason = QStringLiteral("Locking needs an X11 session.");
    int trustRequests = 0;
    int settingsOpened = 0;
};
