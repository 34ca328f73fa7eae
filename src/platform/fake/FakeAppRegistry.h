/*
 * Answers from lists the test fills in, and keeps count of window reads and a record of
 * activations.
 */
#pragma once

#include "platform/AppRegistry.h"

#include <QList>

// Scripted applications and windows; activations are announced by hand.
class FakeAppRegistry final : public AppRegistry {
public:
    QList<RunningApp> runningApps() override { return apps; }
    std::optional<QList<ScreenWindow>> windowsOnScreen() override {
        ++windowReads;
        if (unreadable)
            return std::nullopt;
        return windows;
    }
    bool activate(qint64 pid) override {
        // Only noted: it neither changes `apps` nor emits appActivated(), which takes a call to
        // announce().
        activated << pid;
        return true;
    }

    void announce(const std::optional<QString>& appId, const std::optional<qint64>& pid) {
        emit appActivated({appId, pid});
    }
    // The pointer goes into `apps`, so adding or removing entries can leave it dangling.
    RunningApp* app(qint64 pid) {
        for (RunningApp& a : apps) {
            if (a.pid == pid)
                return &a;
        }
        return nullptr;
    }

    QList<RunningApp> apps;
    QList<ScreenWindow> windows;
    bool unreadable = false;
    int windowReads = 0;
    QList<qint64> activated;
};
