/*
 * Checks how the engine finds the session that is due and nags for it. A rescan, made at start and
 * then every thirty seconds, names the next occurrence, expires closed ones and arms a nag lock
 * for the due one, writing its record at the same time. The run stays pending until the lock
 * reports that it has engaged, which happens at once unless the test makes the user type. From
 * there a reset, a skip or the end of the start window changes both run and record. Schedules and
 * older records are stored before launch, so that the first rescan sees them.
 */
#include "session/SessionEngineFixture.h"

#include "model/AppState.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/Unit.h"
#include "store/StoreContainer.h"

#include <QSignalSpy>

namespace {

using Kind = SessionRun::Phase::Kind;

QString keyOf(const QString& session, const QDateTime& start) {
    return SessionOccurrence::id(session, start);
}

} // namespace

TEST_F(SessionEngineTest, AnEmptyScheduleNamesNothingAndWritesNothing) {
    launch(at(2025, 3, 10, 10));
    engine().start();
    advance(90);

    EXPECT_FALSE(engine().next());
    EXPECT_FALSE(engine().current());
    EXPECT_FALSE(engine().hasOpenRun());
    EXPECT_TRUE(records().isEmpty());
    EXPECT_TRUE(lock().phase().isIdle());
}

TEST_F(SessionEngineTest, ADueSessionIsNaggedOnceAndTheNagStartsWhenTheLockEngages) {
    const QDateTime start = at(2025, 3, 10, 10);
    schedule(QStringLiteral("a"), start);
    schedule(QStringLiteral("b"), at(2025, 3, 10, 13));
    const QString key = keyOf(QStringLiteral("a"), start);
    launch(start.addSecs(60));
    typing(); // the nag lock waits until the user stops typing
    engine().start();

    ASSERT_TRUE(engine().current());
    EXPECT_EQ(engine().current()->occurrence.id(), key);
    EXPECT_EQ(engine().current()->name, QStringLiteral("a study"));
    EXPECT_EQ(runPhase(), Kind::pending);
    EXPECT_TRUE(engine().hasOpenRun());
    EXPECT_EQ(lock().phase(), LockPhase::armed(LockKind::sessionNag, start.addSecs(60)));
    ASSERT_TRUE(engine().next());
    EXPECT_EQ(engine().next()->occurrence.id(), key); // its own window is still open

    // The record carries the deadline: the latest start that ends when b begins.
    ASSERT_EQ(records().size(), 1);
    OccurrenceRecord* record = recordOf(key);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->statusRaw(), QStringLiteral("nagging"));
    EXPECT_EQ(record->mustStartBy(), std::optional(at(2025, 3, 10, 12)));

    // A session is current: later rescans change nothing.
    const SessionEngine::Current before = *engine().current();
    advance(60);
    engine().refresh();
    EXPECT_EQ(*engine().current(), before);
    EXPECT_EQ(records().size(), 1);

    // The deadline counts from the engage, not from the rescan.
    idle();
    advance(2);
    ASSERT_TRUE(lock().phase().isEngaged(LockKind::sessionNag));
    // Armed at 10:01 and engaged at 10:02:02, so the five minutes end at 10:07:02 and not at
    // 10:06.
    EXPECT_EQ(engine().current()->run.phase, SessionRun::Phase::nagging(now().addSecs(300)));
    EXPECT_EQ(record->statusRaw(), QStringLiteral("nagging"));

    // A second engage keeps the deadline.
    const SessionRun::Phase nag = engine().current()->run.phase;
    advance(10);
    // Ten seconds later a repeated report must not push the deadline on to 10:07:12, or a further
    // engage would give extra time.
    engine().sessionLockEngaged(LockKind::sessionNag);
    EXPECT_EQ(engine().current()->run.phase, nag);
}

