/*
 * Drives one running session through pauses, resumes and rests cut short, and checks that the live
 * run, its stored record, the block records, the event log and the presenter agree. The fixture
 * starts the session on time, and the tests then move a fake clock by hand. Time set with setNow
 * passes unseen until a tick or an engine call, so a late wake-up can be played out. Launching
 * again keeps the stored records and events, so later counts include what earlier sessions in the
 * same test left behind.
 */
#include "session/SessionEngineFixture.h"

// A session started at 10:00: a 25-minute work block, a 10-minute rest, and
// a last 25-minute work block.
class SessionPauseTest : public SessionEngineTest {
protected:
    void SetUp() override { begin(10); }
    // The session of 10 March (or a later day), started at its 10:00.
    void begin(int day) {
        id = QStringLiteral("s%1").arg(day);
        start = at(2025, 3, day, 10);
        scheduleBlocks(id, start, numbered({work(25), rest(10), work(25)}));
        launch(start);
        engine().start();
        engine().startSession();
    }
    QDateTime t(int hour, int minute, int second = 0) {
        // Takes the date from start, so the same clock times follow whichever day begin() last set
        // up.
        return calendar.instant(calendar.date(start), QTime(hour, minute, second));
    }
    OccurrenceRecord* record() { return recordOf(SessionOccurrence::id(id, start)); }
    // Holds only while the engine has a current session; a test that finishes the session has to
    // check current() instead.
    const SessionRun& run() { return engine().current()->run; }
    // Moves the wall time without firing, then lets one tick run.
    void tickAt(const QDateTime& t) {
        // One second short of the target, so the single tick lands exactly on t, however much time
        // was skipped before it.
        clock().setNow(t.addSecs(-1));
        advance(1);
    }

    QString id;
    QDateTime start;
};

TEST_F(SessionPauseTest, APauseFreesTheScreenAndIsWrittenDown) {
    clock().setNow(t(10, 10));
    // Drops the calls made while the session started, so the exact list below holds only what the
    // pause caused.
    presenter().calls.clear();
    engine().pause(15, QStringLiteral("phone call"));

    EXPECT_EQ(run().phase, SessionRun::Phase::paused(t(10, 25)));
    EXPECT_EQ(record()->status(), SessionStatus::paused);
    EXPECT_EQ(record()->pausedAt(), std::optional(t(10, 10)));
    EXPECT_EQ(record()->pausedUntil(), std::optional(t(10, 25)));
    EXPECT_EQ(record()->pauseReason(), std::optional(QStringLiteral("phone call")));
    ASSERT_EQ(logged(EventKind::pause).size(), 1);
    EXPECT_EQ(logged(EventKind::pause).first()->reason(), std::optional(QStringLiteral("phone call")));
    EXPECT_EQ(presenter().calls,
              (QList<QString>{QStringLiteral("applyLockdown"), QStringLiteral("setDim"),
                              QStringLiteral("showSiteCover"), QStringLiteral("raise")}));
    EXPECT_FALSE(presenter().lockdown);
    EXPECT_FALSE(presenter().dim);
    EXPECT_TRUE(engine().hasOpenRun()); // interrupts stay held back
}

TEST_F(SessionPauseTest, APauseCountsAsLongAsItLasted) {
    // Paused for 15 minutes at 10:10, in the block started at 10:00.
    struct Case {
        const char* name;
        QTime resumedAt;
        bool byHand;
        double pausedSeconds;
        QTime blockEnds;
    };
    // The block ends at 10:00 plus its 25 minutes plus the time really paused. Asleep until 11:00,
    // the pause lasts from 10:10 to the first tick, 50 minutes or 3000 seconds, not the 15 asked
    // for, so the block ends at 11:15.
    const QList<Case> cases{
        {"resumed by hand at 10:13", QTime(10, 13), true, 180, QTime(10, 28)},
        {"left alone", QTime(10, 25), false, 900, QTime(10, 40)},
        {"asleep until 11:00", QTime(11, 0), false, 3000, QTime(11, 15)},
    };
    // SetUp already used day 10, and a new day gives each case its own session and occurrence ids.
    int day = 11;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine().endEarly(std::nullopt); // each case on a day of its own
        begin(day++);
        const auto when = [&](QTime time) { return t(time.hour(), time.minute()); };
        clock().setNow(t(10, 10));
        engine().pause(15, QStringLiteral("tea"));
        if (c.byHand) {
            clock().setNow(when(c.resumedAt));
            engine().resume();
        } else {
            tickAt(when(c.resumedAt));
        }
        ASSERT_TRUE(run().isActive());
        EXPECT_EQ(run().pausedSeconds, c.pausedSeconds);
        EXPECT_EQ(record()->status(), SessionStatus::active);
        EXPECT_EQ(record()->pausedSeconds(), c.pausedSeconds);
        // Resuming clears both pause times but keeps the reason, which stays readable on the
        // record.
        EXPECT_FALSE(record()->pausedAt());
        EXPECT_FALSE(record()->pausedUntil());
        EXPECT_EQ(record()->pauseReason(), std::optional(QStringLiteral("tea")));
        // One second before its end the block still runs; the tick at the end itself moves on.
        tickAt(when(c.blockEnds).addSecs(-1));
        EXPECT_EQ(run().blockIndex, 0);
        tickAt(when(c.blockEnds));
        EXPECT_EQ(run().blockIndex, 1);
    }
}

