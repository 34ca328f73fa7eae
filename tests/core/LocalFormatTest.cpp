#include "core/LocalFormat.h"

#include "core/Calendar.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <ostream>

namespace {

QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

const Calendar berlin{QTimeZone("Europe/Berlin")};
// Wednesday 16 December 2026, 21:05:07 in Berlin.
const QDateTime evening = utc(2026, 12, 16, 20, 5, 7);

struct LocaleCase {
    const char* locale;
    const char* weekdayMonthDay;
    const char* weekdayMonthDayYear;
    const char* monthDayYear;
    const char* monthDay;
    const char* fullWeekdayMonthDay;
    const char* monthYear;
    const char* time;
    const char* timeWithSeconds;
};

std::ostream& operator<<(std::ostream& out, const LocaleCase& c) {
    return out << c.locale;
}

class LocalFormatTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocalFormatTest, WritesTheLocalesOrderNamesAndClock) {
    const LocaleCase& c = GetParam();
    const LocalFormat format{QLocale(QString::fromLatin1(c.locale))};
    EXPECT_EQ(format.date(evening, berlin, LocalFormat::weekdayMonthDay), QString::fromUtf8(c.weekdayMonthDay));
    EXPECT_EQ(format.date(evening, berlin, LocalFormat::weekdayMonthDayYear),
              QString::fromUtf8(c.weekdayMonthDayYear));
    EXPECT_EQ(format.date(evening, berlin, LocalFormat::monthDayYear), QString::fromUtf8(c.monthDayYear));
    EXPECT_EQ(format.date(evening, berlin, LocalFormat::monthDay), QString::fromUtf8(c.monthDay));
    EXPECT_EQ(format.date(evening, berlin, LocalFormat::fullWeekdayMonthDay),
              QString::fromUtf8(c.fullWeekdayMonthDay));
    EXPECT_EQ(format.date(evening, berlin, LocalFormat::monthYear), QString::fromUtf8(c.monthYear));
    EXPECT_EQ(format.time(evening, berlin), QString::fromUtf8(c.time));
    EXPECT_EQ(format.timeWithSeconds(evening, berlin), QString::fromUtf8(c.timeWithSeconds));
}

INSTANTIATE_TEST_SUITE_P(
    Locales, LocalFormatTest,
    ::testing::Values(
        LocaleCase{"en_US", "Wed, Dec 16", "Wed, Dec 16, 2026", "Dec 16, 2026", "Dec 16",
                   "Wednesday, December 16", "December 2026", "9:05 PM", "9:05:07 PM"},
        LocaleCase{"de_DE", "Mi., 16. Dez.", "Mi., 16. Dez. 2026", "16. Dez. 2026", "16. Dez.",
                   "Mittwoch, 16. Dezember", "Dezember 2026", "21:05", "21:05:07"},
        // English on a 24-hour clock, the day before the month.
        LocaleCase{"en_GB", "Wed, 16 Dec", "Wed, 16 Dec 2026", "16 Dec 2026", "16 Dec",
                   "Wednesday, 16 December", "December 2026", "21:05", "21:05:07"},
        // Units written onto the numbers stay with them; a trailing "г." goes
        // with the year; a month without its day is in its stand-alone form.
        LocaleCase{"ja_JP", "12月16日水", "2026年12月16日水", "2026年12月16日", "12月16日",
                   "12月16日水曜日", "2026年12月", "21:05", "21時05分07秒"},
        LocaleCase{"ru_RU", "ср, 16 дек.", "ср, 16 дек. 2026 г.", "16 дек. 2026 г.", "16 дек.",
                   "среда, 16 декабря", "декабрь 2026 г.", "21:05", "21:05:07"},
        // Words between the parts go with the part left out; the zone's
        // brackets go with the zone.
        LocaleCase{"es_ES", "mié, 16 de dic", "mié, 16 de dic de 2026", "16 de dic de 2026",
                   "16 de dic", "miércoles, 16 de diciembre", "diciembre de 2026", "21:05",
                   "21:05:07"}));

TEST(LocalFormat, TheLocalDayAndTimeOfTheCalendarsZone) {
    const LocalFormat english{QLocale(QLocale::English, QLocale::UnitedStates)};
    const Calendar newYork{QTimeZone("America/New_York")};
    // 23:30 UTC on 31 March is already 1 April in Berlin, still 31 March in New York.
    const QDateTime late = utc(2026, 3, 31, 23, 30);
    EXPECT_EQ(english.date(late, berlin, LocalFormat::weekdayMonthDay), "Wed, Apr 1");
    EXPECT_EQ(english.time(late, berlin), "1:30 AM");
    EXPECT_EQ(english.date(late, newYork, LocalFormat::weekdayMonthDay), "Tue, Mar 31");
    EXPECT_EQ(english.time(late, newYork), "7:30 PM");
    // Midnight and noon on the 12-hour clock.
    EXPECT_EQ(english.time(utc(2026, 3, 10, 23, 7), berlin), "12:07 AM");
    EXPECT_EQ(english.time(utc(2026, 3, 10, 11, 0), berlin), "12:00 PM");
    EXPECT_EQ(english.date(QDateTime(), berlin, LocalFormat::monthDayYear), QString());
    EXPECT_EQ(english.time(QDateTime(), berlin), QString());
    EXPECT_EQ(english.timeWithSeconds(QDateTime(), berlin), QString());
}

TEST(LocalFormat, AMachineWithoutALanguageReadsAsUsEnglish) {
    const LocalFormat c = LocalFormat::forMachine(QLocale::c());
    EXPECT_EQ(c.time(evening, berlin), "9:05 PM"); // not C's "21:05:07"
    EXPECT_EQ(c.date(evening, berlin, LocalFormat::weekdayMonthDay), "Wed, Dec 16");
    EXPECT_EQ(LocalFormat::forMachine(QLocale(QLocale::German, QLocale::Germany)).time(evening, berlin),
              "21:05");
}

TEST(LocalFormat, APinHoldsWhileItLives) {
    const QString before = LocalFormat::user().locale().name();
    {
        const LocalFormat::Pin british(QLocale(QLocale::English, QLocale::UnitedKingdom));
        EXPECT_EQ(LocalFormat::user().time(evening, berlin), "21:05");
        {
            const LocalFormat::Pin german(QLocale(QLocale::German, QLocale::Germany));
            EXPECT_EQ(LocalFormat::user().locale().name(), "de_DE");
        }
        EXPECT_EQ(LocalFormat::user().locale().name(), "en_GB");
    }
    EXPECT_EQ(LocalFormat::user().locale().name(), before);
}

} // namespace
