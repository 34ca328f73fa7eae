/*
 * Checks how Calendar converts between instants and the local dates and times of a zone, above all
 * on days when the clocks change. Three parameterised suites take tables of zones, inputs and
 * expected UTC instants for resolving wall times, adding days and finding the start of a day;
 * plain tests then cover weekdays, weeks, components and invalid input. The same rules run through
 * the tables: a wall time that was skipped becomes the first instant after the gap, a repeated one
 * means its first occurrence, and a local day may last 23 or 25 hours.
 */
#include "core/Calendar.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Expected values are spelled out in UTC, so they depend neither on Calendar nor on the zone of
// the machine running the tests.
QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

Calendar zone(const char* id) {
    return Calendar(QTimeZone(QByteArray(id)));
}

// A wall time in a zone and the instant it stands for.
struct WallCase {
    const char* zone;
    QDate date;
    QTime time;
    QDateTime expected;
    // Only printed with the case to tell similar rows apart; no test checks it.
    const char* why;
};

// GoogleTest finds this operator through the namespace of WallCase and uses it to print the
// parameter. Without it a failing row would show up as raw bytes.
std::ostream& operator<<(std::ostream& out, const WallCase& c) {
    return out << c.zone << ' ' << qPrintable(c.date.toString(Qt::ISODate)) << ' '
               << qPrintable(c.time.toString(Qt::ISODate)) << " (" << c.why << ')';
}

// The fixture holds no state of its own; it only ties the parameter type to the suite. Each kind
// of case needs such a class, as a suite has one parameter type.
class CalendarInstant : public ::testing::TestWithParam<WallCase> {};

TEST_P(CalendarInstant, ResolvesWallTime) {
    const WallCase& c = GetParam();
    const QDateTime got = zone(c.zone).instant(c.date, c.time);
    EXPECT_EQ(got, c.expected) << qPrintable(got.toString(Qt::ISODateWithMs));
    // QDateTime compares instants, so the check above would also pass for a result in local time.
    // That the result is in UTC needs its own check.
    EXPECT_EQ(got.timeSpec(), Qt::UTC);
}

// On 30 March 2025 Berlin goes from 02:00 straight to 03:00, so 02:00, 02:30 and 02:59:59 all give
// 01:00 UTC, the same instant as 03:00. On 26 October 02:30 occurs twice, and the earlier one at
// +02:00 is taken, 00:30 UTC and not 01:30. That is why 01:59 and 03:00, a good hour apart on the
// clock, lie over two hours apart in UTC. The Sao Paulo row puts midnight itself in the gap, so
// 00:00 becomes 01:00 local, 03:00 UTC.
INSTANTIATE_TEST_SUITE_P(
    Zones, CalendarInstant,
    ::testing::Values(WallCase{"Europe/Berlin", QDate(2025, 1, 15), QTime(12, 0),
                               utc(2025, 1, 15, 11, 0), "winter"},
                      WallCase{"Europe/Berlin", QDate(2025, 7, 1), QTime(12, 0),
                               utc(2025, 7, 1, 10, 0), "summer"},
                      WallCase{"Europe/Berlin", QDate(2025, 3, 30), QTime(1, 59, 59),
                               utc(2025, 3, 30, 0, 59, 59), "just before the gap"},
                      WallCase{"Europe/Berlin", QDate(2025, 3, 30), QTime(2, 0),
                               utc(2025, 3, 30, 1, 0), "gap start"},
                      WallCase{"Europe/Berlin", QDate(2025, 3, 30), QTime(2, 30),
                               utc(2025, 3, 30, 1, 0), "in the gap"},
                      WallCase{"Europe/Berlin", QDate(2025, 3, 30), QTime(2, 59, 59),
                               utc(2025, 3, 30, 1, 0), "gap end"},
                      WallCase{"Europe/Berlin", QDate(2025, 3, 30), QTime(3, 0),
                               utc(2025, 3, 30, 1, 0), "after the gap"},
                      WallCase{"Europe/Berlin", QDate(2025, 3, 30), QTime(3, 30),
                               utc(2025, 3, 30, 1, 30), "summer time"},
                      WallCase{"Europe/Berlin", QDate(2025, 10, 26), QTime(1, 59),
                               utc(2025, 10, 25, 23, 59), "before the repeat"},
                      WallCase{"Europe/Berlin", QDate(2025, 10, 26), QTime(2, 0),
                               utc(2025, 10, 26, 0, 0), "repeat, first"},
                      WallCase{"Europe/Berlin", QDate(2025, 10, 26), QTime(2, 30),
                               utc(2025, 10, 26, 0, 30), "repeat, first"},
                      WallCase{"Europe/Berlin", QDate(2025, 10, 26), QTime(3, 0),
                               utc(2025, 10, 26, 2, 0), "after the repeat"},
                      WallCase{"Europe/Berlin", QDate(2100, 3, 28), QTime(2, 30),
                               utc(2100, 3, 28, 1, 0), "gap beyond the tz table"},
                      WallCase{"Europe/Berlin", QDate(2100, 10, 31), QTime(2, 30),
                               utc(2100, 10, 31, 0, 30), "repeat beyond the tz table"},
                      WallCase{"America/New_York", QDate(2025, 3, 9), QTime(1, 59),
                               utc(2025, 3, 9, 6, 59), "before the gap"},
                      WallCase{"America/New_York", QDate(2025, 3, 9), QTime(2, 30),
                               utc(2025, 3, 9, 7, 0), "in the gap"},
                      WallCase{"America/New_York", QDate(2025, 3, 9), QTime(3, 0),
                               utc(2025, 3, 9, 7, 0), "after the gap"},
                      WallCase{"America/New_York", QDate(2025, 11, 2), QTime(0, 59),
                               utc(2025, 11, 2, 4, 59), "before the repeat"},
                      WallCase{"America/New_York", QDate(2025, 11, 2), QTime(1, 30),
                               utc(2025, 11, 2, 5, 30), "repeat, first"},
                      WallCase{"America/New_York", QDate(2025, 11, 2), QTime(2, 0),
                               utc(2025, 11, 2, 7, 0), "after the repeat"},
                      WallCase{"America/Sao_Paulo", QDate(2018, 11, 4), QTime(0, 0),
                               utc(2018, 11, 4, 3, 0), "midnight in a gap"},
                      WallCase{"UTC", QDate(2025, 3, 30), QTime(2, 30), utc(2025, 3, 30, 2, 30),
                               "no transitions"}));

