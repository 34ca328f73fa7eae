#include "session/SessionEngineFixture.h"

#include "report/ReportBuilder.h"

// Each occurrence runs, ends and is counted once: one the menu starts ahead of
// its day is not nagged, expired or offered again when the day comes, and an
// occurrence that lay in the past when its session was saved is never counted
// as missed.
class SessionOnceTest : public SessionEngineTest {
protected:
    using Status = SessionEngine::TodayRow::Status;

    WeeklyReport report() {
        return ReportBuilder::build(*app->context, calendar.startOfWeek(now()), calendar, now());
    }
    std::optional<SessionEngine::TodayRow> rowOf(const QString& key) {
        for (const SessionEngine::TodayRow& row : engine().todayRows(std::nullopt, calendar))
            if (row.id == key)
                return row;
        return std::nullopt;
    }
    // Saved as the editor or an import saves: through the application's context.
    void saveNow(const QString& id, const QDateTime& start, bool daily) {
        ScheduleDraft draft = ScheduleStore::load(*app->context, calendar);
        draft.templates.insert(id, DraftTemplate{id, id, {work(30)}});
        std::optional<RecurrenceRule> rule;
        if (daily)
            rule = RecurrenceRule{RecurrenceFrequency::daily, {}, start, std::nullopt};
        draft.sessions.insert(id, DraftSession{id, id, start, rule});
        ScheduleStore::save(draft, *app->context);
    }
    void storeRecord(OccurrenceRecord* record) {
        const std::unique_ptr<ModelContext> other = store.open();
        other->insert(record);
        other->save();
    }
    const QString morning = QStringLiteral("morning");
    const QList<SessionBlock> blocks = numbered({work(25), rest(5)});
};

TEST_F(SessionOnceTest, AfterTodaysOccurrenceExpiredTomorrowsStartsNowAndRunsOnce) {
    const QDateTime nine = at(2025, 3, 10, 9);
    const QString tomorrows = SessionOccurrence::id(morning, nine.addDays(1));
    scheduleBlocks(morning, nine, blocks, true);
    // The day's last session ran, so the morning's window closed at 11:30.
    schedule(QStringLiteral("x"), at(2025, 3, 10, 12), 30);
    auto* ran = new OccurrenceRecord(SessionOccurrence::id(QStringLiteral("x"), at(2025, 3, 10, 12)),
                                     QStringLiteral("x"), at(2025, 3, 10, 12), std::nullopt);
    ran->setStatus(SessionStatus::completed);
    storeRecord(ran);
    launch(at(2025, 3, 10, 19));
    engine().start();

    ASSERT_EQ(rowOf(SessionOccurrence::id(morning, nine))->status, Status::expired);
    ASSERT_TRUE(engine().next());
    EXPECT_EQ(engine().next()->occurrence.id(), tomorrows);
    const qint64 doneBefore = report().sessionsDone;
    ASSERT_TRUE(engine().offersNext());
    engine().startSession();
    ASSERT_TRUE(engine().current());
    EXPECT_EQ(engine().current()->occurrence.id(), tomorrows);
    EXPECT_FALSE(engine().offersNext());
    advance(30 * 60 + 1);
    EXPECT_FALSE(engine().current());
    // Offered now: the day after's, never the one that ran.
    ASSERT_TRUE(engine().offersNext());
    EXPECT_EQ(engine().next()->occurrence.scheduledStart, nine.addDays(2));

    // Its own morning comes: no nag, no expiry, and its row is done.
    clock().setNow(nine.addDays(1));
    engine().refresh();
    EXPECT_FALSE(engine().current());
    EXPECT_FALSE(lock().phase().isArmed() || lock().phase().isEngaged());
    clock().setNow(at(2025, 3, 11, 13));
    engine().refresh();
    EXPECT_EQ(rowOf(tomorrows)->status, Status::done);
    EXPECT_EQ(logged(EventKind::sessionStarted).size(), 1);
    EXPECT_EQ(logged(EventKind::sessionExpired).size(), 1);
    const WeeklyReport week = report();
    EXPECT_EQ(week.expiredSessions, 1);
    EXPECT_EQ(week.sessionsDone, doneBefore + 1);
    EXPECT_EQ(week.overriddenSessions, 0);
}

