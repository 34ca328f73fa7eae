#include "session/SessionEngineFixture.h"

#include "report/ReportBuilder.h"

#include <algorithm>

namespace {

using Kind = SessionRun::Phase::Kind;

} // namespace

// Session a at 10:00 of three blocks (25 work, 5 rest, 20 work), started on
// time; the application then ends and starts again.
class SessionRestoreTest : public SessionEngineTest {
protected:
    void runA() {
        scheduleBlocks(QStringLiteral("a"), start, blocks);
        launch(start);
        engine().start();
        engine().startSession();
    }
    // Changes the stored record behind the engine's back, as a crash would leave it.
    void editRecord(const std::function<void(OccurrenceRecord&)>& change) {
        const std::unique_ptr<ModelContext> other = store.open();
        OccurrenceRecord* r = other->fetchFirst<OccurrenceRecord>(
            FetchRequest().where(QStringLiteral("id"), key));
        ASSERT_TRUE(r);
        change(*r);
        other->save();
    }
    void relaunch(const QDateTime& t) {
        launch(t);
        engine().start();
    }

    const QDateTime start = at(2025, 3, 10, 10);
    const QString key = SessionOccurrence::id(QStringLiteral("a"), start);
    const QList<SessionBlock> blocks = numbered({work(25), rest(5), work(20)});
};

TEST_F(SessionRestoreTest, ARunningSessionGoesOnAfterARestart) {
    runA();
    clock().setNow(at(2025, 3, 10, 10, 26));
    advance(1); // into the rest
    const qsizetype eventsBefore = app->events.events().size();

    relaunch(at(2025, 3, 10, 10, 28));

    ASSERT_TRUE(engine().current());
    const SessionRun& run = engine().current()->run;
    EXPECT_EQ(run.phase.kind, Kind::active);
    EXPECT_EQ(run.blockIndex, 1);
    EXPECT_EQ(run.blockStartedAt, std::optional(at(2025, 3, 10, 10, 25)));
    EXPECT_EQ(run.accounts,
              (QList<BlockAccount>{{0, QStringLiteral("Maths"), 25, 25, BlockOutcome::completed,
                                    BlockKind::work}}));
    EXPECT_EQ(engine().current()->name, QStringLiteral("a study"));
    EXPECT_TRUE(engine().isTicking());
    EXPECT_EQ(presenter().shownBlocks.last(), blocks.at(1));
    EXPECT_EQ(app->events.events().size(), eventsBefore); // the restore logs nothing
}

TEST_F(SessionRestoreTest, BlocksThatRanOutWhileAwayAreClosedByTheFirstTick) {
    runA();
    clock().setNow(at(2025, 3, 10, 10, 26));
    advance(1);

    relaunch(at(2025, 3, 10, 12));

    EXPECT_FALSE(engine().current());
    EXPECT_EQ(recordOf(key)->status(), SessionStatus::completed);
    EXPECT_EQ(blockRecords().size(), 3);
    EXPECT_EQ(blockRecords().last()->actualMinutes(), 20); // full minutes
    EXPECT_EQ(logged(EventKind::sessionCompleted).size(), 1);
}

TEST_F(SessionRestoreTest, StoredStatesAreTakenUpAsTheyWereLeft) {
    // A run whose end was reached but not finished is done, quietly.
    runA();
    editRecord([](OccurrenceRecord& r) { r.setBlockIndex(3); });
    relaunch(at(2025, 3, 10, 10, 30));
    EXPECT_FALSE(engine().current());
    EXPECT_EQ(recordOf(key)->status(), SessionStatus::completed);
    EXPECT_EQ(recordOf(key)->finishedAt(), std::optional(at(2025, 3, 10, 10, 30)));
    EXPECT_TRUE(logged(EventKind::sessionCompleted).isEmpty());
}

TEST_F(SessionRestoreTest, APauseWithoutItsEndResumesAtTheFirstTick) {
    runA();
    clock().setNow(at(2025, 3, 10, 10, 5));
    engine().pause(15, QStringLiteral("tea"));
    editRecord([](OccurrenceRecord& r) { r.setPausedUntil(std::nullopt); });

    const QDateTime restart = at(2025, 3, 10, 10, 8);
    launch(restart);
    engine().start(); // the first tick runs at once, at the restart's time
    ASSERT_TRUE(engine().current());
    EXPECT_EQ(engine().current()->run.phase.kind, Kind::active);
    EXPECT_EQ(engine().current()->run.pausedSeconds, 180);
}