TEST_F(SessionEngineTest, RescansEveryThirtySecondsAndNotifiesOnlyOnChange) {
    const QDateTime start = at(2025, 3, 10, 10);
    schedule(QStringLiteral("a"), start);
    // Forty-five seconds early puts the next rescans at 15 seconds before and 15 seconds after the
    // start, so a session can be picked up a little later than its exact time.
    launch(start.addSecs(-45));
    engine().start();
    EXPECT_FALSE(engine().current());
    QSignalSpy nowSpy(&engine(), &SessionEngine::nowChanged);
    QSignalSpy currentSpy(&engine(), &SessionEngine::currentChanged);
    QSignalSpy nextSpy(&engine(), &SessionEngine::nextChanged);

    engine().refresh(); // same time, same schedule
    EXPECT_EQ(nowSpy.count(), 0);
    EXPECT_EQ(nextSpy.count(), 0);

    advance(30);
    EXPECT_EQ(engine().now(), start.addSecs(-15));
    EXPECT_FALSE(engine().current()); // not yet due
    advance(30);
    EXPECT_EQ(engine().now(), start.addSecs(15));
    EXPECT_TRUE(engine().current());
    EXPECT_EQ(nowSpy.count(), 2);
    // The next occurrence is a both before it is due and while its window is open, so this signal
    // stays silent.
    EXPECT_EQ(nextSpy.count(), 0);
    EXPECT_EQ(currentSpy.count(), 2); // pending, then nagging once engaged

    // Stopping ends the rescans, so now() keeps the time of the last one, and it dismisses the
    // presenter.
    engine().stop();
    advance(60);
    EXPECT_EQ(engine().now(), start.addSecs(15));
    EXPECT_EQ(app->presenter.calls, QList<QString>{QStringLiteral("dismiss")});
    // Stopping leaves the run and its record alone.
    EXPECT_EQ(runPhase(), Kind::nagging);
    EXPECT_EQ(recordOf(keyOf(QStringLiteral("a"), start))->statusRaw(),
              QStringLiteral("nagging"));
}

// A reset sets the deadline to five minutes from the moment of the call and does not add to the
// time left: after the resets at 10:01:40 and 10:03:20 it stands at 10:08:20.
TEST_F(SessionEngineTest, FiveMoreMinutesTwiceCountsBothResets) {
    const QDateTime start = at(2025, 3, 10, 10);
    schedule(QStringLiteral("a"), start);
    schedule(QStringLiteral("b"), at(2025, 3, 10, 13));
    const QString key = keyOf(QStringLiteral("a"), start);
    launch(start);
    engine().start();
    ASSERT_EQ(runPhase(), Kind::nagging);

    advance(100);
    engine().resetNag();
    advance(100);
    engine().resetNag();

    EXPECT_EQ(engine().current()->run.resets, 2);
    EXPECT_EQ(engine().current()->run.phase, SessionRun::Phase::nagging(now().addSecs(300)));
    EXPECT_EQ(recordOf(key)->resets(), 2);
    const QList<Event*> resets = logged(EventKind::nagReset);
    ASSERT_EQ(resets.size(), 2);
    for (const Event* event : resets)
        EXPECT_EQ(event->payload(), EventPayload::session(key).encoded());

    // What was written is in the store, not only in memory.
    const std::unique_ptr<ModelContext> other = store.open();
    EXPECT_EQ(other->fetchFirst<OccurrenceRecord>(FetchRequest().where(QStringLiteral("id"), key))
                  ->resets(),
              2);
}

TEST_F(SessionEngineTest, FiveMoreMinutesAfterTheWindowClosedResetsNothing) {
    const QDateTime start = at(2025, 3, 10, 10);
    schedule(QStringLiteral("a"), start);
    schedule(QStringLiteral("b"), at(2025, 3, 10, 11, 30)); // a must start by 10:30
    launch(start);
    engine().start();
    ASSERT_EQ(runPhase(), Kind::nagging);
    const SessionEngine::Current before = *engine().current();

    // The work of a takes an hour, so 10:30 is its last start before b, and that exact moment
    // already counts as closed. resetNag() gives no more time then, and neither the counter nor
    // the log changes.
    clock().setNow(at(2025, 3, 10, 10, 30));
    engine().resetNag();

    // Expired at once, through the tick and the rescan.
    EXPECT_FALSE(engine().current());
    EXPECT_TRUE(logged(EventKind::nagReset).isEmpty());
    EXPECT_EQ(recordOf(keyOf(QStringLiteral("a"), start))->resets(), 0);
    EXPECT_EQ(recordOf(keyOf(QStringLiteral("a"), start))->status(), SessionStatus::expired);
    EXPECT_EQ(before.run.resets, 0);
}

