/*
 * Checks when NotificationSchedule hands its requests to the notification service. Tests fill the
 * schedule one family at a time with replace(), then move a fake clock and compare what the fake
 * service was given with what is still pending. Time moves in two ways: advance() lets timers run,
 * while setNow() followed by machineWoke() stands for a sleep. No test waits for real time.
 */
#include "platform/NotificationSchedule.h"

#include "platform/FakeClock.h"
#include "platform/SystemSignals.h"
#include "platform/fake/FakeNotificationService.h"

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

// A fixed start in UTC, so that no result depends on the day or the time zone of the machine.
const QDateTime kStart(QDate(2025, 1, 6), QTime(8, 0), Qt::UTC);
const QString kFamily = QStringLiteral("tessilor.reminder.");

// The body is made from the identifier, so a posted body shows which request it came from.
NotificationRequest request(const QString& id, qint64 secondsFromStart,
                            const QString& title = QStringLiteral("Title")) {
    return {id, kStart.addSecs(secondsFromStart), title, QStringLiteral("Body of ") + id};
}

QStringList ids(const QList<NotificationRequest>& requests) {
    QStringList result;
    for (const NotificationRequest& r : requests)
        result.append(r.id);
    return result;
}

class NotificationScheduleTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: the schedule takes the other
    // three, so it must stay last.
    FakeClock clock{kStart};
    FakeNotificationService service;
    SystemSignals systemSignals;
    NotificationSchedule schedule{clock, service, systemSignals};
};

// The requests are given latest first, so both the pending list and the posts show that time sets
// the order, not the order of the call.
TEST_F(NotificationScheduleTest, PostsEachRequestAtItsTimeAndForgetsIt) {
    schedule.replace(kFamily,
                     {request(kFamily + "b", 120, "Second"), request(kFamily + "a", 60, "First")});
    EXPECT_EQ(ids(schedule.pending()), (QStringList{kFamily + "a", kFamily + "b"}));

    // One second short of the first request's 60: nothing may come early. The next second reaches
    // it exactly.
    clock.advance(59s);
    EXPECT_TRUE(service.posted.isEmpty());
    clock.advance(1s);
    ASSERT_EQ(service.posted.size(), 1);
    EXPECT_EQ(service.posted[0], (FakeNotificationService::Posted{kFamily + "a", "First",
                                                                  "Body of " + kFamily + "a"}));
    EXPECT_EQ(ids(schedule.pending()), QStringList{kFamily + "b"});

    clock.advance(1h);
    EXPECT_EQ(service.postedIds(), (QStringList{kFamily + "a", kFamily + "b"}));
    EXPECT_TRUE(schedule.pending().isEmpty());
}

TEST_F(NotificationScheduleTest, ARequestNotLaterThanNowIsDroppedNotPostedLate) {
    // The limit is strict: at -60 and at 0 seconds a request is dropped, at 1 it is kept.
    schedule.replace(kFamily, {request(kFamily + "past", -60), request(kFamily + "now", 0),
                               request(kFamily + "invalid", 0), request(kFamily + "next", 1)});
    // An invalid date counts as passed, too.
    schedule.replace(QStringLiteral("other."), {{"other.invalid", QDateTime(), "T", "B"}});

    EXPECT_EQ(ids(schedule.pending()), QStringList{kFamily + "next"});
    // A whole day passes, so a dropped request that still had a timer would show up here.
    clock.advance(24h);
    EXPECT_EQ(service.postedIds(), QStringList{kFamily + "next"});
}

TEST_F(NotificationScheduleTest, ReplacingSwapsOnlyItsOwnFamily) {
    schedule.replace(QStringLiteral("other."), {request("other.kept", 300)});
    schedule.replace(kFamily, {request(kFamily + "old", 100), request(kFamily + "gone", 200)});
    // A second rebuild in quick succession: only its requests stay pending.
    schedule.replace(kFamily, {request(kFamily + "new", 150), request(kFamily + "old", 250)});

    // Pending requests of all families come in one list by time: 150, 250, then 300 for the other
    // family. The request at 100 is gone, though its identifier lives on at 250.
    EXPECT_EQ(ids(schedule.pending()),
              (QStringList{kFamily + "new", kFamily + "old", "other.kept"}));
    clock.advance(1h);
    EXPECT_EQ(service.postedIds(), (QStringList{kFamily + "new", kFamily + "old", "other.kept"}));
    // Notifications already on screen are the server's: replacing never withdraws them.
    schedule.replace(kFamily, {});
    EXPECT_TRUE(service.withdrawn.isEmpty());
}

TEST_F(NotificationScheduleTest, ALaterRequestWithTheSameIdentifierWins) {
    // An identifier is unique across families, not just within one: the request at 50 gives way to
    // the other family's, and of that family's two the last in the list, at 200, stays.
    schedule.replace(QStringLiteral("other."), {request("shared", 50, "Other's")});
    schedule.replace(kFamily, {request("shared", 100, "Early"), request("shared", 200, "Late")});

    ASSERT_EQ(schedule.pending().size(), 1);
    clock.advance(1h);
    ASSERT_EQ(service.posted.size(), 1);
    EXPECT_EQ(service.posted[0].title, "Late");
    EXPECT_EQ(clock.now(), kStart.addSecs(3600));
}

TEST_F(NotificationScheduleTest, OnWakeWhatFellDueDuringTheSleepIsPostedAtOnceInOrder) {
    schedule.replace(kFamily, {request(kFamily + "b", 600), request(kFamily + "a", 300),
                               request(kFamily + "later", 7200)});
    // Timers stand still while the machine sleeps; only the wall clock moves.
    clock.setNow(kStart.addSecs(3600));
    // The wall clock stands at 3600, past 300 and 600. The wake signal alone must bring both
    // posts, as advance() has not been called.
    emit systemSignals.machineWoke();
    EXPECT_EQ(service.postedIds(), (QStringList{kFamily + "a", kFamily + "b"}));

    // The rest waits for the wall clock, not for its old timer, and nothing comes twice.
    clock.advance(3599s);
    // The wall clock is now at 7199, one second before the last request is due.
    EXPECT_EQ(service.posted.size(), 2);
    clock.advance(1s);
    EXPECT_EQ(service.postedIds(), (QStringList{kFamily + "a", kFamily + "b", kFamily + "later"}));
    clock.advance(24h);
    EXPECT_EQ(service.posted.size(), 3);
}

TEST(NotificationScheduleLifetime, NothingIsPostedOnceTheScheduleIsGone) {
    FakeClock clock{kStart};
    FakeNotificationService service;
    SystemSignals systemSignals;
    auto schedule = std::make_unique<NotificationSchedule>(clock, service, systemSignals);
    schedule->replace(kFamily, {request(kFamily + "a", 60)});
    schedule.reset();

    // The request's time, 60, is passed in both ways that could post it: by a wake signal, then by
    // running the clock. The schedule must have left neither a connection nor a timer behind.
    clock.setNow(kStart.addSecs(120));
    emit systemSignals.machineWoke();
    clock.advance(1h);
    EXPECT_TRUE(service.posted.isEmpty());
}

} // namespace
