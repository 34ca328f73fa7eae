#pragma once

#include "platform/SystemProbing.h"

#include <QSet>

// Probes that report what the test scripts: by default the desktop is at a
// pause (the capability holds, nobody typed for a minute, nothing else).
class FakeSystemProbes final : public SystemProbing {
public:
    FakeSystemProbes() {
        next.accessibilityTrusted = true;
        next.secondsSinceKeyboardInput = 60;
    }

    SystemSnapshot snapshot(const QDateTime& now) override {
        ++snapshots;
        SystemSnapshot taken = next;
        taken.now = now;
        return taken;
    }

    bool isCallAppVisible(const QStringList& appIDs) override {
        ++callAppChecks;
        lastCallApps = appIDs;
        for (const QString& id : appIDs) {
            if (visibleCallApps.contains(id))
                return true;
        }
        return false;
    }

    std::optional<QString> frontmostAppId() override { return next.frontmostBundleID; }
    std::optional<quint64> frontWindow() override { return nextFrontWindow; }

    SystemSnapshot next; // `now` is filled in by snapshot(); its front application is frontmostAppId()'s
    std::optional<quint64> nextFrontWindow;
    QSet<QString> visibleCallApps;
    QStringList lastCallApps;
    int snapshots = 0;
    int callAppChecks = 0;
};
