/*
 * Builds a whole AppServices on fakes, so that a test can drive the clock and the platform and
 * look at what the services did. The fakes are public members, built before the container that is
 * handed them, and the container is destroyed before them.
 */
#pragma once

#include "services/AppServices.h"
#include "db/TempStore.h"
#include "lock/FakeOverlay.h"
#include "platform/fake/FakePlatform.h"
#include "quiz/BackupWriting.h"
#include "session/FakeSessionPresenter.h"
#include "store/MigrationPlan.h"

#include <QTimeZone>

#include <memory>

// A service container over a store of its own with every desktop facility
// faked, on Monday 10 March 2025, 9:00 in Berlin; for the windows' tests.
struct ServicesFixture {
    class NoBackups final : public BackupWriting {
    public:
        // Writes nothing and hands back a fixed path.
        QString write(const QDateTime&) override { return QStringLiteral("/dev/null"); }
    };

    // The lambdas capture this, so the fixture must stay at its address while services lives. The
    // calendar is read at each call, so a test that replaces it is heard.
    ServicesFixture()
        : services(std::make_unique<AppServices>(
              store.open(),
              AppServices::Desktop{
                  platform.clock, [this] { return calendar; }, platform.systemSignals,
                  platform.permission, platform.probes, platform.keyboard, platform.presentation,
                  platform.identity, platform.notifications, platform.loginItem, platform.frontTab,
                  overlay, presenter,
                  [](ModelContext&, EventLog&) { return std::make_unique<NoBackups>(); },
                  [] { return false; }, &platform.applications, &platform.accessibilitySwitch})) {
        services->setOpenMainWindow([this] { ++mainWindowOpened; });
    }

    QDateTime at(int hour, int minute) const {
        return calendar.instant(QDate(2025, 3, 10), QTime(hour, minute));
    }

    // The order of these members matters: platform takes its starting time from calendar, and
    // services, last, uses all the fakes.
    Calendar calendar{QTimeZone("Europe/Berlin")};
    FakePlatform platform{calendar.instant(QDate(2025, 3, 10), QTime(9, 0))};
    TempStore store{TessilorSchemaV4::models()};
    FakeOverlay overlay;
    FakeSessionPresenter presenter;
    int mainWindowOpened = 0;
    std::unique_ptr<AppServices> services;
};