// Adding calendar days keeps the wall time across both changes.
struct AddDaysCase {
    const char* zone;
    QDateTime from;
    // May be negative, to step back over a change.
    int days;
    QDateTime expected;
    const char* why;
};

std::ostream& operator<<(std::ostream& out, const AddDaysCase& c) {
    return out << c.zone << ' ' << qPrintable(c.from.toString(Qt::ISODate)) << " + " << c.days
               << " (" << c.why << ')';
}

class CalendarAddDays : public ::testing::TestWithParam<AddDaysCase> {};

TEST_P(CalendarAddDays, KeepsWallTime) {
    const AddDaysCase& c = GetParam();
    // The expected instants are those found by taking the local date and time, moving the date and
    // resolving the result again. Adding 24 hours per day would miss by an hour across a change.
    EXPECT_EQ(zone(c.zone).addDays(c.from, c.days), c.expected);
}

// Noon in Berlin on 29 March is 11:00 UTC, and noon a day later is 10:00 UTC, only 23 hours on. A
// 02:30 that lands in the gap becomes 03:00, 01:00 UTC. Starting from the second 02:30 on 26
// October, the next day has just one 02:30, at 01:30 UTC. In the last row 04:30 UTC on 3 November
// is 23:30 on the 2nd in New York, so the step back must start from the local date and reaches
// 23:30 on the 1st, still on summer time.
INSTANTIATE_TEST_SUITE_P(
    Zones, CalendarAddDays,
    ::testing::Values(AddDaysCase{"Europe/Berlin", utc(2025, 3, 29, 11, 0), 1,
                                  utc(2025, 3, 30, 10, 0), "noon, 23-hour day"},
                      AddDaysCase{"Europe/Berlin", utc(2025, 3, 30, 10, 0), -1,
                                  utc(2025, 3, 29, 11, 0), "back over the gap"},
                      AddDaysCase{"Europe/Berlin", utc(2025, 10, 25, 10, 0), 1,
                                  utc(2025, 10, 26, 11, 0), "noon, 25-hour day"},
                      AddDaysCase{"Europe/Berlin", utc(2025, 10, 20, 10, 0), 14,
                                  utc(2025, 11, 3, 11, 0), "two weeks"},
                      AddDaysCase{"Europe/Berlin", utc(2025, 3, 29, 1, 30), 1,
                                  utc(2025, 3, 30, 1, 0), "lands in the gap"},
                      AddDaysCase{"Europe/Berlin", utc(2025, 10, 25, 0, 30), 1,
                                  utc(2025, 10, 26, 0, 30), "lands in the repeat"},
                      AddDaysCase{"Europe/Berlin", utc(2025, 10, 26, 1, 30), 1,
                                  utc(2025, 10, 27, 1, 30), "from the second 02:30"},
                      AddDaysCase{"America/New_York", utc(2025, 3, 8, 14, 0), 1,
                                  utc(2025, 3, 9, 13, 0), "9 AM, 23-hour day"},
                      AddDaysCase{"America/New_York", utc(2025, 11, 1, 13, 0), 1,
                                  utc(2025, 11, 2, 14, 0), "9 AM, 25-hour day"},
                      AddDaysCase{"America/New_York", utc(2025, 11, 3, 4, 30), -1,
                                  utc(2025, 11, 2, 3, 30), "11:30 PM, a local date unlike UTC's"}));

