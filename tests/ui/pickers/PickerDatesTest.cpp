/*
 * Checks the date arithmetic behind the pickers: which days a month grid holds, and what instant
 * results when a day, a time or a month is changed. Most groups run as tables whose rows pair an
 * input with the expected result and a reason that is printed on failure. Inputs and results are
 * instants, while the rules are about wall time in Berlin, so the rows crowd around the 2025 clock
 * changes, leap days and invalid dates. The last tests cover the dial, which works on plain hour
 * and minute numbers without a date.
 */
#include "ui/pickers/PickerDates.h"

#include "core/Calendar.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One fixed zone keeps the results independent of the machine's own. Berlin is one hour ahead of
// UTC in winter and two in summer, changing on 30 March and 26 October 2025.
const Calendar kBerlin(QTimeZone(QByteArray("Europe/Berlin")));

// Used for expected values near a clock change, where a Berlin wall time would be ambiguous or
// missing and would bring the calendar's own choice into the expectation.
QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// Goes through the calendar, so a wall time that does not exist is still accepted: 30 March 2025,
// 2:30 lies in the skipped hour and serves as an input below.
QDateTime berlin(int y, int mo, int d, int h, int mi, int s = 0) {
    return kBerlin.instant(QDate(y, mo, d), QTime(h, mi, s));
}

// Gives failure messages the Berlin wall time, which is what the rules are about, whatever zone
// the instant itself is held in.
QString shown(const QDateTime& instant) {
    return instant.toTimeZone(kBerlin.timeZone()).toString(Qt::ISODate);
}

// --- month grid -----------------------------------------------------------

struct GridCase {
    QDateTime month;
    QDate firstCell;
    QDate lastCell;
    const char* why;
};

// GoogleTest finds this through the parameter's own namespace, so it has to stay beside the
// struct. Without it a failing row would be listed as raw bytes.
std::ostream& operator<<(std::ostream& out, const GridCase& c) {
    return out << c.why;
}

class MonthGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(MonthGrid, ShowsSixWeeksFromTheSundayOnOrBeforeTheFirst) {
    const GridCase& c = GetParam();
    const auto days = PickerDates::monthGridDays(c.month, kBerlin);
    EXPECT_EQ(days.front(), c.firstCell);
    EXPECT_EQ(days.back(), c.lastCell);
    EXPECT_EQ(weekdayOf(days.front()), Weekday::sunday);
    // With both ends fixed, unbroken steps of one day also fix the length: 1 February to 14 March
    // 2026 is 28 + 14 = 42 cells. The assertion stops at the first gap, since later cells would
    // only repeat it.
    for (size_t i = 1; i < days.size(); ++i)
        ASSERT_EQ(days[i - 1].addDays(1), days[i]) << "cell " << i;
}

// The first seven rows let the month begin on each weekday in turn, Sunday to Saturday. The last
// is 1:30 on April 1 in Berlin; read in UTC it would give the grid of March.
INSTANTIATE_TEST_SUITE_P(
    Berlin, MonthGrid,
    ::testing::Values(
        GridCase{berlin(2026, 2, 14, 12, 0), QDate(2026, 2, 1), QDate(2026, 3, 14),
                 "28-day February starting on Sunday: four weeks and two of March"},
        GridCase{berlin(2025, 9, 9, 8, 0), QDate(2025, 8, 31), QDate(2025, 10, 11),
                 "starts on Monday"},
        GridCase{berlin(2025, 4, 30, 23, 59), QDate(2025, 3, 30), QDate(2025, 5, 10),
                 "starts on Tuesday; the grid opens on the spring clock change"},
        GridCase{berlin(2025, 10, 1, 0, 0), QDate(2025, 9, 28), QDate(2025, 11, 8),
                 "starts on Wednesday, at midnight of the first"},
        GridCase{berlin(2024, 2, 29, 9, 0), QDate(2024, 1, 28), QDate(2024, 3, 9),
                 "leap February starting on Thursday, from the 29th"},
        GridCase{berlin(2025, 8, 20, 12, 0), QDate(2025, 7, 27), QDate(2025, 9, 6),
                 "starts on Friday"},
        GridCase{berlin(2025, 3, 30, 2, 30), QDate(2025, 2, 23), QDate(2025, 4, 5),
                 "starts on Saturday: six days of February first; from inside the gap"},
        GridCase{utc(2026, 3, 31, 23, 30), QDate(2026, 3, 29), QDate(2026, 5, 9),
                 "an instant of March 31 in UTC is April 1 in Berlin"}));

