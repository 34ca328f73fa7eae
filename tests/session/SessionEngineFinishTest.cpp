/*
 * Checks how a session leaves the engine: by expiring, by an early end, by completing, or by being
 * passed to finish() directly. The tests store a schedule, launch an application on it, start the
 * engine and move a fake clock. They then compare the occurrence record, the block records, the
 * event log and the ladder rung, which must tell the same story. Settings and state belong to the
 * launched application, so they are set after launch.
 */
#include "session/SessionEngineFixture.h"

#include "db/StoreError.h"
#include "session/SessionText.h"

namespace {

using Kind = SessionRun::Phase::Kind;

} // namespace

class SessionFinishTest : public SessionEngineTest {
protected:
    // Session a at 10:00 (must start by 12:00, when b's start is an hour
    // away) with a work block, a rest and a second work block.
    void plan() {
        scheduleBlocks(QStringLiteral("a"), start, blocks);
        schedule(QStringLiteral("b"), at(2025, 3, 10, 13));
    }
    // Leaves a running in its first work block. The keyboard counts as idle, so the nag engages
    // inside start() and startSession() answers it at 10:00 sharp.
    void runA() {
        plan();
        launch(start);
        engine().start();
        engine().startSession();
    }

    const QDateTime start = at(2025, 3, 10, 10);
    const QString key = SessionOccurrence::id(QStringLiteral("a"), start);
    const QList<SessionBlock> blocks = numbered({work(25), rest(5), work(20)});
};

TEST_F(SessionFinishTest, AnOccurrenceNeverNaggedExpiresWithoutTouchingTheSession) {
    plan();
    launch(at(2025, 3, 10, 12, 30)); // a's window closed while Tessilor was away
    // Set between launch and start, because start() itself makes the rescan that expires a and
    // applies the penalty.
    settings()->setPenaltyMode(true);
    state()->setTierIndex(4);
    const QDateTime interrupt = at(2025, 3, 10, 12, 40);
    state()->setNextInterruptAt(interrupt);

    engine().start();

    EXPECT_EQ(recordOf(key)->status(), SessionStatus::expired);
    EXPECT_EQ(recordOf(key)->blockIndex(), 0);
    const QList<BlockRecord*> written = blockRecords();
    ASSERT_EQ(written.size(), 3);
    for (const BlockRecord* r : written) {
        EXPECT_EQ(r->outcomeRaw(), QStringLiteral("expired"));
        EXPECT_EQ(r->actualMinutes(), 0);
    }
    EXPECT_EQ(logged(EventKind::sessionExpired).size(), 1);
    EXPECT_EQ(state()->tierIndex(), 0);                           // the penalty
    EXPECT_EQ(state()->nextInterruptAt(), std::optional(interrupt)); // not the current session
    EXPECT_TRUE(presenter().calls.isEmpty());
    EXPECT_TRUE(lock().phase().isIdle());
}

// The stored 9 comes back as 6: an expiry clamps an index that is too high even when it takes
// nothing off for the penalty.
TEST_F(SessionFinishTest, WithoutPenaltyAnExpiryOnlyKeepsTheRungOnTheLadder) {
    plan();
    launch(at(2025, 3, 10, 12, 30));
    state()->setTierIndex(9);
    engine().start();
    EXPECT_EQ(state()->tierIndex(), 6);
}