TEST_F(SessionEngineTest, ANagSkippedByEscHoldOrOverrideIsNotRaisedAgain) {
    for (const bool escHold : {true, false}) {
        SCOPED_TRACE(escHold ? "Esc hold" : "override");
        // Both passes use the same key, so the second needs an empty store; the skip recorded by
        // the first would hold its nag back.
        store = TempStore(TessilorSchemaV4::models());
        const QDateTime start = at(2025, 3, 10, 10);
        schedule(QStringLiteral("a"), start);
        schedule(QStringLiteral("b"), at(2025, 3, 10, 13));
        const QString key = keyOf(QStringLiteral("a"), start);
        launch(start.addSecs(30));
        engine().start();
        ASSERT_TRUE(lock().phase().isEngaged(LockKind::sessionNag));

        advance(5);
        const QDateTime skippedAt = now();
        if (escHold)
            lock().send(LockEvent::escHold(skippedAt));
        else
            lock().send(LockEvent::override(skippedAt), QStringLiteral("exam tomorrow"));

        EXPECT_FALSE(engine().current());
        EXPECT_FALSE(engine().hasOpenRun());
        // The status goes back to pending, which alone would let the nag be raised again; the skip
        // time is what prevents it.
        EXPECT_EQ(recordOf(key)->statusRaw(), QStringLiteral("pending"));
        EXPECT_EQ(recordOf(key)->nagSkippedAt(), std::optional(skippedAt));

        // Still next while its window is open, and never nagged again, on a
        // rescan or after a restart.
        advance(120);
        EXPECT_EQ(engine().next()->occurrence.id(), key);
        EXPECT_FALSE(engine().current());
        EXPECT_TRUE(lock().phase().isIdle());
        // A new engine has no memory of the skip and can know it from the record alone.
        launch(now());
        engine().start();
        EXPECT_FALSE(engine().current());
        EXPECT_EQ(engine().next()->occurrence.id(), key);
        EXPECT_TRUE(lock().phase().isIdle());
    }
}

// Ending the session lock this way clears the lock without a skip: the run keeps its phase and
// deadline, and the record stays at nagging.
TEST_F(SessionEngineTest, ANagEndedAsAnsweredIsNotASkip) {
    const QDateTime start = at(2025, 3, 10, 10);
    schedule(QStringLiteral("a"), start);
    const QString key = keyOf(QStringLiteral("a"), start);
    launch(start);
    engine().start();
    const SessionEngine::Current before = *engine().current();

    lock().endSessionLock(now());

    EXPECT_TRUE(lock().phase().isIdle());
    EXPECT_EQ(*engine().current(), before);
    EXPECT_EQ(recordOf(key)->statusRaw(), QStringLiteral("nagging"));
    EXPECT_FALSE(recordOf(key)->nagSkippedAt());
}

// The handlers are called directly with another lock kind. Taken as the nag, the first call would
// start the five minutes and the second would drop the run as skipped.
TEST_F(SessionEngineTest, OnlyNagLocksCountAsTheNag) {
    const QDateTime start = at(2025, 3, 10, 10);
    schedule(QStringLiteral("a"), start);
    launch(start);
    typing();
    engine().start();
    ASSERT_EQ(runPhase(), Kind::pending);

    engine().sessionLockEngaged(LockKind::sabbathNag);
    engine().sessionLockCleared(LockKind::sabbathNag, ClearReason::escHold);
    EXPECT_EQ(runPhase(), Kind::pending);
}

// The session is put off, not lost: while the other lock is engaged no run opens and no record is
// written, and a rescan after it clears raises the nag as usual.
TEST_F(SessionEngineTest, AnEngagedLockHoldsTheNagBackUntilItClears) {
    const QDateTime start = at(2025, 3, 10, 10);
    schedule(QStringLiteral("a"), start);
    schedule(QStringLiteral("b"), at(2025, 3, 10, 13));
    launch(start.addSecs(-10));
    engine().start();
    // The keyboard is idle, so the interrupt engages at once instead of waiting armed, which is
    // the case of the next test.
    lock().fireDue(LockKind::interrupt, now());
    ASSERT_TRUE(lock().phase().isEngaged(LockKind::interrupt));

    advance(20); // a rescan after the start
    EXPECT_FALSE(engine().current());
    EXPECT_TRUE(records().isEmpty());
    EXPECT_TRUE(lock().phase().isEngaged(LockKind::interrupt));

    lock().send(LockEvent::override(now()), QStringLiteral("done"));
    ASSERT_TRUE(lock().phase().isIdle());
    advance(30);
    ASSERT_TRUE(engine().current());
    EXPECT_TRUE(lock().phase().isEngaged(LockKind::sessionNag));
}

