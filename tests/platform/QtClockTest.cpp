/*
 * Checks QtClock on a real event loop and in real time: its time, its one-shot, repeating and
 * next-turn callbacks, and the handles that cancel them. Most tests start a timer, run the loop
 * with spinUntil() until a callback has left its mark, then run it a little longer with spinFor()
 * to catch a call too many. Several destroy a handle or the clock itself, some from inside a
 * callback.
 */
#include "platform/QtClock.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Runs the event loop until `done` holds or `limit` passes; true when it held.
bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 1000ms) {
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1ms);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    // The loop is the timer's context, so a limit not yet reached goes away with the loop when the
    // wait ends early.
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    poll.start();
    // Asked before the loop starts, so a condition that already holds costs no wait.
    if (!done())
        loop.exec();
    // Asked again, because the loop ends in the same way when the limit passes.
    return done();
}

void spinFor(std::chrono::milliseconds span) {
    // The condition never holds, so the limit alone ends the wait.
    spinUntil([] { return false; }, span);
}

TEST(QtClock, NowIsTheSystemTimeInUtc) {
    QtClock clock;
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const QDateTime now = clock.now();
    EXPECT_EQ(now.timeSpec(), Qt::UTC);
    EXPECT_LE(before, now);
    EXPECT_LE(now, QDateTime::currentDateTimeUtc());
}

TEST(QtClock, OneShotFiresOnceAndNotEarly) {
    QtClock clock;
    int fired = 0;
    QDateTime firedAt;
    const QDateTime start = clock.now();
    auto handle = clock.after(20ms, [&] {
        ++fired;
        // Taken inside the callback: after the wait it would include the polling delay and could
        // hide a call that came early.
        firedAt = clock.now();
    });
    EXPECT_TRUE(handle.isActive());
    ASSERT_TRUE(spinUntil([&] { return fired > 0; }));
    EXPECT_GE(start.msecsTo(firedAt), 20);
    EXPECT_FALSE(handle.isActive());
    spinFor(30ms);
    EXPECT_EQ(fired, 1);
}

TEST(QtClock, RepeatingTimerCancelsItselfFromItsCallback) {
    QtClock clock;
    int fired = 0;
    // Declared before the timer starts, so that the callback can hold a reference to it.
    TimerHandle self;
    self = clock.repeating(5ms, [&] {
        if (++fired == 3)
            self.cancel();
    });
    ASSERT_TRUE(spinUntil([&] { return fired >= 3; }));
    EXPECT_FALSE(self.isActive());
    spinFor(30ms);
    EXPECT_EQ(fired, 3);
}

TEST(QtClock, CallbackMayDestroyItsOwnHandle) {
    QtClock clock;
    auto owner = std::make_unique<TimerHandle>();
    auto payload = std::make_shared<int>(0);
    *owner = clock.repeating(5ms, [&owner, payload] {
        // This destroys the handle of the timer now calling. `payload` is a copy held by the
        // lambda, so the next line works only if the clock keeps the callback alive until it
        // returns.
        owner.reset();
        ++*payload; // the lambda's captures must still be alive here
    });
    ASSERT_TRUE(spinUntil([&] { return *payload > 0; }));
    spinFor(30ms);
    EXPECT_EQ(*payload, 1);
}

TEST(QtClock, NextTurnRunsInOrderAfterTheCurrentEvent) {
    QtClock clock;
    QStringList log;
    auto a = clock.nextTurn([&] { log << "a"; });
    auto cancelled = clock.nextTurn([&] { log << "cancelled"; });
    auto b = clock.nextTurn([&] { log << "b"; });
    cancelled.cancel();
    // Logged after the three calls but expected first: nextTurn() must not run a callback within
    // the call itself.
    log << "now";
    ASSERT_TRUE(spinUntil([&] { return log.size() >= 3; }));
    spinFor(10ms);
    EXPECT_EQ(log, QStringList({"now", "a", "b"}));
}

