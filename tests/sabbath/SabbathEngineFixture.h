#pragma once

#include "db/StoreError.h"
#include "db/TempStore.h"
#include "lock/FakeOverlay.h"
#include "lock/LockController.h"
#include "lock/PresentationOptions.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/Event.h"
#include "platform/fake/FakePlatform.h"
#include "sabbath/SabbathEngine.h"
#include "store/EventLog.h"
#include "store/MigrationPlan.h"
#include "store/StoreContainer.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <memory>

// An instant given as a wall time in Berlin, and one given in UTC.
inline QDateTime berlin(int year, int month, int day, int hour = 12, int minute = 0,
                        int second = 0) {
    return Calendar(QTimeZone("Europe/Berlin"))
        .instant(QDate(year, month, day), QTime(hour, minute, second));
}
inline QDateTime utc(int year, int month, int day, int hour, int minute = 0, int second = 0) {
    return {QDate(year, month, day), QTime(hour, minute, second), Qt::UTC};
}

// The rest-day engine on a real store, with the lock controller and every
// desktop facility faked, wired as the shell wires them, in Berlin. Each
// launch is one run of the application on the same store file, so a
// relaunch is a restart.
class SabbathEngineTest : public ::testing::Test {
protected:
    struct Run {
        Run(const TempStore& store, const QDateTime& at, SabbathEngineTest& test)
            : platform(at), context(store.open()), events(*context),
              presentation(platform.presentation),
              lock(LockController::Collaborators{
                  *context, events, platform.clock, [&test] { return test.calendar; },
                  platform.probes, platform.identity, platform.systemSignals, overlay, presentation,
                  platform.keyboard, [] { return nullptr; }}),
              engine(SabbathEngine::Collaborators{*context, events, lock, platform.clock,
                                                  [&test] { return test.calendar; },
                                                  [&test] { return test.debugSunday; }}) {
            lock.setOnSessionLockCleared(
                nullptr, [this](LockKind kind, ClearReason reason) { engine.lockCleared(kind, reason); });
            lock.setInterruptsSuppressed(nullptr, [this] { return engine.suppressesInterrupts(); });
        }

        FakePlatform platform;
        std::unique_ptr<ModelContext> context;
        EventLog events;
        FakeOverlay overlay;
        PresentationOptions presentation;
        LockController lock;
        SabbathEngine engine;
    };

    // A plain Sunday and the Monday after it.
    static inline const QDateTime sunday = berlin(2025, 3, 9, 10);
    static inline const QDateTime monday = berlin(2025, 3, 10, 10);

    // Starts a run at `at` with Sabbath mode as given; the engine ticks once.
    void launch(const QDateTime& at, bool sabbathMode = true, bool startEngine = true) {
        app.reset();
        app = std::make_unique<Run>(store, at, *this);
        settings()->setSabbathMode(sabbathMode);
        app->context->save();
        if (startEngine)
            engine().start();
    }
    // What another run left in the store.
    void seedState(std::optional<QDateTime> graceEnds, std::optional<qint64> graceMinutes,
                   std::optional<QDateTime> exceptionDay) {
        const std::unique_ptr<ModelContext> other = store.open();
        AppState* state = TessilorStore::appState(*other);
        state->setSabbathGraceEnds(graceEnds);
        state->setSabbathGraceMinutes(graceMinutes);
        state->setSabbathExceptionDay(exceptionDay);
        other->save();
    }
    // The state record as the file holds it, read by a context of its own.
    struct Stored {
        std::optional<QDateTime> graceEnds;
        std::optional<qint64> graceMinutes;
        std::optional<QDateTime> exceptionDay;
    };
    Stored stored() const {
        const std::unique_ptr<ModelContext> other = store.open();
        const AppState* state = TessilorStore::appState(*other);
        return {state->sabbathGraceEnds(), state->sabbathGraceMinutes(),
                state->sabbathExceptionDay()};
    }

    SabbathEngine& engine() { return app->engine; }
    LockController& lock() { return app->lock; }
    FakeClock& clock() { return app->platform.clock; }
    AppSettings* settings() { return TessilorStore::settings(*app->context); }
    QList<Event*> logged(EventKind kind) { return app->events.events(kind); }
    void advance(Clock::Duration by) { clock().advance(by); }
    void advanceTo(const QDateTime& at) { clock().advanceTo(at); }
    void setSabbathMode(bool on) {
        settings()->setSabbathMode(on);
        app->context->save();
    }
    bool lordsDayScreenUp() { return lock().phase().isEngaged(LockKind::sabbathNag); }

    Calendar calendar{QTimeZone("Europe/Berlin")};
    bool debugSunday = false;
    TempStore store{TessilorSchemaV4::models()};
    std::unique_ptr<Run> app;
};
