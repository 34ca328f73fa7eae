/*
 * Checks how time when the application was not running is found and logged. A heartbeat stamps the
 * store when it starts, every minute while it runs and when it is stopped. The next start compares
 * the last stamp with the clock and logs a gap of two minutes or more. The tests move a fake
 * clock, end a heartbeat with or without stop(), start another, and read stamps and gaps through a
 * reopened store, so that only saved data counts.
 */
#include "services/Heartbeat.h"

#include "import/ImportStore.h"
#include "model/AppState.h"
#include "model/Event.h"
#include "platform/FakeClock.h"
#include "store/StoreContainer.h"

namespace {

using namespace std::chrono_literals;

class HeartbeatTest : public ImportStore {
protected:
    FakeClock clock{t0};

    std::optional<QDateTime> storedStamp() {
        return TessilorStore::appState(*reopened())->lastHeartbeatAt();
    }
    // The reopened context stays in a local because the events read from it are used throughout
    // the loop. The payloads are collected as values, so the list can be used after that context
    // is gone.
    QList<EventPayload> storedGaps() {
        auto stored = reopened();
        QList<EventPayload> gaps;
        for (const Event* event : EventLog(*stored).events(EventKind::appNotRunning))
            gaps.append(event->payloadValue());
        return gaps;
    }
    // Plays the part of an earlier run that left this stamp behind.
    void stampAt(const QDateTime& at) {
        TessilorStore::appState(*context)->setLastHeartbeatAt(at);
        context->save();
    }
};

// The limit is inclusive: 119 s is no gap, 120 s is one. No stamp, or one lying ahead of the clock
// as after a clock set back, gives none. A gap runs from the stamp to now.
TEST(HeartbeatGap, AGapIsTwoMinutesOrMoreSinceAStamp) {
    const QDateTime now{QDate(2025, 3, 10), QTime(12, 0), Qt::UTC};
    const struct {
        const char* name;
        std::optional<QDateTime> last;
        bool gap;
    } cases[] = {
        {"no stamp", std::nullopt, false},
        {"119 s", now.addSecs(-119), false},
        {"120 s", now.addSecs(-120), true},
        {"a day", now.addDays(-1), true},
        {"a stamp in the future", now.addSecs(300), false},
    };
    for (const auto& c : cases) {
        const auto gap = Heartbeat::gap(c.last, now);
        EXPECT_EQ(gap.has_value(), c.gap) << c.name;
        if (gap) {
            EXPECT_EQ(*gap, std::pair(*c.last, now)) << c.name;
        }
    }
}

TEST_F(HeartbeatTest, TheFirstStartStampsAndLogsNothing) {
    Heartbeat heartbeat(*context, events, clock);
    heartbeat.start();
    EXPECT_EQ(storedStamp(), t0);
    EXPECT_TRUE(storedGaps().isEmpty());
    EXPECT_TRUE(heartbeat.isRunning());
}

TEST_F(HeartbeatTest, AStartAfterTimeAwayLogsItFromTheLastStamp) {
    const struct {
        const char* name;
        qint64 secondsAway;
        bool logged;
    } cases[] = {{"119 s", 119, false}, {"120 s", 120, true}, {"a night", 9 * 3600, true}};
    // The cases share one store and one clock, so logged gaps pile up: none after 119 s, one after
    // 120 s, two after the night. This is why the count before each start is taken first.
    for (const auto& c : cases) {
        const QDateTime last = clock.now();
        stampAt(last);
        clock.setNow(last.addSecs(c.secondsAway));
        const qsizetype before = storedGaps().size();
        // The heartbeat lives for this statement only, which is enough, since start() logs and
        // stamps before it returns.
        Heartbeat(*context, events, clock).start();

        const QList<EventPayload> gaps = storedGaps();
        ASSERT_EQ(gaps.size(), before + (c.logged ? 1 : 0)) << c.name;
        if (c.logged) {
            EXPECT_EQ(gaps.back(), EventPayload::appNotRunning(last, clock.now())) << c.name;
        }
        EXPECT_EQ(storedStamp(), clock.now()) << c.name;
    }
}

TEST_F(HeartbeatTest, TicksEveryMinuteAndStopStampsTheQuit) {
    {
        Heartbeat heartbeat(*context, events, clock);
        heartbeat.start();
        clock.advance(59s);
        // At 59 s the stamp is still the one from the start. The tick comes at 60 s.
        EXPECT_EQ(storedStamp(), t0);
        clock.advance(1s);
        EXPECT_EQ(storedStamp(), t0.addSecs(60));
        clock.advance(50s);
        heartbeat.stop();
        EXPECT_EQ(storedStamp(), t0.addSecs(110));
        EXPECT_FALSE(heartbeat.isRunning());
        // Long enough for two more ticks, so an unchanged stamp shows that stop() ended them.
        clock.advance(120s);
        EXPECT_EQ(storedStamp(), t0.addSecs(110));
    }
    // Quitting and starting again within two minutes is no time away.
    clock.setNow(t0.addSecs(110 + 90));
    Heartbeat(*context, events, clock).start();
    EXPECT_TRUE(storedGaps().isEmpty());
}

TEST_F(HeartbeatTest, AfterACrashTheGapStartsAtTheLastTick) {
    {
        // Destroyed without stop(), this heartbeat leaves its last tick as the final stamp. The 30
        // s it ran on after that count as time away.
        Heartbeat heartbeat(*context, events, clock);
        heartbeat.start();
        clock.advance(150s); // one tick at 60 s, one at 120 s; then the process dies
    }
    clock.setNow(t0.addSecs(600));
    Heartbeat(*context, events, clock).start();
    EXPECT_EQ(storedGaps(), (QList{EventPayload::appNotRunning(t0.addSecs(120), t0.addSecs(600))}));
}

TEST_F(HeartbeatTest, AFailedStampLeavesNothingPendingAndTheNextTickTriesAgain) {
    // An hour-old stamp gives the start both a gap to log and a stamp to write, so the failed save
    // has two changes that must be dropped together.
    stampAt(t0.addSecs(-3600));
    Heartbeat heartbeat(*context, events, clock);
    context->failNextSave(diskFull());
    heartbeat.start();
    EXPECT_FALSE(context->hasChanges());
    EXPECT_TRUE(storedGaps().isEmpty());
    EXPECT_TRUE(heartbeat.isRunning());

    clock.advance(60s);
    EXPECT_EQ(storedStamp(), t0.addSecs(60));
}

} // namespace