TEST_F(SessionPauseTest, EndingARestEarlyCountsTheWholeMinutesRested) {
    tickAt(t(10, 25));
    ASSERT_EQ(run().blockIndex, 1);
    const QDateTime ended = t(10, 26, 30);
    clock().setNow(ended);

    engine().endRestEarly();

    EXPECT_EQ(run().blockIndex, 2);
    // The last work block counts from the moment the rest was cut, not from the rest's planned end
    // at 10:35.
    EXPECT_EQ(run().blockStartedAt, std::optional(ended));
    EXPECT_EQ(record()->blockIndex(), 2);
    EXPECT_EQ(record()->blockStartedAt(), std::optional(ended));
    const QList<BlockRecord*> written = blockRecords();
    ASSERT_EQ(written.size(), 2);
    // The rest ran from 10:25 to 10:26:30; the 90 seconds round down to 1 minute.
    EXPECT_EQ(written.last()->actualMinutes(), 1);
    EXPECT_EQ(written.last()->kindRaw(), std::optional(QStringLiteral("rest")));
    EXPECT_EQ(presenter().shownBlocks.last().index, 2);
    EXPECT_TRUE(presenter().lockdown); // the work block's lockdown, at once
}

TEST_F(SessionPauseTest, EndingTheLastBlockEarlyWhenItIsARestCompletesTheSession) {
    engine().endEarly(std::nullopt);
    const QDateTime restStart = at(2025, 3, 10, 11);
    scheduleBlocks(QStringLiteral("b"), restStart, numbered({rest(10)}));
    launch(restStart);
    engine().start();
    engine().startSession();
    clock().setNow(restStart.addSecs(200));

    engine().endRestEarly();

    EXPECT_FALSE(engine().current());
    const QString key = SessionOccurrence::id(QStringLiteral("b"), restStart);
    EXPECT_EQ(recordOf(key)->status(), SessionStatus::completed);
    QList<BlockRecord*> written;
    // Filters by occurrence so that records of the session ended at the top of the test cannot
    // count here.
    for (BlockRecord* r : blockRecords()) {
        if (r->occurrenceID() == key)
            written.append(r);
    }
    ASSERT_EQ(written.size(), 1);
    // 200 seconds are 3 whole minutes.
    EXPECT_EQ(written.first()->actualMinutes(), 3);
    // Ending the first session early logged no completion, so the single event is this session's.
    EXPECT_EQ(logged(EventKind::sessionCompleted).size(), 1);
}

TEST_F(SessionPauseTest, PausesAndRestEndsOutOfPlaceDoNothing) {
    engine().endRestEarly(); // a work block
    EXPECT_EQ(run().blockIndex, 0);

    tickAt(t(10, 25));
    // A rest can be paused too; only the second pause is refused, and it logs nothing.
    engine().pause(5, QStringLiteral("x"));
    engine().pause(5, QStringLiteral("again")); // paused already
    engine().endRestEarly();                     // paused in a rest
    EXPECT_EQ(run().phase.kind, SessionRun::Phase::Kind::paused);
    EXPECT_EQ(run().blockIndex, 1);
    EXPECT_EQ(logged(EventKind::pause).size(), 1);

    // Before a session has started, or with none.
    engine().endEarly(std::nullopt);
    const QDateTime later = at(2025, 3, 10, 15);
    schedule(QStringLiteral("c"), later);
    launch(later.addSecs(30));
    // Typing holds the nag back, which keeps the due session pending rather than nagging.
    typing();
    engine().start();
    ASSERT_EQ(engine().current()->run.phase.kind, SessionRun::Phase::Kind::pending);
    engine().pause(5, QStringLiteral("x"));
    engine().resume();
    engine().endRestEarly();
    EXPECT_EQ(engine().current()->run.phase.kind, SessionRun::Phase::Kind::pending);
    // Still the one pause from the rest above.
    EXPECT_EQ(logged(EventKind::pause).size(), 1);
    // Also shows that ending a paused session early logs no pause end.
    EXPECT_TRUE(logged(EventKind::pauseEnded).isEmpty());
}
