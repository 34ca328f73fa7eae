/*
 * Runs a whole session engine against a test clock and checks what a session leaves behind when it
 * starts, ticks, expires, finishes or is stopped. The tests schedule a session, launch the
 * application and start the engine in that order, then move the clock and compare the current run,
 * its stored record, the logged events and the calls the presenter received. A jump with setNow
 * alone does not close blocks; the advance that follows lets the ticker see the new time.
 */
#include "session/SessionEngineFixture.h"

namespace {

using Kind = SessionRun::Phase::Kind;

// The key is built from the scheduled start, not from the moment the run began, so a record is
// found under the same key however early or late its session starts.
QString keyOf(const QString& session, const QDateTime& start) {
    return SessionOccurrence::id(session, start);
}

} // namespace

// Tests that compare a lockdown with an exact list call plainSettings first, after launch and
// before the session starts, because the engine adds the apps from the settings to those of the
// block.
class SessionRunningTest : public SessionEngineTest {
protected:
    // Settings without defaults that would muddy the lists under test.
    void plainSettings() {
        settings()->setAlwaysAllowedApps({});
        settings()->setCallPassThroughApps({});
        settings()->setBrowserApps({});
    }
    // 55 minutes in all: 10:00 to 10:25, to 10:30 and to 10:55 for a run started at 10:00. The two
    // work blocks allow different apps, so the lockdown tells which of them is in force.
    const QList<SessionBlock> blocks = numbered(
        {work(25, {QStringLiteral("firefox")}), rest(5), work(25, {QStringLiteral("code")})});
};

TEST_F(SessionRunningTest, StartingFromTheMenuRunsTheNextSessionAtOnce) {
    const QDateTime start = at(2025, 3, 10, 10);
    scheduleBlocks(QStringLiteral("a"), start, blocks);
    launch(at(2025, 3, 10, 9));
    plainSettings();
    engine().start();
    ASSERT_TRUE(engine().next());
    ASSERT_FALSE(engine().current());

    engine().startSession(); // an hour before its start

    ASSERT_TRUE(engine().current());
    EXPECT_EQ(runPhase(), Kind::active);
    EXPECT_TRUE(engine().isTicking());
    // The run begins at 9:00, yet its record is kept under the scheduled 10:00, while startedAt
    // holds the real time.
    const QString key = keyOf(QStringLiteral("a"), start);
    OccurrenceRecord* record = recordOf(key);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->status(), SessionStatus::active);
    EXPECT_EQ(record->startedAt(), std::optional(now()));
    EXPECT_EQ(record->blockStartedAt(), std::optional(now()));
    EXPECT_EQ(record->blockIndex(), 0);
    EXPECT_EQ(record->snapshotBlocks(), std::optional(blocks));
    ASSERT_EQ(logged(EventKind::sessionStarted).size(), 1);
    EXPECT_EQ(logged(EventKind::sessionStarted).first()->payload(),
              EventPayload::session(key).encoded());

    ASSERT_FALSE(presenter().shownBlocks.isEmpty());
    EXPECT_EQ(presenter().shownBlocks.last(), blocks.at(0));
    EXPECT_EQ(presenter().lockdown, std::optional(Lockdown{{QStringLiteral("firefox")}, {}}));
    EXPECT_TRUE(engine().hasOpenRun());
}

