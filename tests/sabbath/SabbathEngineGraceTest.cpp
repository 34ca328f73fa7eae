#include "sabbath/SabbathEngineFixture.h"

using namespace std::chrono_literals;
using Phase = SabbathEngine::Phase;
using PhaseKind = SabbathEngine::PhaseKind;

namespace {

// One card shown: seconds into the grace period, and whether it was the final one.
struct Shown {
    qint64 elapsed;
    bool final;
    friend bool operator==(const Shown&, const Shown&) = default;
};
void PrintTo(const Shown& shown, std::ostream* out) {
    *out << (shown.final ? "final@" : "regular@") << shown.elapsed;
}

} // namespace

TEST_F(SabbathEngineTest, AGracePeriodIsStoredLoggedSurvivesARestartAndEndsWithTheScreen) {
    launch(sunday);
    ASSERT_TRUE(lordsDayScreenUp());

    engine().startGrace(15);
    const QDateTime ends = sunday.addSecs(15 * 60);
    EXPECT_EQ(engine().phase(), Phase::grace(ends, 15));
    EXPECT_EQ(engine().graceEnds(), ends);
    EXPECT_EQ(engine().graceMinutes(), 15);
    EXPECT_TRUE(lock().phase().isIdle());
    EXPECT_FALSE(app->overlay.showing);
    EXPECT_TRUE(engine().suppressesInterrupts());
    EXPECT_FALSE(app->context->hasChanges());
    const Stored kept = stored();
    EXPECT_EQ(kept.graceEnds, ends);
    EXPECT_EQ(kept.graceMinutes, 15);
    EXPECT_EQ(kept.exceptionDay, std::nullopt);
    const QList<Event*> graces = logged(EventKind::sabbathGrace);
    ASSERT_EQ(graces.size(), 1);
    EXPECT_EQ(graces[0]->timestamp(), sunday);
    EXPECT_EQ(graces[0]->reason(), std::nullopt);
    EXPECT_EQ(graces[0]->payloadValue(), EventPayload::minutes(15));
    EXPECT_TRUE(logged(EventKind::escHold).isEmpty()); // ended as answered, not skipped

    // Quitting five minutes in and launching again resumes it, lock-free.
    launch(sunday.addSecs(5 * 60));
    EXPECT_EQ(engine().phase(), Phase::grace(ends, 15));
    EXPECT_TRUE(lock().phase().isIdle());

    advanceTo(ends.addSecs(-1));
    EXPECT_EQ(engine().phaseKind(), PhaseKind::grace);
    EXPECT_DOUBLE_EQ(engine().graceRemaining(), 1);
    advance(1s); // no time left counts as ended
    EXPECT_EQ(engine().phaseKind(), PhaseKind::disclaimer);
    EXPECT_EQ(engine().graceRemaining(), 0);
    EXPECT_TRUE(lordsDayScreenUp());
    const Stored cleared = stored();
    EXPECT_EQ(cleared.graceEnds, std::nullopt);
    EXPECT_EQ(cleared.graceMinutes, std::nullopt);
}