TEST(QtClock, DestroyingHandleOrClockStopsTimers) {
    int fired = 0;
    TimerHandle outliving;
    {
        // Leaving this block destroys `dropped` first, then the clock, so one timer ends with its
        // handle and the other with its clock.
        QtClock clock;
        auto dropped = clock.after(5ms, [&] { ++fired; });
        outliving = clock.repeating(5ms, [&] { ++fired; });
    }
    spinFor(30ms);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(outliving.isActive());
    // Cancelling a handle must still be allowed once its clock is gone.
    outliving.cancel();
}

TEST(QtClock, CallbackMayDestroyTheClock) {
    auto clock = std::make_unique<QtClock>();
    bool destroyed = false;
    auto later = clock->after(20ms, [] { ADD_FAILURE() << "fired after its clock was gone"; });
    // The clock is destroyed during a callback of its own, at 1 ms. The 40 ms wait further down
    // then runs past the 20 ms at which `later` would have fired.
    auto killer = clock->after(1ms, [&] {
        clock.reset();
        destroyed = true;
    });
    ASSERT_TRUE(spinUntil([&] { return destroyed; }));
    spinFor(40ms);
    EXPECT_FALSE(later.isActive());
}

TEST(QtClock, AcceptsDelaysBeyondOneQtTimer) {
    // Qt refuses a single timer longer than about 24.8 days, with only a warning.
    static bool warned = false;
    const auto previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString&) {
            // A message handler is a plain function pointer, so the lambda can capture nothing; it
            // reaches `warned` because that is static.
            if (type != QtDebugMsg && type != QtInfoMsg)
                warned = true;
        });
    QtClock clock;
    // 30 days are 2,592,000,000 ms, more than the 2,147,483,647 a signed 32-bit count can hold.
    auto handle = clock.after(std::chrono::hours(24 * 30), [] {});
    auto ticking = clock.repeating(std::chrono::hours(24 * 30), [] {});
    // Put back before the checks, so that later messages go their usual way.
    qInstallMessageHandler(previous);
    EXPECT_FALSE(warned);
    EXPECT_TRUE(handle.isActive());
    EXPECT_TRUE(ticking.isActive());
}

} // namespace

// Timers of whole seconds started apart tick together on one shared second,
// none before its interval; cancelling one leaves the other ticking.
TEST(QtClock, WholeSecondTimersTickTogetherAndNeverEarly) {
    QtClock clock;
    using Steady = std::chrono::steady_clock;
    QList<Steady::time_point> first;
    QList<Steady::time_point> second;
    const Steady::time_point firstStarted = Steady::now();
    auto a = clock.repeating(1s, [&] { first.append(Steady::now()); });
    // Sets the two starts apart. With shared ticks at 1, 2 and 3 s, a timer of 2 s started at 0.3
    // s is not due before 2.3 s and goes at 3 s: 2.7 s after its start, between the 2 and 3 s
    // checked below.
    spinFor(300ms);
    const Steady::time_point secondStarted = Steady::now();
    auto b = clock.repeating(2s, [&] { second.append(Steady::now()); });
    ASSERT_TRUE(spinUntil([&] { return !second.isEmpty(); }, 4s));
    EXPECT_GE(first.first() - firstStarted, 1s);
    EXPECT_GE(second.first() - secondStarted, 2s);
    EXPECT_LT(second.first() - secondStarted, 3s);
    // On the same tick as one of the other's calls.
    EXPECT_TRUE(std::any_of(first.cbegin(), first.cend(), [&](Steady::time_point at) {
        // The two callbacks of one tick run one after the other and read the time separately,
        // hence the 5 ms.
        return std::chrono::abs(at - second.first()) < 5ms;
    }));
    b.cancel();
    // Counted after the cancel, so that the wait below needs a fresh call of the first timer.
    const qsizetype calls = first.size();
    ASSERT_TRUE(spinUntil([&] { return first.size() > calls; }, 2s));
}