// The start of an instant's local day, and the seconds since it.
struct DayCase {
    const char* zone;
    QDateTime instant;
    QDateTime start;
    // Elapsed seconds, not the reading of the clock; the two differ once the clocks have changed
    // that day.
    qint64 secondsIn;
};

class CalendarStartOfDay : public ::testing::TestWithParam<DayCase> {};

TEST_P(CalendarStartOfDay, IsTheFirstInstantOfTheLocalDate) {
    const DayCase& c = GetParam();
    const Calendar calendar = zone(c.zone);
    EXPECT_EQ(calendar.startOfDay(c.instant), c.start);
    // startOfDay takes an instant or a local date, and both forms must agree. The date comes from
    // the same calendar, since the UTC date can be a different day.
    EXPECT_EQ(calendar.startOfDay(calendar.date(c.instant)), c.start);
    EXPECT_EQ(calendar.secondsSinceStartOfDay(c.instant), c.secondsIn);
}

// In the New York rows the day also starts under the old offset: on 9 March midnight is 05:00 UTC
// and noon 16:00 UTC, 11 hours later; on 2 November midnight is 04:00 UTC, which puts 10 PM 23
// hours in.
INSTANTIATE_TEST_SUITE_P(
    Zones, CalendarStartOfDay,
    ::testing::Values(
        // 12:00 CEST on the 23-hour day: 11 hours in, not 12.
        DayCase{"Europe/Berlin", utc(2025, 3, 30, 10, 0), utc(2025, 3, 29, 23, 0), 11 * 3600},
        // 00:30 CET, while it is still the 29th in UTC.
        DayCase{"Europe/Berlin", utc(2025, 3, 29, 23, 30), utc(2025, 3, 29, 23, 0), 1800},
        // 12:00 CET on the 25-hour day: 13 hours in.
        DayCase{"Europe/Berlin", utc(2025, 10, 26, 11, 0), utc(2025, 10, 25, 22, 0), 13 * 3600},
        DayCase{"America/New_York", utc(2025, 3, 9, 16, 0), utc(2025, 3, 9, 5, 0), 11 * 3600},
        // 10 PM EST on Nov 2, already the 3rd in UTC.
        DayCase{"America/New_York", utc(2025, 11, 3, 3, 0), utc(2025, 11, 2, 4, 0), 23 * 3600},
        // Midnight did not exist: the day starts at 01:00 -02.
        DayCase{"America/Sao_Paulo", utc(2018, 11, 4, 14, 0), utc(2018, 11, 4, 3, 0), 11 * 3600}));

TEST(Calendar, AcceptsInstantsOfAnyTimeSpec) {
    const Calendar berlin = zone("Europe/Berlin");
    const QDateTime instant = utc(2025, 3, 29, 23, 30);
    const QDateTime asOffset = instant.toOffsetFromUtc(-5 * 3600);
    const QDateTime asZone = instant.toTimeZone(QTimeZone("Asia/Tokyo"));
    // One instant reads 23:30 on the 29th in UTC, 18:30 on the 29th at -05:00 and 08:30 on the
    // 30th in Tokyo. Code that used the fields of the QDateTime as they stand would give three
    // different answers.
    for (const QDateTime& same : {instant, asOffset, asZone}) {
        EXPECT_EQ(berlin.date(same), QDate(2025, 3, 30));
        EXPECT_EQ(berlin.wallTime(same), QTime(0, 30));
        // Adding zero days still goes to local time and back, and must return the same instant.
        EXPECT_EQ(berlin.addDays(same, 0), instant);
    }
}

TEST(Calendar, TellsTheTwoOccurrencesOfARepeatedHourApart) {
    const Calendar berlin = zone("Europe/Berlin");
    for (const QDateTime& instant : {utc(2025, 10, 26, 0, 30), utc(2025, 10, 26, 1, 30)}) {
        EXPECT_EQ(berlin.date(instant), QDate(2025, 10, 26));
        EXPECT_EQ(berlin.wallTime(instant), QTime(2, 30));
    }
    // Both instants read 02:30 on the same date, so only the offset tells them apart: two hours
    // for the first, one for the second.
    EXPECT_EQ(berlin.offsetFromUtc(utc(2025, 10, 26, 0, 30)), 7200);
    EXPECT_EQ(berlin.offsetFromUtc(utc(2025, 10, 26, 1, 30)), 3600);
}