TEST_F(SessionRestoreTest, ANagOnScreenIsAskedAgainAfterARestart) {
    scheduleBlocks(QStringLiteral("a"), start, blocks);
    launch(start.addSecs(60));
    engine().start();
    ASSERT_EQ(runPhase(), Kind::nagging);

    relaunch(start.addSecs(600));

    ASSERT_TRUE(engine().current());
    EXPECT_EQ(runPhase(), Kind::nagging);
    EXPECT_EQ(engine().current()->run.phase.until, std::optional(start.addSecs(900)));
    EXPECT_EQ(recordOf(key)->status(), SessionStatus::nagging);
    EXPECT_FALSE(recordOf(key)->nagSkippedAt());
}

TEST_F(SessionRestoreTest, ARunWhoseSessionMovedIsRebuiltFromItsSessionAndSnapshot) {
    runA();
    // The session's start changes: the running occurrence's key no longer resolves.
    schedule(QStringLiteral("a"), at(2025, 3, 10, 16), 90);

    relaunch(at(2025, 3, 10, 10, 10));

    ASSERT_TRUE(engine().current());
    const SessionEngine::Current& current = *engine().current();
    EXPECT_EQ(current.occurrence.id(), key);
    EXPECT_EQ(current.occurrence.scheduledStart, start);
    EXPECT_EQ(current.occurrence.durationMinutes, 50);
    EXPECT_EQ(current.run.blocks, blocks); // the snapshot, not the new template
    EXPECT_EQ(current.name, QStringLiteral("a study"));
    EXPECT_EQ(current.run.phase.kind, Kind::active);
}

TEST_F(SessionRestoreTest, OnlyTheLatestResolvableOpenRunIsTakenUpAndAnOrphanIsLeftAlone) {
    runA();
    // An older run left active, and a started one whose session is gone altogether.
    const std::unique_ptr<ModelContext> other = store.open();
    auto* older = new OccurrenceRecord(SessionOccurrence::id(QStringLiteral("a"), start.addDays(-1)),
                                       QStringLiteral("a"), start.addDays(-1), std::nullopt);
    older->setStatus(SessionStatus::active);
    older->setStartedAt(start.addDays(-1));
    older->setSnapshotBlocks(blocks);
    auto* orphan = new OccurrenceRecord(QStringLiteral("gone@1741600000"), QStringLiteral("gone"),
                                        start.addDays(-2), std::nullopt);
    orphan->setStatus(SessionStatus::paused);
    orphan->setStartedAt(start.addDays(-2));
    other->insert(older);
    other->insert(orphan);
    other->save();
    const QString orphanKey = orphan->id();
    state()->setTierIndex(5);
    settings()->setPenaltyMode(true);
    app->context->save();

    for (int minute : {10, 11}) { // and again at the next start
        relaunch(at(2025, 3, 10, 10, minute));
        ASSERT_TRUE(engine().current());
        EXPECT_EQ(engine().current()->occurrence.id(), key);
        // Nothing says the user missed a session they may well have run.
        EXPECT_EQ(recordOf(orphanKey)->status(), SessionStatus::paused);
        EXPECT_FALSE(recordOf(orphanKey)->finishedAt());
        const QList<Event*> expired = logged(EventKind::sessionExpired);
        EXPECT_TRUE(std::none_of(expired.cbegin(), expired.cend(), [&](const Event* e) {
            return e->payloadValue() == EventPayload::session(orphanKey);
        }));
        EXPECT_EQ(state()->tierIndex(), 5);
    }
}

TEST_F(SessionRestoreTest, ARunWhoseSessionWasDeletedIsNotCountedAsUnstarted) {
    runA();
    clock().setNow(at(2025, 3, 10, 10, 12));
    advance(1);
    // The session is deleted while it runs, and Tessilor ends before the run does.
    {
        const std::unique_ptr<ModelContext> other = store.open();
        ScheduleDraft draft = ScheduleStore::load(*other, calendar);
        draft.removeSession(QStringLiteral("a"));
        ScheduleStore::save(draft, *other);
    }

    // Back long after its window and its blocks ended; ticks and rescans run.
    relaunch(at(2025, 3, 10, 11, 30));
    advance(65);

    EXPECT_FALSE(engine().current());
    EXPECT_EQ(recordOf(key)->status(), SessionStatus::active);
    EXPECT_TRUE(logged(EventKind::sessionExpired).isEmpty());
    const WeeklyReport report =
        ReportBuilder::build(*app->context, calendar.startOfWeek(start), calendar, now());
    EXPECT_EQ(report.expiredSessions, 0);
    EXPECT_TRUE(std::none_of(report.log.cbegin(), report.log.cend(), [](const auto& row) {
        return row.title.startsWith(QStringLiteral("Session expired"));
    }));
}