TEST_F(SessionRunningTest, TheNagDeadlineStartsTheSessionAndEndsTheNagLock) {
    const QDateTime start = at(2025, 3, 10, 10);
    scheduleBlocks(QStringLiteral("a"), start, blocks);
    launch(start.addSecs(60));
    engine().start();
    ASSERT_EQ(runPhase(), Kind::nagging);
    ASSERT_TRUE(lock().phase().isEngaged(LockKind::sessionNag));
    const QDateTime deadline = *engine().current()->run.phase.until;

    // Stop one second short of the deadline, so that the next single second proves the limit is
    // inclusive: the run starts on the deadline itself, not on a tick after it.
    advance(deadline.toSecsSinceEpoch() - now().toSecsSinceEpoch() - 1);
    EXPECT_EQ(runPhase(), Kind::nagging);
    advance(1);

    EXPECT_EQ(runPhase(), Kind::active);
    EXPECT_EQ(engine().current()->run.startedAt, std::optional(deadline));
    EXPECT_TRUE(lock().phase().isIdle()); // the start-nag card is gone
    EXPECT_EQ(recordOf(keyOf(QStringLiteral("a"), start))->status(), SessionStatus::active);
    EXPECT_EQ(presenter().shownBlocks.size(), 1); // the first block, shown in that same tick
    EXPECT_TRUE(blockRecords().isEmpty());
}

TEST_F(SessionRunningTest, AStartAfterTheWindowClosedExpiresInstead) {
    const QDateTime start = at(2025, 3, 10, 10);
    scheduleBlocks(QStringLiteral("a"), start, blocks);
    schedule(QStringLiteral("b"), at(2025, 3, 10, 13)); // a must start by 12:05
    launch(start.addSecs(60));
    typing(); // the nag stays armed
    engine().start();
    ASSERT_EQ(runPhase(), Kind::pending);

    // Only the clock moves here and no tick runs, so startSession has to check the window itself.
    // The 55 minutes of a counted back from 13:00 give 12:05, and at exactly that time the start
    // is already too late.
    clock().setNow(at(2025, 3, 10, 12, 5)); // 55 minutes before b
    engine().startSession();

    EXPECT_FALSE(engine().current());
    EXPECT_FALSE(engine().isTicking());
    EXPECT_EQ(recordOf(keyOf(QStringLiteral("a"), start))->status(), SessionStatus::expired);
    EXPECT_TRUE(logged(EventKind::sessionStarted).isEmpty());
    EXPECT_EQ(logged(EventKind::sessionExpired).size(), 1);
    EXPECT_EQ(blockRecords().size(), 3); // one 0-minute account per block
    EXPECT_TRUE(lock().phase().isIdle());
}

TEST_F(SessionRunningTest, ASleptThroughRunClosesEveryPassedBlockInOneTick) {
    const QDateTime start = at(2025, 3, 10, 10);
    scheduleBlocks(QStringLiteral("a"), start, blocks);
    launch(start);
    plainSettings();
    state()->setTierIndex(2); // 25 minutes
    engine().start();
    engine().startSession();
    const QString key = keyOf(QStringLiteral("a"), start);

    // At the tick it is 10:31:01, so the blocks ending at 10:25 and 10:30 are both over and must
    // be closed in order, each with its planned minutes rather than the time slept.
    clock().setNow(at(2025, 3, 10, 10, 31));
    advance(1);

    QList<BlockRecord*> written = blockRecords();
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(written.at(0)->actualMinutes(), 25);
    EXPECT_EQ(written.at(1)->actualMinutes(), 5);
    EXPECT_EQ(written.at(1)->kindRaw(), std::optional(QStringLiteral("rest")));
    EXPECT_EQ(written.at(1)->occurrenceID(), std::optional(key));
    EXPECT_EQ(recordOf(key)->blockIndex(), 2);
    // The third block counts from the planned end of the second, not from the late tick; otherwise
    // each sleep would push the rest of the session back.
    EXPECT_EQ(recordOf(key)->blockStartedAt(), std::optional(at(2025, 3, 10, 10, 30)));
    EXPECT_EQ(presenter().shownBlocks.last(), blocks.at(2));
    EXPECT_EQ(presenter().lockdown, std::optional(Lockdown{{QStringLiteral("code")}, {}}));
    ASSERT_EQ(logged(EventKind::blockCompleted).size(), 2);
    EXPECT_EQ(logged(EventKind::blockCompleted).first()->payload(),
              EventPayload::block(key, 0, BlockOutcome::completed, 25, 25).encoded());

    // The last block was due to end at 10:55. The tick that notices it comes at 11:00:01, and that
    // is the time stored as the finish.
    const QDateTime end = at(2025, 3, 10, 11);
    clock().setNow(end);
    advance(1);

    EXPECT_FALSE(engine().current());
    EXPECT_FALSE(engine().isTicking());
    EXPECT_EQ(presenter().calls.last(), QStringLiteral("dismiss"));
    EXPECT_EQ(blockRecords().size(), 3);
    OccurrenceRecord* record = recordOf(key);
    EXPECT_EQ(record->status(), SessionStatus::completed);
    // One past the last index: no block is left to run.
    EXPECT_EQ(record->blockIndex(), 3);
    EXPECT_EQ(record->finishedAt(), std::optional(end.addSecs(1)));
    EXPECT_EQ(logged(EventKind::sessionCompleted).size(), 1);
    // The next interrupt is counted afresh from the finish: 11:00:01 plus the tier's 25 minutes
    // gives 11:25:01, and the tier itself stays as it was.
    EXPECT_EQ(state()->nextInterruptAt(), std::optional(end.addSecs(1 + 25 * 60)));
    EXPECT_EQ(state()->tierIndex(), 2);
}

