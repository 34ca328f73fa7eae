#pragma once

#include "core/Calendar.h"
#include "db/FetchRequest.h"
#include "db/TempStore.h"
#include "lock/FakeOverlay.h"
#include "lock/LockController.h"
#include "lock/PresentationOptions.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/BlockRecord.h"
#include "model/Event.h"
#include "model/OccurrenceRecord.h"
#include "platform/fake/FakePlatform.h"
#include "schedule/ScheduleDraft.h"
#include "schedule/ScheduleStore.h"
#include "session/BrowserURLReading.h"
#include "session/FakeSessionPresenter.h"
#include "session/SessionEngine.h"
#include "store/EventLog.h"
#include "store/MigrationPlan.h"
#include "store/StoreContainer.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <memory>
#include <optional>

// Browser tabs as the test sets them; a tab never set is still being read.
class ScriptedBrowser final : public BrowserURLReading {
public:
    BrowserTabReading reading(const QString& bundleID, quint64 window) override {
        asked.append(bundleID);
        askedWindows.append(window);
        const auto inWindow = windowTabs.constFind({bundleID, window});
        if (inWindow != windowTabs.cend())
            return *inWindow;
        return tabs.value(bundleID, BrowserTabReading::pending());
    }
    // As the watcher announces a reading that changed.
    void announce() { changed(); }

    QHash<QString, BrowserTabReading> tabs;                       // in any window
    QHash<QPair<QString, quint64>, BrowserTabReading> windowTabs; // in one window
    QList<QString> asked;
    QList<quint64> askedWindows;
};

// The session engine on a real store, with the lock controller and every
// desktop facility faked, wired as the shell wires them, in Berlin. The
// keyboard counts as idle, so a nag lock engages as soon as it is armed,
// unless a test makes the user type.
class SessionEngineTest : public ::testing::Test {
protected:
    struct Run {
        Run(const TempStore& store, const QDateTime& at, const Calendar& calendar)
            : platform(at), context(store.open()), events(*context),
              presentation(platform.presentation),
              lock(LockController::Collaborators{
                  *context, events, platform.clock, [calendar] { return calendar; },
                  platform.probes, platform.identity, platform.systemSignals, overlay, presentation,
                  platform.keyboard, [] { return nullptr; }}),
              engine(std::make_unique<SessionEngine>(SessionEngine::Collaborators{
                  *context, events, lock, presenter, browser, platform.probes,
                  platform.identity, platform.systemSignals, platform.clock,
                  [calendar] { return calendar; }})) {}

        FakePlatform platform;
        std::unique_ptr<ModelContext> context;
        EventLog events;
        FakeOverlay overlay;
        PresentationOptions presentation;
        LockController lock;
        FakeSessionPresenter presenter;
        ScriptedBrowser browser;
        std::unique_ptr<SessionEngine> engine;
    };

    // A wall time in Berlin.
    QDateTime at(int year, int month, int day, int hour, int minute = 0) const {
        return calendar.instant(QDate(year, month, day), QTime(hour, minute));
    }
    static SessionBlock work(qint64 minutes, QList<QString> apps = {}, QList<QString> sites = {},
                             qint64 index = 0) {
        return SessionBlock{index,         QStringLiteral("Work"), QStringLiteral("Maths"),
                            BlockKind::work, minutes,             std::nullopt,
                            std::move(apps), std::move(sites)};
    }
    static SessionBlock rest(qint64 minutes, qint64 index = 0) {
        return SessionBlock{index, QStringLiteral("Rest"), QStringLiteral("Rest"), BlockKind::rest,
                            minutes, std::nullopt, {}, {}};
    }
    // Blocks numbered 0, 1, 2… in running order.
    static QList<SessionBlock> numbered(QList<SessionBlock> blocks) {
        for (qsizetype i = 0; i < blocks.size(); ++i)
            blocks[i].index = i;
        return blocks;
    }

    // Adds a one-off session (or a daily one) of one work block to the stored schedule.
    void schedule(const QString& id, const QDateTime& start, qint64 minutes = 60,
                  bool daily = false) {
        scheduleBlocks(id, start, {work(minutes)}, daily);
    }
    // Adds a one-off session (or a daily one) of these blocks to the stored schedule.
    void scheduleBlocks(const QString& id, const QDateTime& start, const QList<SessionBlock>& blocks,
                        bool daily = false) {
        const std::unique_ptr<ModelContext> other = store.open();
        ScheduleDraft draft = ScheduleStore::load(*other, calendar);
        draft.templates.insert(id, DraftTemplate{id, id + QStringLiteral(" study"), blocks});
        std::optional<RecurrenceRule> rule;
        if (daily)
            rule = RecurrenceRule{RecurrenceFrequency::daily, {}, start, std::nullopt};
        draft.sessions.insert(id, DraftSession{id, id, start, rule});
        ScheduleStore::save(draft, *other);
    }

    // Starts the application at `at` without starting the engine.
    void launch(const QDateTime& launchAt) {
        app.reset();
        app = std::make_unique<Run>(store, launchAt, calendar);
    }
    void typing() { app->platform.probes.next.secondsSinceKeyboardInput = 0; }
    void idle() { app->platform.probes.next.secondsSinceKeyboardInput = 60; }

    SessionEngine& engine() { return *app->engine; }
    LockController& lock() { return app->lock; }
    FakeClock& clock() { return app->platform.clock; }
    QDateTime now() { return clock().now(); }
    void advance(qint64 seconds) { clock().advance(std::chrono::seconds(seconds)); }

    QList<OccurrenceRecord*> records() { return app->context->fetch<OccurrenceRecord>(); }
    OccurrenceRecord* recordOf(const QString& key) {
        return app->context->fetchFirst<OccurrenceRecord>(
            FetchRequest().where(QStringLiteral("id"), key));
    }
    QList<Event*> logged(EventKind kind) { return app->events.events(kind); }
    QList<BlockRecord*> blockRecords() { return app->context->fetch<BlockRecord>(); }
    AppSettings* settings() { return TessilorStore::settings(*app->context); }
    AppState* state() { return TessilorStore::appState(*app->context); }
    FakeSessionPresenter& presenter() { return app->presenter; }
    SessionRun::Phase::Kind runPhase() { return engine().current()->run.phase.kind; }

    Calendar calendar{QTimeZone("Europe/Berlin")};
    TempStore store{TessilorSchemaV4::models()};
    std::unique_ptr<Run> app;
};
