#include "ui/calendar/WeekLayout.h"

#include "schedule/ScheduleTestSupport.h"

#include <gtest/gtest.h>

namespace {

Calendar berlin = calendarIn("Europe/Berlin");

QDateTime at(QDate day, int hour, int minute) {
    return berlin.instant(day, QTime(hour, minute));
}

// Clock-change days in Berlin: 23 hours in spring, 25 in autumn.
const QDate spring(2025, 3, 30);
const QDate autumn(2025, 10, 26);
const QDate plain(2025, 3, 10);

TEST(WeekLayoutTest, BlocksLineUpWithTheirHourLabelsOnEveryDay) {
    for (const QDate day : {plain, spring, autumn}) {
        const auto ten = WeekLayout::place(at(day, 10, 0), at(day, 11, 30), day, berlin);
        ASSERT_TRUE(ten) << day.toString().toStdString();
        EXPECT_DOUBLE_EQ(ten->top, 440) << day.toString().toStdString();
        EXPECT_DOUBLE_EQ(ten->height, 66) << day.toString().toStdString();
    }
}

// Two five-minute sessions ten minutes apart: the second is drawn below the
// first's 18 points, not over its title. Blocks that overlap in time keep
// their own tops, and nothing is pushed past the day's end.
TEST(WeekLayoutTest, AShortBlockIsNotHiddenByTheNextOneMinutesLater) {
    const QDateTime nine = at(plain, 9, 0);
    const QList<WeekLayout::Drawn> first{{nine.addSecs(5 * 60), 396 + 18}};
    const struct {
        QDateTime start;
        double top;
        double height;
        double expected;
    } cases[] = {
        {nine.addSecs(10 * 60), 403.33, 18, 414},   // after the first ended: below it
        {nine.addSecs(30 * 60), 418, 18, 418},      // clear already
        {nine.addSecs(2 * 60), 397.47, 18, 397.47}, // overlapping in time: drawn over it
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(WeekLayout::clearTop(c.top, c.height, c.start, first), c.expected)
            << c.top;

    // Late in the day a block moves down only as far as the day's end allows.
    const QList<WeekLayout::Drawn> late{{at(plain, 23, 25), 1050}};
    EXPECT_DOUBLE_EQ(WeekLayout::clearTop(1030, 18, at(plain, 23, 25), late), 1038);
}

TEST(WeekLayoutTest, TheLastHourOfALongDayIsKeptAndADayEndsAtMidnight) {
    const auto late = WeekLayout::place(at(autumn, 23, 15), at(autumn, 23, 45), autumn, berlin);
    ASSERT_TRUE(late);
    EXPECT_DOUBLE_EQ(late->top, 23.25 * 44);
    EXPECT_DOUBLE_EQ(late->height, 22);

    const auto overnight = WeekLayout::place(at(plain, 23, 30), at(plain, 23, 30).addSecs(3600), plain, berlin);
    ASSERT_TRUE(overnight);
    EXPECT_DOUBLE_EQ(overnight->top, 1034);
    EXPECT_DOUBLE_EQ(overnight->height, 22);

    // Short blocks keep a height to click; empty ones have none.
    EXPECT_DOUBLE_EQ(WeekLayout::place(at(plain, 9, 0), at(plain, 9, 10), plain, berlin)->height, 18);
    EXPECT_FALSE(WeekLayout::place(at(plain, 9, 0), at(plain, 9, 0), plain, berlin));
}

TEST(WeekLayoutTest, TheRepeatedHourKeepsTheTimeThatPassed) {
    // 02:30 CEST to 02:10 CET is 40 minutes.
    const QDateTime first = at(autumn, 2, 30);
    const auto repeated = WeekLayout::place(first, first.addSecs(40 * 60), autumn, berlin);
    ASSERT_TRUE(repeated);
    EXPECT_DOUBLE_EQ(repeated->top, 2.5 * 44);
    EXPECT_NEAR(repeated->height, 40.0 / 60 * 44, 1e-9);
}

TEST(WeekLayoutTest, AClickAsksForTheStartOfItsHourRow) {
    EXPECT_EQ(WeekLayout::hourStart(plain, 483.9, berlin), at(plain, 10, 0));
    EXPECT_EQ(WeekLayout::hourStart(plain, 0, berlin), at(plain, 0, 0));
    EXPECT_EQ(WeekLayout::hourStart(spring, 2 * 44 + 5, berlin), at(spring, 3, 0)); // 2:00 is skipped
    EXPECT_FALSE(WeekLayout::hourStart(plain, 1056, berlin));
    EXPECT_DOUBLE_EQ(WeekLayout::offset(at(plain, 23, 50), plain, berlin), 1048.0 + 2.0 / 3.0);
}

} // namespace
