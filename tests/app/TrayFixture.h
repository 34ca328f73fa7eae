/*
 * Sets up the app's services on fakes and a temporary store, so a test can arrange decks, sessions
 * and interrupt times at a known moment. The constructor hands each fake to the container and
 * turns the two dialogs into counters. The helpers write through the container's own model context
 * and save; those that change the schedule or the next interrupt then tell the container to read
 * again, as it would not learn of the write otherwise.
 */
#pragma once

#include "services/AppServices.h"

#include "db/TempStore.h"
#include "lock/LockController.h"
#include "lock/FakeOverlay.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/Unit.h"
#include "platform/fake/FakePlatform.h"
#include "quiz/BackupWriting.h"
#include "schedule/ScheduleStore.h"
#include "session/FakeSessionPresenter.h"
#include "session/SessionEngine.h"
#include "store/MigrationPlan.h"
#include "store/StoreContainer.h"

#include <QTimeZone>
#include <gtest/gtest.h>

#include <memory>

// The service container over a store of its own with every desktop facility
// faked, on Monday 10 March 2025 at 9:00 in Berlin, for the tray's tests.
class TrayFixture : public ::testing::Test {
protected:
    // Answers with a path but writes nothing, so a backup asked for during a test leaves no file.
    class NoBackups final : public BackupWriting {
    public:
        QString write(const QDateTime&) override { return QStringLiteral("/dev/null"); }
    };

    TrayFixture() {
        // The members below are built before this body runs, so they can be passed on here. The
        // calendar goes in as a function that is asked each time, so a test that assigns another
        // calendar is heard without rebuilding the services.
        services = std::make_unique<AppServices>(
            store.open(),
            AppServices::Desktop{platform.clock, [this] { return calendar; }, platform.systemSignals,
                                 platform.permission, platform.probes, platform.keyboard,
                                 platform.presentation, platform.identity, platform.notifications,
                                 platform.loginItem, platform.frontTab, overlay, presenter,
                                 [](ModelContext&, EventLog&) { return std::make_unique<NoBackups>(); }});
        services->setShowPauseDialog([this] { ++pauseDialogs; });
        services->setShowOverrideDialog([this] { ++overrideDialogs; });
    }

    ModelContext& context() { return services->context(); }
    // Same date as the clock's start, so at(9) is the very moment at which a test begins.
    QDateTime at(int hour, int minute = 0) const {
        return calendar.instant(QDate(2025, 3, 10), QTime(hour, minute));
    }

    // A deck whose one card can be asked.
    void addAskableDeck() {
        const QDateTime now = platform.clock.now();
        auto* deck = new Deck(QStringLiteral("spanish"), QStringLiteral("Spanish"),
                              QStringLiteral("course"), QStringLiteral("Week"), std::nullopt, 1, 1,
                              true, AnswerMode::typed, now);
        context().insert(deck);
        deck->addUnit(new Unit(1, QStringLiteral("Week 1"), UnitStatus::future));
        deck->setCurrentUnit(1, now);
        // The card is in unit 1, the deck's current unit, and has an answer.
        auto* card = new Card(deck->id(), QStringLiteral("c1"), 1, QStringLiteral("Prompt"),
                              {QStringLiteral("answer")}, std::nullopt, std::nullopt, {});
        // The card gets no insert of its own; this link to the inserted deck ties it to the
        // context.
        card->setDeck(deck);
        // Dates the last backup at the present moment of the fake clock, so its age is zero.
        TessilorStore::appState(context())->setLastBackupAt(now);
        context().save();
    }

    // "Study": a 10-minute work block, then a 14-minute rest, starting at `start`.
    void scheduleStudy(const QDateTime& start) {
        // Starts from what is stored, so the new template and session are added to the schedule
        // already there. With a start of 9:00, work runs to 9:10 and the rest to 9:24.
        ScheduleDraft draft = ScheduleStore::load(context(), calendar);
        const auto block = [](BlockKind kind, qint64 minutes, qint64 index) {
            return SessionBlock{index, QStringLiteral("B"), QStringLiteral("Maths"), kind, minutes,
                                std::nullopt, {}, {}};
        };
        draft.templates.insert(QStringLiteral("t"),
                               DraftTemplate{QStringLiteral("t"), QStringLiteral("Study"),
                                             {block(BlockKind::work, 10, 0),
                                              block(BlockKind::rest, 14, 1)}});
        // The session finds its template by the key "t", so the two must agree.
        draft.sessions.insert(QStringLiteral("s"), DraftSession{QStringLiteral("s"),
                                                                QStringLiteral("t"), start,
                                                                std::nullopt});
        ScheduleStore::save(draft, context());
        // Comes after the save, because the refresh is given no draft and depends on what the
        // store holds.
        services->sessions().refresh();
    }

    // An empty optional clears the time. The reload has to follow the save, since the value is set
    // behind the container's back.
    void setNextInterrupt(const std::optional<QDateTime>& next) {
        TessilorStore::appState(context())->setNextInterruptAt(next);
        context().save();
        services->reloadState();
    }

    // Declared before the platform, whose starting time is worked out with it.
    Calendar calendar{QTimeZone("Europe/Berlin")};
    FakePlatform platform{calendar.instant(QDate(2025, 3, 10), QTime(9, 0))};
    TempStore store{TessilorSchemaV4::models()};
    FakeOverlay overlay;
    FakeSessionPresenter presenter;
    int pauseDialogs = 0;
    int overrideDialogs = 0;
    // Declared last and so destroyed first, while the store, the fakes and the calendar it was
    // given are still alive.
    std::unique_ptr<AppServices> services;
};