// A run paused at 10:05 until the given end, stored without the pause's start
// (and, in the last case, without the block's start either), started again
// at 10:08 and left to tick for ten seconds, then on to 10:21.
struct PauseWithoutStart {
    std::optional<int> pausedUntilMinute; // 10:mm
    bool blockStart;
    bool resumed;
    double pausedSeconds; // what the resume counted
};

class PausedWithoutStartTest : public SessionRestoreTest,
                               public ::testing::WithParamInterface<PauseWithoutStart> {};

TEST_P(PausedWithoutStartTest, ResumesOnceOrWaitsQuietly) {
    const PauseWithoutStart c = GetParam();
    runA();
    clock().setNow(at(2025, 3, 10, 10, 5));
    engine().pause(15, QStringLiteral("tea"));
    editRecord([&](OccurrenceRecord& r) {
        r.setPausedAt(std::nullopt);
        r.setPausedUntil(c.pausedUntilMinute
                             ? std::optional(at(2025, 3, 10, 10, *c.pausedUntilMinute))
                             : std::nullopt);
        if (!c.blockStart)
            r.setBlockStartedAt(std::nullopt);
    });
    const qsizetype pauseEndedBefore = logged(EventKind::pauseEnded).size();

    relaunch(at(2025, 3, 10, 10, 8));
    advance(10);

    ASSERT_TRUE(engine().current());
    EXPECT_EQ(logged(EventKind::pauseEnded).size() - pauseEndedBefore, c.resumed ? 1 : 0);
    EXPECT_EQ(runPhase(), c.resumed ? Kind::active : Kind::paused);
    EXPECT_EQ(recordOf(key)->status(), c.resumed ? SessionStatus::active : SessionStatus::paused);
    EXPECT_EQ(engine().current()->run.pausedSeconds, c.pausedSeconds);

    // A pause still running ends once, when its time is up; one that cannot
    // resume stays quiet.
    clock().advanceTo(at(2025, 3, 10, 10, 21));
    EXPECT_EQ(logged(EventKind::pauseEnded).size() - pauseEndedBefore, c.blockStart ? 1 : 0);
    EXPECT_EQ(runPhase(), c.blockStart ? Kind::active : Kind::paused);
}

INSTANTIATE_TEST_SUITE_P(
    SessionRestoreTest, PausedWithoutStartTest,
    ::testing::Values(
        PauseWithoutStart{20, true, false, 0},          // paused from the restart, not over yet
        PauseWithoutStart{6, true, true, 120},          // paused from its end
        PauseWithoutStart{std::nullopt, true, true, 0}, // paused from the restart
        PauseWithoutStart{6, false, false, 0}));        // cannot resume: no event every second

TEST_F(SessionRestoreTest, StoredBlockRecordsBecomeAccounts) {
    const QList<SessionBlock> runBlocks = numbered({work(25), rest(5)});
    const auto recordOfBlock = [](qint64 index, const QString& outcome,
                                  std::optional<QString> kind) {
        auto* r = new BlockRecord(index, QStringLiteral("Maths"), 25, 20, BlockOutcome::completed);
        r->setOutcomeRaw(outcome);
        r->setKindRaw(kind);
        return std::unique_ptr<BlockRecord>(r);
    };
    struct Case {
        qint64 index;
        QString outcome;
        std::optional<QString> kind;
        BlockOutcome expectedOutcome;
        BlockKind expectedKind;
    };
    const QList<Case> cases{
        {0, QStringLiteral("overridden"), QStringLiteral("rest"), BlockOutcome::overridden,
         BlockKind::rest},
        {0, QStringLiteral("expired"), std::nullopt, BlockOutcome::expired, BlockKind::work},
        {1, QStringLiteral("finished?"), std::nullopt, BlockOutcome::completed, BlockKind::rest},
        {7, QStringLiteral("completed"), QStringLiteral("nap"), BlockOutcome::completed,
         BlockKind::work},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome.toStdString());
        const BlockAccount account =
            SessionEngine::accountFromRecord(*recordOfBlock(c.index, c.outcome, c.kind), runBlocks);
        EXPECT_EQ(account.outcome, c.expectedOutcome);
        EXPECT_EQ(account.kind, c.expectedKind);
        EXPECT_EQ(account.blockIndex, c.index);
        EXPECT_EQ(account.actualMinutes, 20);
    }
}