TEST_F(SessionOnceTest, AnOccurrenceStartedNowAndEndedEarlyIsNotOfferedAgain) {
    const QDateTime nine = at(2025, 3, 10, 9);
    const QString key = SessionOccurrence::id(morning, nine);
    scheduleBlocks(morning, nine, blocks, true);
    launch(at(2025, 3, 10, 8));
    engine().start();

    ASSERT_TRUE(engine().offersNext());
    engine().startSession();
    ASSERT_TRUE(engine().current());
    EXPECT_EQ(engine().current()->occurrence.id(), key);
    EXPECT_EQ(rowOf(key)->status, Status::active);
    EXPECT_FALSE(engine().offersNext());

    advance(10 * 60);
    engine().endEarly(QStringLiteral("tired"));
    EXPECT_EQ(rowOf(key)->status, Status::done);
    // What the menu offers now is the next day's occurrence.
    ASSERT_TRUE(engine().next());
    EXPECT_EQ(engine().next()->occurrence.scheduledStart, nine.addDays(1));

    // Past its window: done, never expired as well.
    advance(3 * 3600);
    engine().refresh();
    EXPECT_EQ(rowOf(key)->status, Status::done);
    const WeeklyReport week = report();
    EXPECT_EQ(week.overriddenSessions, 1);
    EXPECT_EQ(week.expiredSessions, 0);
    EXPECT_EQ(week.minutesMissed, 15);

    // Started from the menu that day, the next day's occurrence runs.
    clock().setNow(at(2025, 3, 11, 8));
    engine().refresh();
    ASSERT_TRUE(engine().offersNext());
    engine().startSession();
    ASSERT_TRUE(engine().current());
    EXPECT_EQ(engine().current()->occurrence.scheduledStart, nine.addDays(1));
    EXPECT_EQ(logged(EventKind::sessionStarted).size(), 2);
}