TEST_F(SessionFinishTest, AnEarlyEndInPenaltyModeDropsOneRungAfterSettingTheNextInterrupt) {
    struct Case {
        qint64 stored;
        qint64 after;
        qint64 rungMinutes; // of the rung before the drop
    };
    // For a stored 4 the next interrupt is 45 minutes after the end, at 10:55, and the rung
    // becomes 3. Dropping first would use the interval of rung 3 instead. A stored 0 stays at 0,
    // and -3 is treated as 0 for both the interval and the result.
    const QList<Case> cases{{4, 3, 45}, {1, 0, 15}, {0, 0, 10}, {-3, 0, 10}};
    int day = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The day and id change with the case because the store is shared: the same occurrence
        // would already be overridden and could not run again.
        const QDateTime s = at(2025, 3, day++, 10);
        scheduleBlocks(QStringLiteral("e%1").arg(day), s, blocks);
        launch(s);
        settings()->setPenaltyMode(true);
        state()->setTierIndex(c.stored);
        engine().start();
        engine().startSession();
        clock().setNow(s.addSecs(600));

        engine().endEarly(QStringLiteral("done for today"));

        EXPECT_FALSE(engine().current());
        EXPECT_EQ(state()->tierIndex(), c.after);
        EXPECT_EQ(state()->nextInterruptAt(), std::optional(s.addSecs(600 + c.rungMinutes * 60)));
    }
}

// The pause at 10:10 stops the count, so ending at 10:20 gives the first block 10 minutes and not
// 20. The two later blocks get records as well, and the override event carries the session key.
TEST_F(SessionFinishTest, AnEarlyEndOfAPausedRunCountsUpToThePause) {
    runA();
    settings()->setPenaltyMode(false);
    state()->setTierIndex(3);
    clock().setNow(at(2025, 3, 10, 10, 10));
    engine().pause(30, QStringLiteral("tea"));
    clock().setNow(at(2025, 3, 10, 10, 20));

    engine().endEarly(QStringLiteral("ill"));

    EXPECT_FALSE(engine().current());
    EXPECT_FALSE(engine().isTicking());
    EXPECT_EQ(presenter().calls.last(), QStringLiteral("dismiss"));
    OccurrenceRecord* record = recordOf(key);
    EXPECT_EQ(record->status(), SessionStatus::overridden);
    EXPECT_EQ(record->blockIndex(), 0);
    const QList<BlockRecord*> written = blockRecords();
    ASSERT_EQ(written.size(), 3);
    EXPECT_EQ(written.at(0)->actualMinutes(), 10);
    EXPECT_EQ(written.at(1)->actualMinutes(), 0);
    EXPECT_EQ(written.at(2)->outcomeRaw(), QStringLiteral("overridden"));
    const QList<Event*> overrides = logged(EventKind::override);
    ASSERT_EQ(overrides.size(), 1);
    EXPECT_EQ(overrides.first()->reason(), std::optional(QStringLiteral("ill")));
    EXPECT_EQ(overrides.first()->payload(), EventPayload::session(key).encoded());
    EXPECT_EQ(state()->tierIndex(), 3);
    EXPECT_TRUE(logged(EventKind::sessionCompleted).isEmpty());
}

// While the nag is up no work has begun, so the early end goes through the lock as a skipped nag.
// The record returns to pending with a skip time, no block records are written, and the rung stays
// at 3 although penalty mode is on.
TEST_F(SessionFinishTest, AnEarlyEndWhileTheNagIsUpSkipsTheNag) {
    plan();
    launch(start.addSecs(60));
    settings()->setPenaltyMode(true);
    state()->setTierIndex(3);
    engine().start();
    ASSERT_EQ(runPhase(), Kind::nagging);

    engine().endEarly(QStringLiteral("not today"));

    EXPECT_FALSE(engine().current());
    EXPECT_FALSE(engine().isTicking());
    EXPECT_TRUE(lock().phase().isIdle());
    EXPECT_EQ(recordOf(key)->status(), SessionStatus::pending);
    EXPECT_TRUE(recordOf(key)->nagSkippedAt());
    EXPECT_TRUE(blockRecords().isEmpty());
    EXPECT_EQ(state()->tierIndex(), 3);
    const QList<Event*> overrides = logged(EventKind::override);
    ASSERT_EQ(overrides.size(), 1); // the lock's, with the reason and no payload
    EXPECT_EQ(overrides.first()->reason(), std::optional(QStringLiteral("not today")));
    EXPECT_EQ(overrides.first()->payload(), EventPayload::none().encoded());

}

