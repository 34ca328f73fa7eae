#include "sabbath/SabbathEngineFixture.h"

#include <QSignalSpy>

using namespace std::chrono_literals;
using Phase = SabbathEngine::Phase;
using PhaseKind = SabbathEngine::PhaseKind;

TEST_F(SabbathEngineTest, TheRestDayIsTheLocalSundayAcrossDaylightSavingChanges) {
    struct Case {
        const char* name;
        QDateTime at;
        bool sabbathMode;
        bool debugSunday;
        bool restDay;
    };
    const Case cases[] = {
        {"Saturday's last second", berlin(2025, 3, 8, 23, 59, 59), true, false, false},
        {"Sunday's first second", berlin(2025, 3, 9, 0, 0, 0), true, false, true},
        {"Monday's first second", berlin(2025, 3, 10, 0, 0, 0), true, false, false},
        // Clocks go forward on 2025-03-30: a Sunday of 23 hours, begun in winter time.
        {"before the short Sunday", utc(2025, 3, 29, 22, 59, 59), true, false, false},
        {"the short Sunday begins", utc(2025, 3, 29, 23), true, false, true},
        {"the short Sunday's last second", utc(2025, 3, 30, 21, 59, 59), true, false, true},
        {"Monday after the short Sunday", utc(2025, 3, 30, 22), true, false, false},
        // Clocks go back on 2025-10-26: a Sunday of 25 hours.
        {"before the long Sunday", utc(2025, 10, 25, 21, 59, 59), true, false, false},
        {"the long Sunday begins", utc(2025, 10, 25, 22), true, false, true},
        {"the long Sunday's last second", utc(2025, 10, 26, 22, 59, 59), true, false, true},
        {"Monday after the long Sunday", utc(2025, 10, 26, 23), true, false, false},
        {"a Sunday with Sabbath mode off", sunday, false, false, false},
        {"a weekday treated as Sunday", monday, true, true, true},
        {"treated as Sunday with Sabbath mode off", monday, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        debugSunday = c.debugSunday;
        launch(c.at, c.sabbathMode);
        EXPECT_EQ(engine().isSabbathToday(), c.restDay);
        EXPECT_EQ(engine().phaseKind(), c.restDay ? PhaseKind::disclaimer : PhaseKind::off);
        EXPECT_EQ(lordsDayScreenUp(), c.restDay);
        EXPECT_EQ(engine().suppressesInterrupts(), c.restDay);
    }
}

TEST_F(SabbathEngineTest, TheTickRunsOnlyWhileStartedAndNotifiesOnlyChanges) {
    launch(sunday, true, false);
    EXPECT_FALSE(engine().ticking());
    advance(5s);
    EXPECT_EQ(engine().now(), sunday); // the time the engine was made
    EXPECT_TRUE(lock().phase().isIdle());

    engine().start();
    EXPECT_TRUE(engine().ticking());
    EXPECT_TRUE(lordsDayScreenUp());
    EXPECT_EQ(engine().dayKey(), QStringLiteral("2025-03-08 23:00:00 +0000"));

    QSignalSpy phase(&engine(), &SabbathEngine::phaseChanged);
    QSignalSpy now(&engine(), &SabbathEngine::nowChanged);
    QSignalSpy remaining(&engine(), &SabbathEngine::graceRemainingChanged);
    QSignalSpy visible(&engine(), &SabbathEngine::reminderVisibleChanged);
    QSignalSpy day(&engine(), &SabbathEngine::dayKeyChanged);
    advance(10s);
    EXPECT_EQ(now.count(), 10);
    EXPECT_EQ(phase.count(), 0);
    EXPECT_EQ(remaining.count(), 0);
    EXPECT_EQ(visible.count(), 0);
    EXPECT_EQ(day.count(), 0);

    engine().startGrace(30);
    EXPECT_EQ(phase.count(), 1);
    advance(3s);
    EXPECT_EQ(remaining.count(), 4); // the start, then once a tick
    EXPECT_DOUBLE_EQ(engine().graceRemaining(), 30 * 60 - 3);

    engine().stop();
    EXPECT_FALSE(engine().ticking());
    const QDateTime stopped = engine().now();
    advance(1h);
    EXPECT_EQ(engine().now(), stopped);
    EXPECT_EQ(engine().phase(), Phase::grace(sunday.addSecs(15 + 30 * 60), 30));
}

TEST_F(SabbathEngineTest, TheDebugSundayIsActedOnInTheTickThatTheSwitchRuns) {
    launch(monday);
    EXPECT_EQ(engine().phaseKind(), PhaseKind::off);

    debugSunday = true;
    engine().tick();
    EXPECT_EQ(engine().phaseKind(), PhaseKind::disclaimer);
    EXPECT_TRUE(lordsDayScreenUp());

    debugSunday = false;
    engine().tick();
    EXPECT_EQ(engine().phaseKind(), PhaseKind::off);
    EXPECT_TRUE(lock().phase().isIdle());
    EXPECT_FALSE(app->overlay.showing);
}

TEST_F(SabbathEngineTest, SwitchingSabbathModeOffEndsTheRestDayAtTheNextTick) {
    enum class Moment { screenEngaged, screenArmed, graceWithCard };
    for (const Moment moment : {Moment::screenEngaged, Moment::screenArmed, Moment::graceWithCard}) {
        SCOPED_TRACE(static_cast<int>(moment));
        launch(sunday, true, false);
        if (moment == Moment::screenArmed)
            app->platform.probes.next.secondsSinceKeyboardInput = 0; // typing holds the lock back
        engine().start();
        if (moment == Moment::graceWithCard) {
            engine().startGrace(30);
            advance(900s);
            ASSERT_TRUE(engine().reminderVisible());
        } else {
            ASSERT_EQ(lock().phase().isArmed(LockKind::sabbathNag),
                      moment == Moment::screenArmed);
        }

        setSabbathMode(false);
        advance(1s);
        EXPECT_EQ(engine().phaseKind(), PhaseKind::off);
        EXPECT_FALSE(engine().reminderVisible());
        EXPECT_TRUE(lock().phase().isIdle());
        EXPECT_FALSE(app->overlay.showing);
        EXPECT_TRUE(logged(EventKind::escHold).isEmpty());
    }
}

TEST_F(SabbathEngineTest, AnEscHoldOrOverrideClearsTheScreenOnlyUntilTheNextTick) {
    for (const bool escHold : {true, false}) {
        SCOPED_TRACE(escHold ? "Esc hold" : "override");
        launch(sunday);
        ASSERT_TRUE(lordsDayScreenUp());

        const QDateTime at = clock().now().addMSecs(200);
        advanceTo(at);
        lock().send(escHold ? LockEvent::escHold(at) : LockEvent::override(at));
        EXPECT_TRUE(lock().phase().isIdle());
        EXPECT_EQ(engine().phaseKind(), PhaseKind::off);

        advance(800ms); // the next tick
        EXPECT_EQ(engine().phaseKind(), PhaseKind::disclaimer);
        EXPECT_TRUE(lordsDayScreenUp());
    }
}

TEST_F(SabbathEngineTest, AnotherLockKeepsTheScreenWaitingUntilItIsIdle) {
    // Saturday night a lock goes up, and is still there when Sunday begins.
    const QDateTime saturdayNight = berlin(2025, 3, 8, 23, 59, 50);
    for (const LockKind other : {LockKind::interrupt, LockKind::sessionNag}) {
        SCOPED_TRACE(rawValue(other).toStdString());
        launch(saturdayNight, true, false);
        if (other == LockKind::sessionNag)
            app->platform.probes.next.secondsSinceKeyboardInput = 0; // armed, not engaged
        lock().fireDue(other, saturdayNight);
        const LockPhase held = lock().phase();
        ASSERT_FALSE(held.isIdle());
        engine().start();

        advance(20s);
        ASSERT_TRUE(engine().isSabbathToday());
        EXPECT_EQ(engine().phaseKind(), PhaseKind::off);
        EXPECT_EQ(lock().phase(), held);
        EXPECT_TRUE(engine().suppressesInterrupts());

        if (other == LockKind::interrupt) {
            lock().send(LockEvent::escHold(clock().now()));
        } else {
            lock().endSessionLock(clock().now());
            app->platform.probes.next.secondsSinceKeyboardInput = 60;
        }
        ASSERT_TRUE(lock().phase().isIdle());
        advance(1s);
        EXPECT_EQ(engine().phaseKind(), PhaseKind::disclaimer);
        EXPECT_TRUE(lordsDayScreenUp());
    }
}

TEST_F(SabbathEngineTest, TheEngineEndsOnlyItsOwnLock) {
    // A weekday tick leaves the study session's nag alone…
    launch(monday, true, false);
    lock().fireDue(LockKind::sessionNag, monday);
    engine().start();
    advance(2s);
    EXPECT_TRUE(lock().phase().isEngaged(LockKind::sessionNag));

    // …and so do the ways out of the rest day.
    launch(sunday, true, false);
    lock().fireDue(LockKind::sessionNag, sunday);
    engine().start();
    engine().startGrace(5);
    EXPECT_TRUE(lock().phase().isEngaged(LockKind::sessionNag));
    engine().takeException(QStringLiteral("Exam"));
    EXPECT_TRUE(lock().phase().isEngaged(LockKind::sessionNag));
}

TEST_F(SabbathEngineTest, MidnightEndsAGracePeriodOnTheLongSunday) {
    // 23:30 on the Sunday the clocks go back; midnight is 23:00 UTC, 25 hours after the day began.
    launch(berlin(2025, 10, 26, 23, 30));
    engine().startGrace(60);
    advance(15min);
    ASSERT_TRUE(engine().reminderVisible());

    advanceTo(utc(2025, 10, 26, 22, 59, 59));
    EXPECT_EQ(engine().phaseKind(), PhaseKind::grace);

    advance(1s);
    EXPECT_EQ(engine().phaseKind(), PhaseKind::off);
    EXPECT_FALSE(engine().reminderVisible());
    EXPECT_TRUE(lock().phase().isIdle());
    const Stored left = stored();
    EXPECT_EQ(left.graceEnds, std::nullopt);
    EXPECT_EQ(left.graceMinutes, std::nullopt);
}

TEST_F(SabbathEngineTest, MidnightEndsAnExceptionAndARestDayAfterItBringsTheScreenBack) {
    // The short Sunday ends at 22:00 UTC; the debug switch makes Monday a rest day too.
    debugSunday = true;
    launch(berlin(2025, 3, 30, 22));
    engine().takeException(QStringLiteral("Family visit"));

    advanceTo(utc(2025, 3, 30, 21, 59, 59));
    EXPECT_EQ(engine().phaseKind(), PhaseKind::exception);
    EXPECT_TRUE(lock().phase().isIdle());

    advance(1s);
    EXPECT_EQ(engine().phaseKind(), PhaseKind::disclaimer);
    EXPECT_TRUE(lordsDayScreenUp());
    EXPECT_EQ(stored().exceptionDay, std::nullopt);
}

TEST_F(SabbathEngineTest, AChangeOfTimeZoneIsANewDay) {
    launch(sunday);
    engine().startGrace(60);
    advance(1s);

    calendar = Calendar(QTimeZone("America/New_York")); // still Sunday there, 04:00
    advance(1s);
    EXPECT_EQ(engine().phaseKind(), PhaseKind::disclaimer);
    EXPECT_TRUE(lordsDayScreenUp());
    EXPECT_EQ(stored().graceEnds, std::nullopt);
}

TEST_F(SabbathEngineTest, OutsideARestDayTheTickSleepsUntilTheDayEnds) {
    launch(berlin(2025, 3, 8, 22).addMSecs(500), true, false);
    QSignalSpy now(&engine(), &SabbathEngine::nowChanged);
    engine().start();
    EXPECT_FALSE(engine().tickingEverySecond());

    advanceTo(berlin(2025, 3, 8, 23, 59, 59));
    EXPECT_LE(now.count(), 121); // once a minute at most, never once a second
    EXPECT_TRUE(lock().phase().isIdle());

    advance(1s); // Sunday's first second
    EXPECT_TRUE(lordsDayScreenUp());
    EXPECT_TRUE(engine().tickingEverySecond());

    // A day taken as an exception sleeps again until it ends.
    engine().takeException(QStringLiteral("Wedding"));
    advance(1s);
    EXPECT_FALSE(engine().tickingEverySecond());
    now.clear();
    advanceTo(berlin(2025, 3, 9, 23, 59, 59));
    EXPECT_LE(now.count(), 24 * 60 + 1);
    EXPECT_EQ(engine().phaseKind(), PhaseKind::exception);
}

TEST_F(SabbathEngineTest, WhileAsleepSwitchingSabbathModeOnOrSettingTheClockIsSeenAtOnceOrWithinAMinute) {
    // Sabbath mode switched on: the save ticks on the next turn.
    launch(sunday, false);
    EXPECT_FALSE(engine().tickingEverySecond());
    advance(10min);
    setSabbathMode(true);
    clock().runPending();
    EXPECT_TRUE(lordsDayScreenUp());

    // The clock jumps to Sunday (set by hand, or a night asleep): seen at the next look.
    launch(berlin(2025, 3, 8, 12), true);
    EXPECT_FALSE(engine().tickingEverySecond());
    clock().setNow(sunday);
    advance(SabbathEngine::restingInterval);
    EXPECT_TRUE(lordsDayScreenUp());
}