// Unlike an engaged one, an interrupt still waiting for a pause in typing is replaced: the lock
// ends up armed for the nag, and the run opens at once.
TEST_F(SessionEngineTest, AnArmedInterruptGivesWayToTheNag) {
    const QDateTime start = at(2025, 3, 10, 10);
    schedule(QStringLiteral("a"), start);
    launch(start);
    typing();
    lock().fireDue(LockKind::interrupt, now());
    ASSERT_TRUE(lock().phase().isArmed(LockKind::interrupt));

    engine().start();

    EXPECT_EQ(lock().phase(), LockPhase::armed(LockKind::sessionNag, start));
    EXPECT_EQ(runPhase(), Kind::pending);
}

TEST_F(SessionEngineTest, ClosedAndFinishedWindowsAreNeitherNextNorNagged) {
    // Two days ago, never started (the application was not running); an
    // hour ago, expired; now, b's window; and c later today.
    schedule(QStringLiteral("old"), at(2025, 3, 8, 9));
    schedule(QStringLiteral("gone"), at(2025, 3, 10, 9));
    schedule(QStringLiteral("b"), at(2025, 3, 10, 10));
    schedule(QStringLiteral("c"), at(2025, 3, 10, 15));
    {
        const std::unique_ptr<ModelContext> other = store.open();
        auto* expired = new OccurrenceRecord(keyOf(QStringLiteral("gone"), at(2025, 3, 10, 9)),
                                             QStringLiteral("gone"), at(2025, 3, 10, 9),
                                             at(2025, 3, 10, 9, 5));
        // A finished status outranks the times: gone is passed over though the launch comes two
        // minutes after its start.
        expired->setStatusRaw(QStringLiteral("expired"));
        other->insert(expired);
        other->save();
    }
    launch(at(2025, 3, 10, 9, 2)); // gone's window is open but it is finished
    engine().start();
    EXPECT_EQ(engine().next()->occurrence.id(), keyOf(QStringLiteral("b"), at(2025, 3, 10, 10)));
    EXPECT_FALSE(engine().current());

    // At 10:02 b is due, and it stays open until 14:00, an hour before c.
    advance(60 * 60);
    EXPECT_EQ(engine().current()->occurrence.id(),
              keyOf(QStringLiteral("b"), at(2025, 3, 10, 10)));
    // Closed while Tessilor was away: expired at the first rescan.
    EXPECT_EQ(recordOf(keyOf(QStringLiteral("old"), at(2025, 3, 8, 9)))->status(),
              SessionStatus::expired);
}

TEST_F(SessionEngineTest, TheLastOccurrenceHasNoDeadlineAndIsNaggedLongAfterItsStart) {
    const QDateTime start = at(2025, 3, 10, 10);
    schedule(QStringLiteral("a"), start);
    const QString key = keyOf(QStringLiteral("a"), start);

    // No later occurrence follows, so nothing limits the start, and the nag comes even 29 days
    // late.
    launch(start.addDays(29));
    engine().start();
    ASSERT_TRUE(engine().current());
    EXPECT_EQ(engine().current()->occurrence.id(), key);
    EXPECT_FALSE(engine().current()->window.mustStartBy);
    EXPECT_FALSE(recordOf(key)->mustStartBy());

    // Beyond thirty days it is out of range and left alone.
    store = TempStore(TessilorSchemaV4::models());
    schedule(QStringLiteral("a"), start);
    // Without this limit a session with no deadline would stay due for good.
    launch(start.addDays(31));
    engine().start();
    EXPECT_FALSE(engine().current());
    EXPECT_FALSE(engine().next());
}