TEST(MonthGrid, InvalidMonthGivesNoDays) {
    const auto days = PickerDates::monthGridDays(QDateTime(), kBerlin);
    // Calling front() needs at least one element, so an invalid month must still return cells,
    // with an invalid date in the first, and not an empty container.
    EXPECT_FALSE(days.front().isValid());
}

// --- picking a day keeps the time of day ----------------------------------

struct DayCase {
    QDateTime current;
    QDate day;
    QDateTime expected;
    const char* why;
};

std::ostream& operator<<(std::ostream& out, const DayCase& c) {
    return out << c.why;
}

class SelectDay : public ::testing::TestWithParam<DayCase> {};

TEST_P(SelectDay, KeepsTheWallTime) {
    const DayCase& c = GetParam();
    const QDateTime got = PickerDates::selectDay(c.day, c.current, kBerlin);
    // QDateTime compares instants, not zones, so a result in Berlin time can equal an expectation
    // written in UTC.
    EXPECT_EQ(got, c.expected) << qPrintable(shown(got));
}

// Keeping 14:30 from 3 March to 3 April 2025 moves the instant from 13:30 to 12:30 UTC. On 26
// October 2:30 occurs at 0:30 and again at 1:30 UTC, and the earlier one is expected.
INSTANTIATE_TEST_SUITE_P(
    Berlin, SelectDay,
    ::testing::Values(
        DayCase{berlin(2026, 3, 3, 14, 30, 15), QDate(2026, 3, 20), berlin(2026, 3, 20, 14, 30, 15),
                "hour, minute and second kept"},
        DayCase{berlin(2025, 3, 3, 14, 30), QDate(2025, 4, 3), utc(2025, 4, 3, 12, 30),
                "the wall time, not the instant, crosses into summer time"},
        DayCase{berlin(2025, 3, 29, 2, 30), QDate(2025, 3, 30), utc(2025, 3, 30, 1, 0),
                "a time the clocks skip becomes the end of the gap (03:00)"},
        DayCase{berlin(2025, 10, 25, 2, 30), QDate(2025, 10, 26), utc(2025, 10, 26, 0, 30),
                "a repeated time takes its first occurrence"},
        DayCase{utc(2025, 10, 26, 1, 30), QDate(2025, 10, 27), utc(2025, 10, 27, 1, 30),
                "from the second 02:30 of the fall-back night to an ordinary day"},
        DayCase{berlin(2024, 1, 31, 8, 15), QDate(2024, 2, 29), berlin(2024, 2, 29, 8, 15),
                "Feb 29 of a leap year"},
        DayCase{QDateTime(QDate(2026, 3, 3), QTime(9, 0, 0, 750), Qt::UTC), QDate(2026, 3, 4),
                utc(2026, 3, 4, 9, 0), "fractions of a second are dropped"},
        DayCase{QDateTime(), QDate(2026, 3, 4), berlin(2026, 3, 4, 0, 0),
                "no date yet: the day's start"}));

// --- setting the time keeps the day ---------------------------------------

struct TimeCase {
    QDateTime current;
    int hour;
    int minute;
    QDateTime expected;
    const char* why;
};

std::ostream& operator<<(std::ostream& out, const TimeCase& c) {
    return out << c.why;
}

class SetTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(SetTime, KeepsTheDay) {
    const TimeCase& c = GetParam();
    const QDateTime got = PickerDates::setTime(c.current, c.hour, c.minute, kBerlin);
    // Two invalid QDateTimes compare equal, which is what the row without a date relies on.
    EXPECT_EQ(got, c.expected) << qPrintable(shown(got));
}

// Both 2:30 and 3:00 on 30 March 2025 come out as 1:00 UTC, because the clocks jump from 2:00 to
// 3:00. Hour 24 is no valid QTime, so that row expects the current value back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Berlin, SetTime,
    ::testing::Values(
        TimeCase{berlin(2026, 3, 11, 21, 7, 45), 15, 7, berlin(2026, 3, 11, 15, 7),
                 "seconds become 0"},
        TimeCase{berlin(2026, 3, 11, 12, 0), 0, 0, berlin(2026, 3, 11, 0, 0),
                 "midnight is the start of the same day, not the next"},
        TimeCase{berlin(2026, 3, 11, 0, 30), 23, 59, berlin(2026, 3, 11, 23, 59), "11:59 PM"},
        TimeCase{berlin(2025, 3, 30, 1, 15), 2, 30, utc(2025, 3, 30, 1, 0),
                 "inside the spring gap: the next existing time"},
        TimeCase{berlin(2025, 3, 30, 12, 0), 3, 0, utc(2025, 3, 30, 1, 0), "just after the gap"},
        TimeCase{berlin(2025, 10, 26, 12, 0), 2, 30, utc(2025, 10, 26, 0, 30),
                 "the repeated hour: its first occurrence"},
        TimeCase{utc(2025, 10, 26, 1, 30), 2, 45, utc(2025, 10, 26, 0, 45),
                 "from the second occurrence a minute pick also takes the first"},
        TimeCase{berlin(2024, 2, 29, 23, 30), 0, 5, berlin(2024, 2, 29, 0, 5),
                 "Feb 29 stays Feb 29"},
        TimeCase{berlin(2026, 3, 11, 9, 5), 24, 0, berlin(2026, 3, 11, 9, 5),
                 "a time that cannot be placed leaves the date as it was"},
        TimeCase{QDateTime(), 9, 0, QDateTime(), "no date: nothing to set"}));

