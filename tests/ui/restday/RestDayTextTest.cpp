#include "ui/restday/RestDayText.h"

#include <QLocale>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

TEST(RestDayTextTest, CountdownRoundsUpToWholeSeconds) {
    struct Case {
        double seconds;
        bool final;
        const char* text;
    };
    for (const Case& c : {Case{2700, false, "45:00"}, Case{900, false, "15:00"},
                          Case{419.2, false, "07:00"}, Case{6000, false, "100:00"},
                          Case{299.2, true, "5:00"}, Case{61, true, "1:01"}, Case{0.4, true, "0:01"},
                          Case{0, true, "0:00"}, Case{-3, false, "00:00"}})
        EXPECT_EQ(RestDayText::countdown(c.seconds, c.final), c.text) << c.seconds;
}

// The minutes gone are counted from the minutes the countdown shows: with
// 899.5 s left the card reads 15:00, so a quarter of an hour is gone.
TEST(RestDayTextTest, MessageAgreesWithTheCountdown) {
    const QString ending = QStringLiteral(". Wrap up what you came for.");
    struct Case {
        qint64 minutes;
        double seconds;
        const char* start;
    };
    for (const Case& c : {Case{30, 900, "Fifteen minutes gone of your 30"},
                          Case{30, 899.5, "Fifteen minutes gone of your 30"},
                          Case{30, 840, "16 minutes gone of your 30"},
                          Case{60, 1800, "Thirty minutes gone of your 60"},
                          Case{60, 900, "Forty-five minutes gone of your 60"},
                          Case{0, 0, "0 minutes gone of your 0"}})
        EXPECT_EQ(RestDayText::graceMessage(c.minutes, c.seconds), c.start + ending) << c.seconds;
}

// The day with its weekday and month in full, without the year, as the
// locale writes them; the words after it are Tessilor's own.
TEST(RestDayTextTest, HeaderNamesTheDayAsTheLocaleWritesIt) {
    const Calendar berlin{QTimeZone("Europe/Berlin")};
    const QDateTime sunday = berlin.instant(QDate(2025, 3, 9), QTime(10, 0));
    // 23:30 UTC on Sunday 9 March is already Monday in Berlin.
    const QDateTime lateSunday(QDate(2025, 3, 9), QTime(23, 30), Qt::UTC);
    struct Case {
        QLocale locale;
        const char* sunday;
        const char* lateSunday;
    };
    for (const Case& c : {Case{QLocale(QLocale::English, QLocale::UnitedStates), "Sunday, March 9",
                               "Monday, March 10"},
                          Case{QLocale(QLocale::German, QLocale::Germany), "Sonntag, 9. März",
                               "Montag, 10. März"},
                          Case{QLocale(QLocale::English, QLocale::UnitedKingdom), "Sunday, 9 March",
                               "Monday, 10 March"}}) {
        const LocalFormat format(c.locale);
        EXPECT_EQ(RestDayText::header(sunday, berlin, format),
                  QString::fromUtf8(c.sunday) + QStringLiteral(" \u00B7 Sabbath mode"));
        EXPECT_EQ(RestDayText::header(lateSunday, berlin, format),
                  QString::fromUtf8(c.lateSunday) + QStringLiteral(" \u00B7 Sabbath mode"));
    }
}

} // namespace
