#include "ui/pickers/PickerCalendar.h"

#include <QSignalSpy>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// Pinned to Berlin, US English and a fixed now, as the QML tests pin it.
class PickerCalendarTest : public ::testing::Test {
protected:
    void SetUp() override {
        calendar.setZoneId(QStringLiteral("Europe/Berlin"));
        calendar.setLocaleName(QStringLiteral("en_US"));
        calendar.setFixedNow(utc(2026, 3, 11, 8, 5)); // Wed 09:05 in Berlin
    }
    PickerCalendar calendar;
};

TEST_F(PickerCalendarTest, WritesTheFieldTextsInTheUsersLocaleAndZone) {
    const QDateTime morning = utc(2026, 3, 11, 8, 5);
    EXPECT_EQ(calendar.dateText(morning), QStringLiteral("Wed, Mar 11, 2026"));
    EXPECT_EQ(calendar.timeText(morning).simplified(), QStringLiteral("9:05 AM"));
    EXPECT_EQ(calendar.monthTitle(morning), QStringLiteral("March 2026"));
    // Late on March 31 in UTC is already April in Berlin.
    EXPECT_EQ(calendar.dateText(utc(2026, 3, 31, 22, 30)), QStringLiteral("Wed, Apr 1, 2026"));
    EXPECT_EQ(calendar.monthTitle(utc(2026, 3, 31, 22, 30)), QStringLiteral("April 2026"));

    calendar.setLocaleName(QStringLiteral("de_DE"));
    EXPECT_EQ(calendar.timeText(morning), QStringLiteral("09:05"));
    calendar.setLocaleName(QStringLiteral("C")); // its short format has seconds: they are left out
    EXPECT_EQ(calendar.timeText(morning), QStringLiteral("09:05"));
    calendar.setLocaleName(QStringLiteral("de_DE"));
    EXPECT_TRUE(calendar.dateText(morning).contains(QStringLiteral("März"))) << qPrintable(calendar.dateText(morning));
    EXPECT_EQ(calendar.monthTitle(morning), QStringLiteral("März 2026"));
    EXPECT_EQ(calendar.dateText(QDateTime()), QString());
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