TEST_F(SessionFinishTest, ASessionNotYetStartedDoesNotEndEarly) {
    plan();
    launch(start.addSecs(60));
    typing(); // the nag waits armed: the run is pending
    engine().start();
    ASSERT_EQ(runPhase(), Kind::pending);

    engine().endEarly(QStringLiteral("x"));

    ASSERT_TRUE(engine().current());
    EXPECT_EQ(runPhase(), Kind::pending);
    EXPECT_TRUE(logged(EventKind::override).isEmpty());
    // The record says nagging as soon as the nag is armed, while the run itself stays pending
    // until the lock engages.
    EXPECT_EQ(recordOf(key)->status(), SessionStatus::nagging);
}

TEST_F(SessionFinishTest, TheEndEarlyRowsListTheWorkGivenUp) {
    runA();
    const QString first = SessionText::blockTitle(blocks.at(0));
    const QString last = SessionText::blockTitle(blocks.at(2));
    struct Case {
        qint64 secondsLeft;
        qint64 minutes;
    };
    // Part minutes round up: 30 seconds left count as 1 minute and 61 as 2. At 0 the block is
    // still listed, because setting the clock alone does not move the run to the next block.
    for (const Case& c : QList<Case>{{30, 1}, {0, 0}, {61, 2}}) {
        SCOPED_TRACE(c.secondsLeft);
        clock().setNow(start.addSecs(25 * 60 - c.secondsLeft));
        EXPECT_EQ(engine().overrideRows(),
                  (SessionEngine::OverrideRows{
                      {first + QStringLiteral(" (%1 min left)").arg(c.minutes), c.minutes},
                      {last, 20}}));
    }
    clock().setNow(start.addSecs(26 * 60));
    advance(1); // into the rest
    EXPECT_EQ(engine().overrideRows(), (SessionEngine::OverrideRows{{last, 20}}));
}

TEST_F(SessionFinishTest, ASecondFinishOfOneOccurrenceWritesNothing) {
    runA();
    // A copy, since finish() clears the current session and the second call needs the same values.
    const SessionEngine::Current running = *engine().current();
    SessionRun ended = running.run;
    const QList<BlockAccount> accounts = ended.override(now());
    engine().finish(running.occurrence, running.window, ended, accounts,
                    SessionStatus::overridden, now());
    ASSERT_FALSE(engine().current());
    const qsizetype recordsAfterFirst = blockRecords().size();

    engine().finish(running.occurrence, running.window, ended, accounts, SessionStatus::completed,
                    now());

    EXPECT_EQ(blockRecords().size(), recordsAfterFirst);
    EXPECT_EQ(recordOf(key)->status(), SessionStatus::overridden);
    EXPECT_TRUE(logged(EventKind::sessionCompleted).isEmpty());
}

TEST_F(SessionFinishTest, AFailedSaveLeavesNothingBehindThatBlocksLaterSaves) {
    runA();
    app->context->failNextSave(
        StoreError::store(StoreError::injectedFailure, QStringLiteral("disk full")));
    clock().setNow(at(2025, 3, 10, 10, 25));
    advance(1); // the block change cannot be saved

    EXPECT_EQ(engine().current()->run.blockIndex, 1); // the run goes on in memory
    // The failed change must be dropped from the context, or the next save would carry it along.
    EXPECT_FALSE(app->context->hasChanges());

    // By now 25 + 5 + 20 minutes are over, so one step takes the run through the rest and the
    // second work block to completion.
    clock().setNow(at(2025, 3, 10, 10, 50));
    advance(1); // the finish saves
    EXPECT_FALSE(engine().current());
    EXPECT_EQ(recordOf(key)->status(), SessionStatus::completed);
    EXPECT_FALSE(app->context->hasChanges());
    // A new launch opens its own context, which shows that the status reached the store.
    launch(at(2025, 3, 10, 11));
    EXPECT_EQ(recordOf(key)->status(), SessionStatus::completed);
}
