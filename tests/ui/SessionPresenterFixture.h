/*
 * Puts a real SessionPresenter on a FakePlatform, so a test sets up applications and windows on
 * the fake, calls the presenter, and reads the effects back from the same fake.
 */
#pragma once

#include "platform/fake/FakePlatform.h"
#include "ui/session/SessionPresenter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimeZone>

#include <memory>

// The real presenter on the fake desktop: applications, windows, hiding,
// presentation and Esc are all scripted.
class SessionPresenterTest : public ::testing::Test {
protected:
    SessionPresenterTest() {
        presenter = std::make_unique<SessionPresenter>(SessionPresenter::Collaborators{
            platform.clock, platform.coverWindows, platform.appRegistry, platform.appWindows,
            platform.presentation, platform.lockdownShortcuts, platform.escKeys,
            platform.applications, platform.identity,
            [] { return Calendar(QTimeZone("Europe/Berlin")); }});
        presenter->onTapFailed = [this] { ++tapFailures; };
    }

    // A running application with one window.
    void runApp(qint64 pid, const QString& appId, bool regular = true, bool hidden = false) {
        // The hidden flag reaches only the registry entry; appWindows is not told of it.
        platform.appRegistry.apps.append({pid, appId, regular, hidden});
        // The window id is ten times the pid: pid 12 owns window 120.
        platform.appWindows.addWindow(pid, AppWindows::WindowId(pid * 10));
    }
    static Lockdown allowing(QList<QString> apps, QList<QString> passThrough = {}) {
        return {std::move(apps), std::move(passThrough)};
    }
    void advanceMs(int ms) { platform.clock.advance(std::chrono::milliseconds(ms)); }

    // Declared before the presenter and so destroyed after it, since the presenter still uses
    // these fakes while it is torn down.
    FakePlatform platform{QDateTime(QDate(2025, 3, 10), QTime(9, 0), Qt::UTC)};
    std::unique_ptr<SessionPresenter> presenter;
    int tapFailures = 0;
};