// Saved after its start, an occurrence is due like any other while its window
// is open: listed, nagged, and what the menu starts once the nag is skipped.
// Left until its window closes, it is not counted as missed.
TEST_F(SessionOnceTest, AnOccurrenceStartedBeforeItsSessionWasSavedIsDueWhileItsWindowIsOpen) {
    struct Case {
        const char* name;
        bool daily;
        QDateTime start; // today's occurrence
        QDateTime savedAt;
        QString detail;
        QDateTime closes;
        bool startFromMenu; // else the user types until the window closes
    };
    // The daily session runs from yesterday, 30 minutes at 8:00 PM; the
    // one-off comes before a session stored for 8:00 PM.
    const Case cases[] = {
        {"daily, started from the menu", true, at(2025, 3, 10, 20), at(2025, 3, 10, 21, 5),
         QStringLiteral("8:00 PM · start by Tue 7:30 PM"), at(2025, 3, 11, 19, 30), true},
        {"daily, left", true, at(2025, 3, 10, 20), at(2025, 3, 10, 21, 5),
         QStringLiteral("8:00 PM · start by Tue 7:30 PM"), at(2025, 3, 11, 19, 30), false},
        {"one-off, started from the menu", false, at(2025, 3, 10, 18, 50), at(2025, 3, 10, 19),
         QStringLiteral("6:50 PM · start by 7:30 PM"), at(2025, 3, 10, 19, 30), true},
        {"one-off, left", false, at(2025, 3, 10, 18, 50), at(2025, 3, 10, 19),
         QStringLiteral("6:50 PM · start by 7:30 PM"), at(2025, 3, 10, 19, 30), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store = TempStore(TessilorSchemaV4::models());
        if (!c.daily)
            schedule(QStringLiteral("later"), at(2025, 3, 10, 20), 60); // planned before the launch
        launch(c.savedAt);
        state()->setTierIndex(3);
        app->context->save();
        engine().start();
        if (!c.startFromMenu)
            typing();
        const QDateTime first = c.daily ? c.start.addDays(-1) : c.start;
        saveNow(morning, first, c.daily);
        engine().refresh(); // as whoever saves does
        const QString key = SessionOccurrence::id(morning, c.start);

        // Nagged at once, and its row says so.
        ASSERT_TRUE(engine().current());
        EXPECT_EQ(engine().current()->occurrence.id(), key);
        ASSERT_TRUE(rowOf(key));
        EXPECT_EQ(rowOf(key)->status, Status::active);

        if (c.startFromMenu) {
            ASSERT_TRUE(lock().phase().isEngaged(LockKind::sessionNag));
            lock().send(LockEvent::escHold(now()));
            EXPECT_FALSE(engine().current());
            const std::optional<SessionEngine::TodayRow> row = rowOf(key);
            ASSERT_TRUE(row);
            EXPECT_EQ(row->status, Status::upcoming);
            EXPECT_EQ(row->detail, c.detail);
            ASSERT_TRUE(engine().offersNext());
            EXPECT_EQ(engine().next()->occurrence.id(), key);
            engine().startSession();
            ASSERT_TRUE(engine().current());
            EXPECT_EQ(engine().current()->occurrence.id(), key);
            EXPECT_EQ(runPhase(), SessionRun::Phase::Kind::active);
            EXPECT_EQ(rowOf(key)->status, Status::active);
            EXPECT_EQ(logged(EventKind::sessionStarted).size(), 1);
            continue;
        }

        // The nag waits for the typing to stop, until the window closes.
        EXPECT_TRUE(lock().phase().isArmed(LockKind::sessionNag));
        clock().setNow(c.closes);
        engine().tick();
        EXPECT_FALSE(engine().current());
        EXPECT_TRUE(lock().phase().isIdle());
        ASSERT_TRUE(engine().next());
        EXPECT_NE(engine().next()->occurrence.id(), key);
        EXPECT_EQ(recordOf(key)->status(), SessionStatus::pending);
        EXPECT_TRUE(logged(EventKind::sessionExpired).isEmpty());
        EXPECT_TRUE(blockRecords().isEmpty());
        EXPECT_EQ(state()->tierIndex(), 3);
        EXPECT_EQ(report().expiredSessions, 0);
        if (!c.daily) { // the daily one's row is yesterday's by now
            ASSERT_TRUE(rowOf(key));
            EXPECT_EQ(rowOf(key)->status, Status::passedOver);
        }
    }
}

TEST_F(SessionOnceTest, AnOccurrenceOverBeforeItsSessionWasSavedIsNeverCounted) {
    launch(at(2025, 3, 10, 19));
    engine().start();
    // Saved at 19:00, from yesterday 9:00: yesterday's window closed at 8:30
    // this morning, today's is open until 8:30 tomorrow.
    const QDateTime yesterday = at(2025, 3, 9, 9);
    saveNow(morning, yesterday, true);
    engine().refresh();
    ASSERT_TRUE(engine().current());
    EXPECT_EQ(engine().current()->occurrence.scheduledStart, yesterday.addDays(1));

    // After a restart past both windows: neither is expired or counted.
    launch(at(2025, 3, 11, 8, 40));
    engine().start();
    EXPECT_FALSE(engine().current());
    EXPECT_TRUE(logged(EventKind::sessionExpired).isEmpty());
    EXPECT_TRUE(blockRecords().isEmpty());
    EXPECT_EQ(report().expiredSessions, 0);
    // Today's occurrence is due as usual.
    clock().setNow(at(2025, 3, 11, 9));
    engine().refresh();
    ASSERT_TRUE(engine().current());
    EXPECT_EQ(engine().current()->occurrence.scheduledStart, yesterday.addDays(2));
}

// Moved to a start whose window had closed before the edit was saved, an
// occurrence was never the user's to start: it is passed over, not expired,
// and counts against nothing. Moved on again, it is due and counted as usual.
TEST_F(SessionOnceTest, AnEditIntoThePastIsPassedOver) {
    // At 12:10 the essay is moved from 15:00 to 8:00; with the talk at 13:00
    // after it, its window closed at 12:00.
    const QDateTime eight = at(2025, 3, 10, 8);
    const QDateTime three = at(2025, 3, 10, 15);
    const QString essay = QStringLiteral("essay");
    for (const bool oneOccurrence : {false, true}) {
        SCOPED_TRACE(oneOccurrence ? "one occurrence moved" : "the session edited");
        store = TempStore(TessilorSchemaV4::models());
        schedule(QStringLiteral("talk"), at(2025, 3, 10, 13), 30);
        schedule(essay, three, 60, oneOccurrence); // the occurrence of a daily series
        launch(at(2025, 3, 10, 12, 10));
        settings()->setPenaltyMode(true);
        state()->setTierIndex(3);
        app->context->save();
        engine().start();
        ASSERT_FALSE(engine().current());

        ScheduleDraft draft = ScheduleStore::load(*app->context, calendar);
        const SessionOccurrence today{essay, three, 60, std::nullopt};
        QList<ScheduleDraft::KeyPair> moved;
        if (oneOccurrence)
            draft.overrideOccurrence(today, eight, std::nullopt, std::nullopt);
        else
            moved = draft.moveSeries(essay, double(three.secsTo(eight)));
        ScheduleStore::save(draft, *app->context, moved);
        engine().refresh(); // as whoever saves does
        const QString key = SessionOccurrence::id(essay, oneOccurrence ? three : eight);

        EXPECT_FALSE(engine().current());
        EXPECT_TRUE(lock().phase().isIdle());
        EXPECT_TRUE(logged(EventKind::sessionExpired).isEmpty());
        EXPECT_TRUE(blockRecords().isEmpty());
        EXPECT_EQ(state()->tierIndex(), 3);
        EXPECT_EQ(report().expiredSessions, 0);
        EXPECT_EQ(report().minutesMissed, 0);
        ASSERT_TRUE(rowOf(key));
        EXPECT_EQ(rowOf(key)->status, Status::passedOver);
        EXPECT_EQ(rowOf(key)->detail, QStringLiteral("not started · not counted"));
        // Later rescans leave it so.
        advance(60);
        engine().refresh();
        EXPECT_TRUE(logged(EventKind::sessionExpired).isEmpty());

        if (!oneOccurrence)
            continue;
        // Moved back to the afternoon, it has its window again, and an expiry counts.
        draft = ScheduleStore::load(*app->context, calendar);
        draft.overrideOccurrence(today, three, std::nullopt, std::nullopt);
        ScheduleStore::save(draft, *app->context);
        engine().refresh();
        EXPECT_EQ(rowOf(key)->status, Status::upcoming);
        typing();
        clock().setNow(three);
        engine().refresh();
        clock().setNow(at(2025, 3, 11, 14)); // tomorrow's essay is at 15:00
        engine().refresh();
        EXPECT_EQ(recordOf(key)->status(), SessionStatus::expired);
    }
}
