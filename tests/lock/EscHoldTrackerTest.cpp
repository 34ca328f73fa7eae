/*
 * Checks the arithmetic of an Esc hold by passing EscHoldTracker explicit times instead of
 * waiting. A press fixes the start, and progress and completion are then read for chosen moments
 * after it, so one tracker can be read at several times in a row. The edge cases cover a missing
 * press, invalid times and hold times of zero or NaN.
 */
#include "lock/EscHoldTracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

namespace {

const QDateTime t(QDate(2025, 3, 7), QTime(9, 0), Qt::UTC);

QDateTime after(double seconds) {
    // Rounds because a product such as 4.999 * 1000 may land just under the whole millisecond, and
    // truncation would then lose one.
    return t.addMSecs(std::llround(seconds * 1000));
}

} // namespace

TEST(EscHoldTrackerTest, ProgressGrowsToOneAndCompletesAtTheHoldTime) {
    EscHoldTracker tracker;
    tracker.press(t);
    EXPECT_TRUE(tracker.isPressed());
    // The default hold time is 5 s, so 2.5 s reads 2.5 / 5 = 0.5 and 4.999 s reads 0.9998. At 60 s
    // the ratio would be 12, yet progress stays at 1.
    const std::vector<std::tuple<double, double, bool>> readings{
        {0, 0, false}, {2.5, 0.5, false}, {4.999, 0.9998, false}, {5, 1, true}, {60, 1, true},
    };
    for (const auto& [seconds, progress, complete] : readings) {
        SCOPED_TRACE(seconds);
        EXPECT_DOUBLE_EQ(tracker.progress(after(seconds)), progress);
        EXPECT_EQ(tracker.isComplete(after(seconds)), complete);
    }
    // Completion does not reset the hold.
    EXPECT_TRUE(tracker.isPressed());
}

TEST(EscHoldTrackerTest, RepeatedPressesKeepTheFirstStart) {
    EscHoldTracker tracker;
    tracker.press(t);
    tracker.press(after(3));
    EXPECT_EQ(tracker.pressedAt, t);
    // Counted from the first press this is 4 / 5; had the second press moved the start it would be
    // 1 / 5.
    EXPECT_DOUBLE_EQ(tracker.progress(after(4)), 0.8);
}

TEST(EscHoldTrackerTest, ReleaseEndsTheHoldAndAPressStartsAFreshOne) {
    EscHoldTracker tracker;
    tracker.press(t);
    tracker.release();
    EXPECT_FALSE(tracker.isPressed());
    for (const double seconds : {0.0, 5.0, 3600.0}) {
        EXPECT_EQ(tracker.progress(after(seconds)), 0);
        EXPECT_FALSE(tracker.isComplete(after(seconds)));
    }
    tracker.press(after(10));
    // Two seconds of five since the new press. Counted from the old start, 12 s would already be
    // complete.
    EXPECT_DOUBLE_EQ(tracker.progress(after(12)), 0.4);
    EXPECT_FALSE(tracker.isComplete(after(12)));
}

TEST(EscHoldTrackerTest, TimesBeforeThePressOrUnreadableGiveNoProgress) {
    EscHoldTracker tracker;
    EXPECT_EQ(tracker.progress(t), 0);
    EXPECT_FALSE(tracker.isComplete(t));

    tracker.press(t);
    EXPECT_EQ(tracker.progress(after(-1)), 0);
    EXPECT_FALSE(tracker.isComplete(after(-1)));
    EXPECT_EQ(tracker.progress(QDateTime()), 0);
    EXPECT_FALSE(tracker.isComplete(QDateTime()));

    // Zero held over a zero hold time is not a number.
    EscHoldTracker instant(0);
    instant.press(t);
    EXPECT_EQ(instant.progress(t), 0);
    EXPECT_FALSE(instant.isComplete(t));
    // Any positive time over a zero hold time is full progress.
    EXPECT_EQ(instant.progress(after(1)), 1);

    EscHoldTracker undefined(std::numeric_limits<double>::quiet_NaN());
    undefined.press(t);
    EXPECT_EQ(undefined.progress(after(60)), 0);
    EXPECT_FALSE(undefined.isComplete(after(60)));
}

TEST(EscHoldTrackerTest, AShorterHoldTimeCompletesSooner) {
    EscHoldTracker tracker(3);
    tracker.press(t);
    EXPECT_FALSE(tracker.isComplete(after(2.999)));
    EXPECT_TRUE(tracker.isComplete(after(3)));
    EXPECT_DOUBLE_EQ(tracker.progress(after(1.5)), 0.5);
    // The two differ both in hold time and in being pressed.
    EXPECT_FALSE(tracker == EscHoldTracker());
    EXPECT_TRUE(EscHoldTracker() == EscHoldTracker(5));
}