TEST(Calendar, NumbersWeekdaysFromSunday) {
    EXPECT_EQ(weekdayOf(QDate(2025, 3, 30)), Weekday::sunday); // a Sunday
    EXPECT_EQ(weekdayOf(QDate(2025, 3, 29)), Weekday::saturday);
    EXPECT_EQ(weekdayOf(QDate(2025, 3, 31)), Weekday::monday);
    // The round trip would also hold for two conversions that are wrong in matching ways, so the
    // checks below pin Sunday and Monday. Qt counts Monday as 1 and Sunday as 7, while here Sunday
    // is 1.
    for (Weekday weekday : allWeekdays())
        EXPECT_EQ(weekdayFromQt(toQtDayOfWeek(weekday)), weekday);
    EXPECT_EQ(toQtDayOfWeek(Weekday::sunday), Qt::Sunday);
    EXPECT_EQ(toQtDayOfWeek(Weekday::monday), Qt::Monday);

    // Saturday 23:30 UTC is already Sunday in Berlin, still Saturday in New York.
    const QDateTime instant = utc(2025, 3, 29, 23, 30);
    EXPECT_EQ(zone("Europe/Berlin").weekday(instant), Weekday::sunday);
    EXPECT_EQ(zone("America/New_York").weekday(instant), Weekday::saturday);
    EXPECT_EQ(zone("Europe/Berlin").components(instant).weekday, 1);
}

TEST(Calendar, StartsWeeksOnTheGivenWeekday) {
    const Calendar berlin = zone("Europe/Berlin");
    const QDateTime mondayStart = utc(2025, 3, 23, 23, 0); // Mon 24 March 00:00 CET
    struct Case {
        QDateTime instant;
        Weekday firstWeekday;
        QDateTime expected;
    };
    // The week from Monday 24 March contains the change and lasts 167 hours, from 23:00 UTC on the
    // 23rd to 22:00 UTC on the 30th. Sunday 23:59 therefore still belongs to it, and one minute
    // later the next week begins. When the instant falls on the first weekday, the week starts
    // that same day, not seven days earlier.
    const Case cases[] = {
        {mondayStart, Weekday::monday, mondayStart},
        {utc(2025, 3, 24, 7, 0), Weekday::monday, mondayStart},
        {utc(2025, 3, 30, 21, 59), Weekday::monday, mondayStart},            // Sun 23:59 CEST
        {utc(2025, 3, 30, 22, 0), Weekday::monday, utc(2025, 3, 30, 22, 0)}, // next Monday, CEST
        {utc(2025, 3, 30, 10, 0), Weekday::sunday, utc(2025, 3, 29, 23, 0)}, // the Sunday itself
        {utc(2025, 3, 29, 10, 0), Weekday::sunday,
         utc(2025, 3, 22, 23, 0)}, // Saturday: 6 days back
    };
    for (const Case& c : cases)
        EXPECT_EQ(berlin.startOfWeek(c.instant, c.firstWeekday), c.expected)
            << qPrintable(c.instant.toString(Qt::ISODate)) << " first weekday " << rawValue(c.firstWeekday);
    // Without a second argument the week starts on Monday; this instant is a Wednesday.
    EXPECT_EQ(berlin.startOfWeek(utc(2025, 3, 26, 12, 0)), mondayStart);
}

TEST(Calendar, SplitsAnInstantIntoLocalComponents) {
    // 04:59:30 UTC on New Year's Day is 23:59:30 on 31 December in New York, so year, month, day
    // and hour all differ from the UTC fields.
    const auto parts = zone("America/New_York").components(utc(2025, 1, 1, 4, 59, 30));
    EXPECT_EQ(parts.year, 2024);
    EXPECT_EQ(parts.month, 12);
    EXPECT_EQ(parts.day, 31);
    EXPECT_EQ(parts.hour, 23);
    EXPECT_EQ(parts.minute, 59);
    EXPECT_EQ(parts.second, 30);
    EXPECT_EQ(parts.weekday, 3); // a Tuesday
}

// A missing date or instant comes back as an invalid value, not as an exception or some default
// date, so callers can test the result with isValid.
TEST(Calendar, InvalidInputGivesInvalidResults) {
    const Calendar berlin = zone("Europe/Berlin");
    EXPECT_FALSE(berlin.instant(QDate(), QTime(1, 0)).isValid());
    EXPECT_FALSE(berlin.startOfDay(QDateTime()).isValid());
    EXPECT_FALSE(berlin.addDays(QDateTime(), 1).isValid());
    EXPECT_FALSE(berlin.date(QDateTime()).isValid());
}

} // namespace