TEST_F(SabbathEngineTest, ReminderCardsComeEveryFifteenMinutesAndTheFinalOneInTheLastFive) {
    struct Case {
        qint64 minutes;
        QList<Shown> cards;
    };
    const Case cases[] = {
        {5, {{1, true}}}, // at the first tick: no more than 300 s remain
        {10, {{300, true}}},
        {15, {{600, true}}},
        {30, {{900, false}, {1500, true}}},
        {60, {{900, false}, {1800, false}, {2700, false}, {3300, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        launch(sunday);
        QList<Shown> cards;
        QObject::connect(&engine(), &SabbathEngine::reminderShown, &engine(), [&] {
            cards.append({sunday.secsTo(engine().now()), engine().reminderIsFinal()});
        });
        engine().startGrace(c.minutes);

        // Nobody dismisses anything: a regular card is shown again where it stands.
        advance(std::chrono::seconds(c.minutes * 60 - 1));
        EXPECT_EQ(cards, c.cards);
        EXPECT_TRUE(engine().reminderVisible());
        EXPECT_TRUE(engine().reminderIsFinal());

        advance(1s);
        EXPECT_FALSE(engine().reminderVisible());
        EXPECT_TRUE(lordsDayScreenUp());
    }
}

TEST_F(SabbathEngineTest, OnlyARegularCardCanBeDismissed) {
    launch(sunday);
    engine().startGrace(60);
    advance(900s);
    ASSERT_TRUE(engine().reminderVisible());
    ASSERT_FALSE(engine().reminderIsFinal());

    engine().dismissReminder();
    EXPECT_FALSE(engine().reminderVisible());
    advance(899s);
    EXPECT_FALSE(engine().reminderVisible());
    advance(1s);
    EXPECT_TRUE(engine().reminderVisible());
    EXPECT_EQ(engine().lastReminderAt(), sunday.addSecs(1800));

    advanceTo(sunday.addSecs(3300));
    ASSERT_TRUE(engine().reminderIsFinal());
    engine().dismissReminder();
    EXPECT_TRUE(engine().reminderVisible());
    advance(299s);
    EXPECT_TRUE(engine().reminderVisible());
}

TEST_F(SabbathEngineTest, AnExceptionLastsTheWholeLocalDayAndOnlyThatDay) {
    // The Sunday the clocks go forward: it began at 23:00 UTC on Saturday.
    const QDateTime morning = berlin(2025, 3, 30, 10);
    launch(morning);
    ASSERT_TRUE(lordsDayScreenUp());

    engine().takeException(QStringLiteral("Exam revision"));
    EXPECT_EQ(engine().phaseKind(), PhaseKind::exception);
    EXPECT_TRUE(lock().phase().isIdle());
    EXPECT_FALSE(engine().suppressesInterrupts());
    EXPECT_EQ(stored().exceptionDay, utc(2025, 3, 29, 23));
    const QList<Event*> exceptions = logged(EventKind::sabbathException);
    ASSERT_EQ(exceptions.size(), 1);
    EXPECT_EQ(exceptions[0]->timestamp(), morning);
    EXPECT_EQ(exceptions[0]->reason(), QStringLiteral("Exam revision"));
    EXPECT_EQ(exceptions[0]->payloadValue(), EventPayload::none());

    advance(6h);
    EXPECT_EQ(engine().phaseKind(), PhaseKind::exception);
    EXPECT_TRUE(lock().phase().isIdle());

    launch(berlin(2025, 3, 30, 23, 30)); // late that evening
    EXPECT_EQ(engine().phaseKind(), PhaseKind::exception);
    EXPECT_TRUE(lock().phase().isIdle());

    launch(berlin(2025, 4, 6, 10)); // a week later
    EXPECT_EQ(engine().phaseKind(), PhaseKind::disclaimer);
    EXPECT_TRUE(lordsDayScreenUp());
}

TEST_F(SabbathEngineTest, ALaunchResumesOnlyWhatTheStoreHoldsForTodaysRestDay) {
    struct Case {
        const char* name;
        QDateTime at;
        bool sabbathMode;
        std::optional<qint64> graceLeft; // seconds from the launch
        std::optional<qint64> graceMinutes;
        bool exceptionToday;
        PhaseKind phase;
        qint64 minutes; // of a resumed grace period
        bool card;      // a regular card at once: 15 minutes have passed
    };
    const Case cases[] = {
        {"a grace period with 10 minutes left", sunday, true, 600, 15, false, PhaseKind::grace,
         15, false},
        {"its length lost, 9:10 left", sunday, true, 550, std::nullopt, false, PhaseKind::grace,
         10, false},
        {"20 minutes into an hour", sunday, true, 2400, 60, false, PhaseKind::grace, 60, true},
        {"a grace period that ran out", sunday, true, -60, 15, false, PhaseKind::disclaimer, 0,
         false},
        {"an exception beats a grace period", sunday, true, 600, 15, true, PhaseKind::exception, 0,
         false},
        {"a weekday", monday, true, 600, 15, true, PhaseKind::off, 0, false},
        {"Sabbath mode off", sunday, false, 600, 15, true, PhaseKind::off, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<QDateTime> ends;
        if (c.graceLeft)
            ends = c.at.addSecs(*c.graceLeft);
        seedState(ends, c.graceMinutes,
                  c.exceptionToday ? std::optional(calendar.startOfDay(c.at)) : std::nullopt);

        launch(c.at, c.sabbathMode);
        EXPECT_EQ(engine().phaseKind(), c.phase);
        EXPECT_EQ(engine().graceMinutes(), c.minutes);
        EXPECT_EQ(engine().reminderVisible(), c.card);
        EXPECT_FALSE(engine().reminderIsFinal());
        EXPECT_EQ(lordsDayScreenUp(), c.phase == PhaseKind::disclaimer);
        app.reset();
        seedState(std::nullopt, std::nullopt, std::nullopt);
    }
}

TEST_F(SabbathEngineTest, AFailedSaveLeavesNothingHalfWrittenAndTheUserStillGetsOut) {
    for (const bool grace : {true, false}) {
        SCOPED_TRACE(grace ? "grace" : "exception");
        launch(sunday);
        app->context->failNextSave(
            StoreError::store(StoreError::injectedFailure, QStringLiteral("disk full")));
        if (grace)
            engine().startGrace(10);
        else
            engine().takeException(QStringLiteral("Exam"));

        EXPECT_EQ(engine().phaseKind(), grace ? PhaseKind::grace : PhaseKind::exception);
        EXPECT_TRUE(lock().phase().isIdle());
        EXPECT_FALSE(app->context->hasChanges());
        const Stored kept = stored();
        EXPECT_EQ(kept.graceEnds, std::nullopt);
        EXPECT_EQ(kept.exceptionDay, std::nullopt);
        EXPECT_TRUE(logged(grace ? EventKind::sabbathGrace : EventKind::sabbathException).isEmpty());
    }
}

TEST_F(SabbathEngineTest, SettingsThatCannotBeReadMakeNoRestDay) {
    launch(sunday);
    app->context->failNextFetch(
        StoreError::store(StoreError::injectedFailure, QStringLiteral("unreadable")));
    EXPECT_FALSE(engine().isSabbathToday());
}

TEST_F(SabbathEngineTest, ANewGracePeriodOrAnExceptionTakesAwayTheCardOfTheLastOne) {
    for (const bool exception : {false, true}) {
        SCOPED_TRACE(exception ? "exception" : "new grace period");
        launch(sunday);
        engine().startGrace(5);
        advance(1s);
        ASSERT_TRUE(engine().reminderIsFinal());

        if (exception)
            engine().takeException(QStringLiteral("Exam"));
        else
            engine().startGrace(30);
        EXPECT_FALSE(engine().reminderVisible());
        advance(10min);
        EXPECT_FALSE(engine().reminderVisible());
    }
}
