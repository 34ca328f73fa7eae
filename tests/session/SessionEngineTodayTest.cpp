/*
 * Checks the rows that list today's sessions: which sessions appear, the status each gets and the
 * text beside it. Schedules are set up before launch; stored statuses are written afterwards
 * through the application's own context, and then the rows are asked for. A row combines the
 * schedule, the stored record and the engine's current run, and its latest start depends on the
 * session that follows.
 */
#include "session/SessionEngineFixture.h"

using Status = SessionEngine::TodayRow::Status;

// Helpers to ask the engine for its rows and to put a record into a chosen status without running
// the session.
class SessionTodayTest : public SessionEngineTest {
protected:
    QList<SessionEngine::TodayRow> rows() { return engine().todayRows(std::nullopt, calendar); }
    QString keyOf(const QString& id, const QDateTime& start) {
        return SessionOccurrence::id(id, start);
    }
    // Through the application's own context.
    void setStatus(const QString& key, SessionStatus status) {
        // The application has to be launched before this is called, since the context belongs to
        // it.
        ModelContext& context = *app->context;
        OccurrenceRecord* r =
            context.fetchFirst<OccurrenceRecord>(FetchRequest().where(QStringLiteral("id"), key));
        // A session that was never nagged or started may have no record yet. The new one takes its
        // session id from the part of the key before the first @, so ids used here must not
        // contain that character.
        if (!r) {
            r = new OccurrenceRecord(key, key.section(QLatin1Char('@'), 0, 0), now(), std::nullopt);
            context.insert(r);
        }
        r->setStatus(status);
        context.save();
    }
};

TEST_F(SessionTodayTest, ADayWithoutSessionsHasNoRows) {
    schedule(QStringLiteral("a"), at(2025, 3, 11, 10));
    launch(at(2025, 3, 10, 8));
    EXPECT_TRUE(rows().isEmpty());
}

// Session a keeps no record of its own making and e gets a pending one; both read as still to
// come. An overridden session reads as done, just like a completed day's work.
TEST_F(SessionTodayTest, EachRecordStatusReadsAsItsRow) {
    const QDateTime nine = at(2025, 3, 10, 9);
    schedule(QStringLiteral("a"), nine, 30);
    schedule(QStringLiteral("b"), at(2025, 3, 10, 11), 30);
    schedule(QStringLiteral("c"), at(2025, 3, 10, 13), 30);
    schedule(QStringLiteral("d"), at(2025, 3, 10, 15), 30);
    schedule(QStringLiteral("e"), at(2025, 3, 10, 17), 30);
    schedule(QStringLiteral("f"), at(2025, 3, 11, 7), 30); // tomorrow
    launch(at(2025, 3, 10, 8));
    setStatus(keyOf(QStringLiteral("b"), at(2025, 3, 10, 11)), SessionStatus::overridden);
    setStatus(keyOf(QStringLiteral("c"), at(2025, 3, 10, 13)), SessionStatus::expired);
    setStatus(keyOf(QStringLiteral("d"), at(2025, 3, 10, 15)), SessionStatus::active);
    setStatus(keyOf(QStringLiteral("e"), at(2025, 3, 10, 17)), SessionStatus::pending);

    const QList<SessionEngine::TodayRow> today = rows();

    ASSERT_EQ(today.size(), 5);
    // The latest start is the next session's start less this one's length: 11:00 less 30 minutes
    // is 10:30.
    EXPECT_EQ(today.at(0), (SessionEngine::TodayRow{keyOf(QStringLiteral("a"), nine),
                                                    QStringLiteral("a study"), 30, Status::upcoming,
                                                    QStringLiteral("9:00 AM · start by 10:30 AM")}));
    EXPECT_EQ(today.at(1).status, Status::done);
    EXPECT_EQ(today.at(1).detail, QStringLiteral("done"));
    EXPECT_EQ(today.at(2).status, Status::expired);
    EXPECT_EQ(today.at(2).detail, QStringLiteral("expired"));
    // Open in the store, but no run is current: no progress to show.
    EXPECT_EQ(today.at(3).status, Status::active);
    EXPECT_EQ(today.at(3).detail, QStringLiteral("in progress"));
    // The day's last session may start until tomorrow's first begins: that
    // time names its day.
    EXPECT_EQ(today.at(4).detail, QStringLiteral("5:00 PM · start by Tue 6:30 AM"));
}

TEST_F(SessionTodayTest, BlockProgressBelongsToTheCurrentRunsRowOnly) {
    const QDateTime ten = at(2025, 3, 10, 10);
    scheduleBlocks(QStringLiteral("a"), ten, numbered({work(25), rest(5), work(25)}));
    schedule(QStringLiteral("b"), at(2025, 3, 10, 14), 30);
    launch(ten.addSecs(30));
    // The engine starts before b is marked active, so it takes up a and leaves b open in the store
    // only.
    engine().start(); // a is nagged
    // b is open in the store too (a run the restore did not take up).
    setStatus(keyOf(QStringLiteral("b"), at(2025, 3, 10, 14)), SessionStatus::active);

    QList<SessionEngine::TodayRow> today = rows();
    ASSERT_EQ(today.size(), 2);
    // A nagged run already counts as active in the list and shows its first block.
    EXPECT_EQ(today.at(0).status, Status::active);
    EXPECT_EQ(today.at(0).detail, QStringLiteral("block 1 of 3"));
    EXPECT_EQ(today.at(1).detail, QStringLiteral("in progress"));
    // The last occurrence of the range has no latest start.
    EXPECT_EQ(today.at(1).minutes, 30);
}

// The number shown is the block's index plus one, 4 giving 5, and it is not limited by the total
// passed beside it.
TEST_F(SessionTodayTest, TheBlockNumberIsTheBlocksOwnIndex) {
    SessionBlock block = work(25);
    block.index = 4;
    EXPECT_EQ(SessionEngine::todayBlockText(block, 3), QStringLiteral("block 5 of 3"));
}

// The clocks skip from 2:00 to 3:00 between the two sessions. Half an hour before 3:30 is 3:00,
// the first minute after the gap, and b has no session after it to set a limit.
TEST_F(SessionTodayTest, TimesAreWallTimesOnTheDaylightSavingDay) {
    schedule(QStringLiteral("a"), at(2025, 3, 30, 1, 30), 30);
    schedule(QStringLiteral("b"), at(2025, 3, 30, 3, 30), 30);
    launch(at(2025, 3, 30, 0, 10));
    const QList<SessionEngine::TodayRow> today = rows();
    ASSERT_EQ(today.size(), 2);
    EXPECT_EQ(today.at(0).detail, QStringLiteral("1:30 AM · start by 3:00 AM"));
    EXPECT_EQ(today.at(1).detail, QStringLiteral("3:30 AM"));
}