// The record exists already, with a deadline of 10:05. Arming the nag reuses it, since its id is
// the same, and writes the deadline worked out from the schedule as it stands now: 13:00 less the
// 60 minutes of a, which is 12:00.
TEST_F(SessionEngineTest, ANagMovesTheDeadlineOfAnExistingRecord) {
    const QDateTime start = at(2025, 3, 10, 10);
    schedule(QStringLiteral("a"), start);
    schedule(QStringLiteral("b"), at(2025, 3, 10, 13));
    const QString key = keyOf(QStringLiteral("a"), start);
    {
        // Written when b still began at 11:00.
        const std::unique_ptr<ModelContext> other = store.open();
        other->insert(new OccurrenceRecord(key, QStringLiteral("a"), start, at(2025, 3, 10, 10, 5)));
        other->save();
    }
    launch(start.addSecs(60));
    engine().start();

    ASSERT_EQ(records().size(), 1);
    EXPECT_EQ(recordOf(key)->mustStartBy(), std::optional(at(2025, 3, 10, 12)));
    EXPECT_EQ(recordOf(key)->statusRaw(), QStringLiteral("nagging"));
}

TEST_F(SessionEngineTest, ASessionOnTheDaylightSavingDayIsNaggedAtItsWallTime) {
    // Daily at 02:30; on 30 March 2025 that hour does not exist in Berlin, and
    // the session begins at the end of the gap, 03:00 summer time.
    schedule(QStringLiteral("night"), at(2025, 3, 28, 2, 30), 30, true);
    // 01:00 UTC is the instant at which Berlin clocks jump from 02:00 to 03:00; in UTC it can be
    // named without touching the gap.
    const QDateTime gapEnd(QDate(2025, 3, 30), QTime(1, 0), Qt::UTC);
    launch(gapEnd.addSecs(-60));
    engine().start();
    ASSERT_TRUE(engine().next());
    // The occurrence of 29 March is already closed: it had to start half an hour before this one,
    // at 00:30 UTC, and the launch is at 00:59 UTC.
    EXPECT_EQ(engine().next()->occurrence.scheduledStart, gapEnd);
    // The following daily occurrence is at 02:30 on 31 March, and 30 minutes of work leave 02:00
    // as the latest start.
    EXPECT_EQ(engine().next()->window.mustStartBy, std::optional(at(2025, 3, 31, 2, 0)));
    EXPECT_FALSE(engine().current());

    advance(60);
    ASSERT_TRUE(engine().current());
    EXPECT_EQ(engine().current()->occurrence.scheduledStart, gapEnd);
}

// The hold depends on the run and not on the lock: an overdue interrupt is refused even after the
// nag lock is gone, as long as the run is open and the engine exists.
TEST_F(SessionEngineTest, InterruptsAreHeldBackWhileARunIsOpenAndTheEngineLives) {
    const QDateTime start = at(2025, 3, 10, 10);
    schedule(QStringLiteral("a"), start);
    {
        // Something to ask, and a question lock that is overdue.
        const std::unique_ptr<ModelContext> other = store.open();
        auto* deck = new Deck(QStringLiteral("d"), QStringLiteral("d"), QStringLiteral("course"),
                              QStringLiteral("Week"), std::nullopt, 1, 1, true, AnswerMode::typed,
                              start);
        other->insert(deck);
        deck->addUnit(new Unit(1, QStringLiteral("Week 1"), UnitStatus::future));
        deck->setCurrentUnit(1, start);
        auto* card = new Card(QStringLiteral("d"), QStringLiteral("c"), 1, QStringLiteral("Q"),
                              {QStringLiteral("A")}, std::nullopt, std::nullopt, {});
        card->setDeck(deck);
        TessilorStore::appState(*other)->setNextInterruptAt(start.addSecs(-3600));
        other->save();
    }
    launch(start);
    typing();
    engine().start();
    lock().endSessionLock(now()); // the armed nag goes; the run stays pending
    ASSERT_TRUE(lock().phase().isIdle());
    ASSERT_EQ(runPhase(), Kind::pending);

    lock().checkInterruptDue(now());
    EXPECT_TRUE(lock().phase().isIdle());

    // Destroying the engine lifts the hold, although the pending run was never finished. The user
    // still counts as typing, so the interrupt is armed and not engaged.
    app->engine.reset();
    lock().checkInterruptDue(now());
    EXPECT_TRUE(lock().phase().isArmed(LockKind::interrupt));
}