// With nothing to run, the start and the completion happen in one call, but both events are still
// logged and the record ends as completed, not as an open run.
TEST_F(SessionRunningTest, ASessionWithoutBlocksFinishesAsSoonAsItStarts) {
    const QDateTime start = at(2025, 3, 10, 10);
    scheduleBlocks(QStringLiteral("a"), start, {});
    launch(start.addSecs(-600));
    engine().start();
    ASSERT_TRUE(engine().next());

    engine().startSession();

    EXPECT_FALSE(engine().current());
    EXPECT_FALSE(engine().isTicking());
    EXPECT_FALSE(engine().hasOpenRun());
    EXPECT_EQ(recordOf(keyOf(QStringLiteral("a"), start))->status(), SessionStatus::completed);
    EXPECT_EQ(logged(EventKind::sessionStarted).size(), 1);
    EXPECT_EQ(logged(EventKind::sessionCompleted).size(), 1);
    EXPECT_EQ(presenter().calls.last(), QStringLiteral("dismiss"));
}

TEST_F(SessionRunningTest, BlocksRunOnElapsedTimeAcrossTheSpringForward) {
    // 01:30 on the night the clocks go from 02:00 to 03:00: the hour-long
    // first block ends at 03:30 on the wall clock.
    const QDateTime start = at(2025, 3, 30, 1, 30);
    scheduleBlocks(QStringLiteral("a"), start, numbered({work(60), work(60)}));
    launch(start);
    engine().start();
    engine().startSession();

    // The tick at 03:29:01 is 59 minutes and one second after the start, though the wall clock has
    // moved by almost two hours. Subtracting wall times would close the block here.
    clock().setNow(at(2025, 3, 30, 3, 29));
    advance(1);
    EXPECT_EQ(engine().current()->run.blockIndex, 0);
    clock().setNow(at(2025, 3, 30, 3, 30));
    advance(1);
    EXPECT_EQ(engine().current()->run.blockIndex, 1);
    EXPECT_EQ(engine().current()->run.blockStartedAt, std::optional(at(2025, 3, 30, 3, 30)));
}

TEST_F(SessionRunningTest, StopEndsTheTickerAndClosesTheWindowsButKeepsTheRun) {
    const QDateTime start = at(2025, 3, 10, 10);
    scheduleBlocks(QStringLiteral("a"), start, blocks);
    launch(start);
    engine().start();
    engine().startSession();

    engine().stop();

    EXPECT_FALSE(engine().isTicking());
    EXPECT_EQ(presenter().calls.last(), QStringLiteral("dismiss"));
    // Stopping is not finishing: the run stays current and its record stays active, so the store
    // still shows an open session.
    ASSERT_TRUE(engine().current());
    EXPECT_EQ(recordOf(keyOf(QStringLiteral("a"), start))->status(), SessionStatus::active);
}