// --- months ------------------------------------------------------------------

TEST(ShiftMonth, ClampsTheDayAndKeepsTheMonthOrder) {
    struct Case {
        QDateTime from;
        int delta;
        QDate expected;
    };
    const Case cases[] = {
        {berlin(2024, 1, 31, 10, 0), 1, QDate(2024, 2, 29)},
        {berlin(2025, 1, 31, 10, 0), 1, QDate(2025, 2, 28)},
        {berlin(2025, 1, 15, 10, 0), -1, QDate(2024, 12, 15)},
        {berlin(2025, 12, 15, 10, 0), 1, QDate(2026, 1, 15)},
        {berlin(2025, 2, 28, 2, 30), 1, QDate(2025, 3, 28)},
    };
    // Only the Berlin calendar date is compared, so these rows say nothing about the time of day.
    // January 31 plus one month gives February 29 in 2024 and 28 in 2025, and going back from
    // January 15 also lowers the year.
    for (const Case& c : cases)
        EXPECT_EQ(kBerlin.date(PickerDates::shiftMonth(c.from, c.delta, kBerlin)), c.expected)
            << qPrintable(shown(c.from)) << " + " << c.delta;
    EXPECT_FALSE(PickerDates::shiftMonth(QDateTime(), 1, kBerlin).isValid());
}

// --- the time picker's dial -----------------------------------------------

TEST(Dial, HourColumnReadsTwelveForMidnightAndNoon) {
    // The dial has no zero: hours 0 and 12 both read 12, and from 13 on twelve is taken off, so 23
    // reads 11.
    const std::pair<int, int> cases[] = {{0, 12}, {1, 1}, {11, 11}, {12, 12}, {13, 1}, {23, 11}};
    for (const auto& [hour, onDial] : cases)
        EXPECT_EQ(PickerDates::Dial::hourOnDial(hour), onDial) << hour;
}

TEST(Dial, MinuteColumnAddsAnOddMinuteInItsPlace) {
    const QList<int> steps{0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55};
    // A minute already among the steps of five must not appear twice. Any other one is inserted in
    // sorted order, so 7 lands between 5 and 10, and 59 goes last.
    EXPECT_EQ(PickerDates::Dial::minuteValues(30), steps);
    EXPECT_EQ(PickerDates::Dial::minuteValues(0), steps);
    EXPECT_EQ(PickerDates::Dial::minuteValues(7),
              (QList<int>{0, 5, 7, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55}));
    EXPECT_EQ(PickerDates::Dial::minuteValues(59),
              (QList<int>{0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 59}));
    EXPECT_EQ(PickerDates::Dial::minuteValues(1),
              (QList<int>{0, 1, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55}));
}

TEST(Dial, TapsKeepTheHalfOfTheDayOrTheHourOnTheDial) {
    struct Case {
        const char* tap;
        int result;
        int expected;
    };
    using namespace PickerDates::Dial;
    // The second argument is the current hour, which decides the half of the day. A tapped 12
    // counts as 0 within its half, giving 0 at hour 0 and 0 + 12 = 12 at noon; a tapped 3 at hour
    // 21 gives 3 + 12 = 15.
    const Case cases[] = {
        {"12 at 00:30 stays after midnight", hourForDialTap(12, 0), 0},
        {"12 at 12:00 stays noon", hourForDialTap(12, 12), 12},
        {"3 at 21:07 stays in the evening", hourForDialTap(3, 21), 15},
        {"3 at 09:00 stays in the morning", hourForDialTap(3, 9), 3},
        {"PM at 00:30 is half past noon", hourForHalf(true, 0), 12},
        {"AM at 12:00 is midnight", hourForHalf(false, 12), 0},
        {"AM at 09:00 changes nothing", hourForHalf(false, 9), 9},
        {"PM at 21:00 changes nothing", hourForHalf(true, 21), 21},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.tap;
}

} // namespace
