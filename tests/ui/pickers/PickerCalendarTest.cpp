#include "ui/pickers/PickerCalendar.h"

#include "UserLocale.h"

#include <QSignalSpy>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// Pinned to Berlin and a fixed now, as the QML tests pin them.
class PickerCalendarTest : public ::testing::Test {
protected:
    void SetUp() override {
        calendar.setZoneId(QStringLiteral("Europe/Berlin"));
        calendar.setFixedNow(utc(2026, 3, 11, 8, 5)); // Wed 09:05 in Berlin
    }
    PickerCalendar calendar;
};

// The fields and the month title are written as the pinned locale writes
// them, in the calendar's zone.
TEST_F(PickerCalendarTest, WritesTheFieldTextsAsTheLocaleDoes) {
    struct Case {
        const char* locale;
        QDateTime instant;
        const char* date;
        const char* day;
        const char* time;
        const char* month;
    };
    const Case cases[] = {
        {"en_US", utc(2026, 3, 11, 8, 5), "Wed, Mar 11, 2026", "Wed, Mar 11", "9:05\u202FAM", "March 2026"},
        {"en_US", utc(2026, 3, 11, 11, 30), "Wed, Mar 11, 2026", "Wed, Mar 11", "12:30\u202FPM", "March 2026"},
        {"en_US", utc(2026, 5, 9, 22, 0), "Sun, May 10, 2026", "Sun, May 10", "12:00\u202FAM", "May 2026"},
        // Late on March 31 in UTC is already April in Berlin.
        {"en_US", utc(2026, 3, 31, 22, 30), "Wed, Apr 1, 2026", "Wed, Apr 1", "12:30\u202FAM", "April 2026"},
        {"de_DE", utc(2026, 3, 11, 21, 59), "Mi., 11. März 2026", "Mi., 11. März", "22:59", "März 2026"},
        {"de_DE", utc(2026, 5, 9, 22, 0), "So., 10. Mai 2026", "So., 10. Mai", "00:00", "Mai 2026"},
        {"en_GB", utc(2026, 12, 3, 7, 0), "Thu, 3 Dec 2026", "Thu, 3 Dec", "08:00", "December 2026"},
        {"de_DE", QDateTime(), "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        calendar.setLocaleName(QString::fromLatin1(c.locale));
        EXPECT_EQ(calendar.dateText(c.instant), QString::fromUtf8(c.date));
        EXPECT_EQ(calendar.dayText(c.instant), QString::fromUtf8(c.day));
        EXPECT_EQ(calendar.timeText(c.instant), QString::fromUtf8(c.time));
        EXPECT_EQ(calendar.monthTitle(c.instant), QString::fromUtf8(c.month));
    }
}

// Unpinned, the texts are the user's; pinning one makes the fields read again.
TEST_F(PickerCalendarTest, UnpinnedTheTextsAreTheUsersLocale) {
    const QDateTime morning = utc(2026, 3, 11, 8, 5);
    EXPECT_EQ(calendar.dateText(morning), inUserLocale("Wed, Mar 11, 2026", "Mi., 11. März 2026"));
    EXPECT_EQ(calendar.timeText(morning), inUserLocale("9:05\u202FAM", "09:05"));
    QSignalSpy revisions(&calendar, &PickerCalendar::revisionChanged);
    calendar.setLocaleName(QStringLiteral("en_GB"));
    EXPECT_EQ(revisions.count(), 1);
    EXPECT_EQ(calendar.timeText(morning), "09:05");
}

TEST_F(PickerCalendarTest, GridCellsKnowTheirMonthTheSelectionAndToday) {
    const QVariantList cells = calendar.monthGrid(utc(2026, 3, 20, 12, 0), utc(2026, 4, 2, 10, 0));
    ASSERT_EQ(cells.size(), 42);
    int inMonth = 0;
    QStringList selected;
    QStringList today;
    for (const QVariant& cell : cells) {
        const QVariantMap map = cell.toMap();
        inMonth += map.value(QStringLiteral("inMonth")).toBool();
        if (map.value(QStringLiteral("selected")).toBool())
            selected << map.value(QStringLiteral("day")).toString();
        if (map.value(QStringLiteral("today")).toBool())
            today << map.value(QStringLiteral("day")).toString();
    }
    EXPECT_EQ(cells.front().toMap().value(QStringLiteral("day")), QStringLiteral("2026-03-01"));
    EXPECT_EQ(inMonth, 31);
    EXPECT_EQ(selected, QStringList{QStringLiteral("2026-04-02")}); // a greyed day can be selected
    EXPECT_EQ(today, QStringList{QStringLiteral("2026-03-11")});
}

TEST_F(PickerCalendarTest, TodayKeepsTheTimeOfDay) {
    // 14:30:15 in Berlin on the 3rd of February becomes 14:30:15 on today's date.
    EXPECT_EQ(calendar.selectToday(utc(2026, 2, 3, 13, 30, 15)), utc(2026, 3, 11, 13, 30, 15));
    EXPECT_EQ(calendar.selectDay(QStringLiteral("2026-03-20"), utc(2026, 3, 3, 13, 30, 15)),
              utc(2026, 3, 20, 13, 30, 15));
    // Text that is not a day changes nothing.
    EXPECT_EQ(calendar.selectDay(QStringLiteral("20 March"), utc(2026, 3, 3, 13, 30)),
              utc(2026, 3, 3, 13, 30));
}

TEST_F(PickerCalendarTest, DialTapsReadTheHourInTheUsersZone) {
    // 00:30 in Berlin is 23:30 UTC the day before.
    const QDateTime halfPastMidnight = utc(2026, 3, 10, 23, 30);
    EXPECT_EQ(calendar.hourOnDial(halfPastMidnight), 12);
    EXPECT_EQ(calendar.tapHour(halfPastMidnight, 12), halfPastMidnight);
    EXPECT_EQ(calendar.tapHalf(halfPastMidnight, true), utc(2026, 3, 11, 11, 30));
    EXPECT_EQ(calendar.tapMinute(halfPastMidnight, 45), utc(2026, 3, 10, 23, 45));
}

TEST_F(PickerCalendarTest, PinsNotifyOnlyOnChange) {
    QSignalSpy spy(&calendar, &PickerCalendar::revisionChanged);
    calendar.setZoneId(QStringLiteral("Europe/Berlin"));
    calendar.setFixedNow(utc(2026, 3, 11, 8, 5));
    EXPECT_EQ(spy.count(), 0);
    calendar.setZoneId(QStringLiteral("America/New_York"));
    calendar.setFixedNow(QDateTime());
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(calendar.hour(utc(2026, 3, 11, 13, 0)), 9);
    // An unknown zone falls back to the system's rather than failing.
    calendar.setZoneId(QStringLiteral("Not/AZone"));
    EXPECT_TRUE(calendar.selectToday(utc(2026, 3, 11, 13, 0)).isValid());
}

} // namespace
