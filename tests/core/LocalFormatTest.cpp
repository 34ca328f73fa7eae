/*
 * Checks that LocalFormat writes dates and times the way each locale does, in the zone of the
 * Calendar it is given. One table compares eight texts per locale for a single shared instant;
 * further tests cover day changes between zones, the 12-hour clock and invalid instants. The rest
 * is about which locale is chosen: from the environment variables for the machine, with US English
 * when they name no usable language, and from the innermost live Pin for the user. Tests that
 * alter this process-wide state do so through scoped objects that undo the change.
 */
#include "core/LocalFormat.h"

#include "core/Calendar.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QLocale>

#include <array>
#include <optional>
#include <ostream>

namespace {

QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// Shared by the tests below and never modified. Berlin is at UTC+1 in December, so the instant
// that follows, 20:05:07 UTC, reads 21:05:07 there.
const Calendar berlin{QTimeZone("Europe/Berlin")};
// Wednesday 16 December 2026, 21:05:07 in Berlin.
const QDateTime evening = utc(2026, 12, 16, 20, 5, 7);

// A locale name and the eight texts expected for the shared evening instant, all in UTF-8. The
// fields are filled by position, so a new one has to be added at the same place in every row of
// the table.
struct LocaleCase {
    const char* locale;
    const char* weekdayMonthDay;
    const char* weekdayMonthDayYear;
    const char* monthDayYear;
    const char* monthDay;
    const char* fullWeekdayMonthDay;
    const char* monthYear;
    const char* time;
    const char* dateTimeWithSeconds;
};

// The locale name alone identifies a row, and gtest shows it when a comparison fails.
std::ostream& operator<<(std::ostream& out, const LocaleCase& c) {
    return out << c.locale;
}

class LocalFormatTest : public ::testing::TestWithParam<LocaleCase> {};

// The date calls differ only in the constant that selects the fields; order, punctuation and month
// form come from the locale. EXPECT_EQ carries on after a mismatch, so one run reports all the
// differing texts of a locale.
TEST_P(LocalFormatTest, WritesTheLocalesOwnPatterns) {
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
    EXPECT_EQ(format.dateTimeWithSeconds(evening, berlin), QString::fromUtf8(c.dateTimeWithSeconds));
}

// The texts ICU 72 itself writes for these fields (a separate program, asking
// its pattern generator directly in the Europe/Berlin zone): units, dots and
// brackets the locales put around the parts, their own joiners, the narrow
// no-break space before a day period.
INSTANTIATE_TEST_SUITE_P(
    Locales, LocalFormatTest,
    ::testing::Values(
        LocaleCase{"en_US", "Wed, Dec 16", "Wed, Dec 16, 2026", "Dec 16, 2026", "Dec 16", "Wednesday, December 16",
                   "December 2026", "9:05\u202FPM", "Dec 16, 2026, 9:05:07\u202FPM"},
        LocaleCase{"de_DE", "Mi., 16. Dez.", "Mi., 16. Dez. 2026", "16. Dez. 2026", "16. Dez.",
                   "Mittwoch, 16. Dezember", "Dezember 2026", "21:05", "16. Dez. 2026, 21:05:07"},
        LocaleCase{"en_GB", "Wed, 16 Dec", "Wed, 16 Dec 2026", "16 Dec 2026", "16 Dec", "Wednesday, 16 December",
                   "December 2026", "21:05", "16 Dec 2026, 21:05:07"},
        LocaleCase{"hu_HU", "dec. 16., Sze", "2026. dec. 16., Sze", "2026. dec. 16.", "dec. 16.",
                   "december 16., szerda", "2026. december", "21:05", "2026. dec. 16. 21:05:07"},
        // A numeric month where the locale has no abbreviated one with a day.
        LocaleCase{"lt_LT", "12-16, tr", "2026-12-16, tr", "2026-12-16", "12-16", "gruodžio 16 d., trečiadienis",
                   "2026 m. gruodis", "21:05", "2026-12-16 21:05:07"},
        LocaleCase{"eu_ES", "abe. 16(a), az.", "2026 abe. 16(a), az.", "2026 abe. 16(a)", "abe. 16(a)",
                   "abendua 16(a), asteazkena", "2026(e)ko abendua", "21:05", "2026 abe. 16(a), 21:05:07"},
        LocaleCase{"fr_CA", "mer. 16 déc.", "mer. 16 déc. 2026", "16 déc. 2026", "16 déc.", "mercredi 16 décembre",
                   "décembre 2026", "21 h 05", "16 déc. 2026, 21 h 05 min 07 s"},
        LocaleCase{"bg_BG", "ср, 16.12", "ср, 16.12.2026\u202Fг.", "16.12.2026\u202Fг.", "16.12",
                   "сряда, 16 декември", "декември 2026\u202Fг.", "21:05 ч.", "16.12.2026\u202Fг., 21:05:07 ч."},
        // Gregorian years, not the Buddhist calendar Thai defaults to.
        LocaleCase{"th_TH", "พ. 16 ธ.ค.", "พ. 16 ธ.ค. 2026", "16 ธ.ค. 2026", "16 ธ.ค.", "วันพุธที่ 16 ธันวาคม",
                   "ธันวาคม 2026", "21:05", "16 ธ.ค. 2026 21:05:07"},
        LocaleCase{"ja_JP", "12月16日(水)", "2026年12月16日(水)", "2026年12月16日", "12月16日", "12月16日水曜日",
                   "2026年12月", "21:05", "2026年12月16日 21:05:07"},
        // The day period before the hour.
        LocaleCase{"ko_KR", "12월 16일 (수)", "2026년 12월 16일 (수)", "2026년 12월 16일", "12월 16일",
                   "12월 16일 수요일", "2026년 12월", "오후 9:05", "2026년 12월 16일 오후 9:05:07"},
        LocaleCase{"en_IN", "Wed, 16 Dec", "Wed, 16 Dec, 2026", "16 Dec 2026", "16 Dec", "Wednesday, 16 December",
                   "December 2026", "9:05\u202Fpm", "16 Dec 2026, 9:05:07\u202Fpm"},
        LocaleCase{"da_DK", "ons. 16. dec.", "ons. 16. dec. 2026", "16. dec. 2026", "16. dec.", "onsdag 16. december",
                   "december 2026", "21.05", "16. dec. 2026 21.05.07"},
        // A month without its day in its stand-alone form.
        LocaleCase{"ru_RU", "ср, 16 дек.", "ср, 16 дек. 2026\u202Fг.", "16 дек. 2026\u202Fг.", "16 дек.",
                   "среда, 16 декабря", "декабрь 2026\u202Fг.", "21:05", "16 дек. 2026\u202Fг., 21:05:07"}));

TEST(LocalFormat, TheLocalDayAndTimeOfTheCalendarsZone) {
    const LocalFormat english{QLocale(QLocale::English, QLocale::UnitedStates)};
    const Calendar newYork{QTimeZone("America/New_York")};
    // 23:30 UTC on 31 March is already 1 April in Berlin, still 31 March in New York.
    const QDateTime late = utc(2026, 3, 31, 23, 30);
    // Berlin has been on summer time since 29 March, so 23:30 UTC becomes 1:30 on the next day;
    // New York at UTC-4 reads 19:30 on the same day.
    EXPECT_EQ(english.date(late, berlin, LocalFormat::weekdayMonthDay), "Wed, Apr 1");
    EXPECT_EQ(english.time(late, berlin), "1:30\u202FAM");
    EXPECT_EQ(english.date(late, newYork, LocalFormat::weekdayMonthDay), "Tue, Mar 31");
    EXPECT_EQ(english.time(late, newYork), "7:30\u202FPM");
    // Midnight and noon on the 12-hour clock.
    EXPECT_EQ(english.time(utc(2026, 3, 10, 23, 7), berlin), "12:07\u202FAM");
    // Both instants fall before the change to summer time, at UTC+1: 23:07 UTC is 00:07, written
    // as 12:07 AM, and 11:00 UTC is noon, written as 12:00 PM. Hour 0 is never shown as 0.
    EXPECT_EQ(english.time(utc(2026, 3, 10, 11, 0), berlin), "12:00\u202FPM");
    // An invalid instant gives an empty text from all three methods instead of a made-up date.
    EXPECT_EQ(english.date(QDateTime(), berlin, LocalFormat::monthDayYear), QString());
    EXPECT_EQ(english.time(QDateTime(), berlin), QString());
    EXPECT_EQ(english.dateTimeWithSeconds(QDateTime(), berlin), QString());
}

TEST(LocalFormat, AMachineWithoutALanguageReadsAsUsEnglish) {
    // The C locale names no language, so forMachine replaces it with US English; a real locale
    // such as German is kept, as the last check shows.
    const LocalFormat c = LocalFormat::forMachine(QLocale::c());
    EXPECT_EQ(c.time(evening, berlin), "9:05\u202FPM"); // not C's "21:05:07"
    EXPECT_EQ(c.date(evening, berlin, LocalFormat::weekdayMonthDay), "Wed, Dec 16");
    EXPECT_EQ(LocalFormat::forMachine(QLocale(QLocale::German, QLocale::Germany)).time(evening, berlin),
              "21:05");
}

// Sets the locale variables for a test and puts the caller's back after it.
class LocaleVariables {
public:
    // The position in this list ties the parts together: entry i of the constructor's values and
    // of saved_ belongs to name i. A change to the order or length must be made in all of them and
    // in the rows of the test table.
    static constexpr const char* names[] = {"LC_ALL", "LC_TIME", "LC_MESSAGES", "LANG"};

    // Each value for its name in order; null leaves the variable unset.
    explicit LocaleVariables(const std::array<const char*, 4>& values) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            // The old value is stored before set overwrites it. A variable that was not set leaves
            // its entry empty, which tells the destructor to unset it again.
            if (qEnvironmentVariableIsSet(names[i]))
                saved_[i] = qgetenv(names[i]);
            set(names[i], values[i] ? std::optional<QByteArray>(values[i]) : std::nullopt);
        }
    }
    ~LocaleVariables() {
        for (std::size_t i = 0; i < saved_.size(); ++i)
            set(names[i], saved_[i]);
    }
    // A copy would restore the same variables a second time, possibly after another object had
    // changed them.
    LocaleVariables(const LocaleVariables&) = delete;
    LocaleVariables& operator=(const LocaleVariables&) = delete;

private:
    // An empty byte array and an empty optional mean different things: the first sets the variable
    // to an empty text, the second removes it. The table relies on this for its row of empty
    // variables.
    static void set(const char* name, const std::optional<QByteArray>& value) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    // What each variable held before construction, with no value for one that was unset.
    std::array<std::optional<QByteArray>, 4> saved_;
};

// Dates and times follow the C library's choice for them: LC_ALL, else
// LC_TIME, else LANG; LC_MESSAGES, the language of Qt's system locale, never.
TEST(LocalFormat, TheMachinesDatesComeFromLcAllThenLcTimeThenLang) {
    struct Case {
        std::array<const char*, 4> variables; // LC_ALL, LC_TIME, LC_MESSAGES, LANG
        const char* date;
        const char* time;
    };
    // The rows pit the variables against each other. In the first, LC_TIME beats LANG and gives
    // German; in the second, LC_MESSAGES is ignored and LANG gives US English. C or POSIX in a
    // stronger variable, or a locale that is not known, ends the search too: the text is US
    // English although LANG says German.
    const Case cases[] = {
        {{nullptr, "de_DE.UTF-8", nullptr, "en_US.UTF-8"}, "Mi., 16. Dez.", "21:05"},
        {{nullptr, nullptr, "fr_FR.UTF-8", "en_US.UTF-8"}, "Wed, Dec 16", "9:05\u202FPM"},
        {{nullptr, "en_GB.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"}, "Wed, 16 Dec", "21:05"},
        {{"ja_JP.UTF-8", "de_DE.UTF-8", nullptr, "en_GB.UTF-8"}, "12月16日(水)", "21:05"},
        {{"", "", "fr_FR.UTF-8", "de_DE.UTF-8"}, "Mi., 16. Dez.", "21:05"}, // empty ones skipped
        {{nullptr, "de_DE@euro", nullptr, nullptr}, "Mi., 16. Dez.", "21:05"},
        {{"C.UTF-8", "de_DE.UTF-8", nullptr, "de_DE.UTF-8"}, "Wed, Dec 16", "9:05\u202FPM"},
        {{nullptr, "POSIX", "de_DE.UTF-8", "de_DE.UTF-8"}, "Wed, Dec 16", "9:05\u202FPM"},
        {{nullptr, nullptr, "de_DE.UTF-8", nullptr}, "Wed, Dec 16", "9:05\u202FPM"},
        {{nullptr, "xx_YY.UTF-8", nullptr, "de_DE.UTF-8"}, "Wed, Dec 16", "9:05\u202FPM"},
    };
    for (const Case& c : cases) {
        // Must be in place before machine() is called below. It lives for one pass of the loop, so
        // each row starts from the caller's environment and not from the previous row's.
        const LocaleVariables variables(c.variables);
        ::testing::Message trace;
        for (std::size_t i = 0; i < c.variables.size(); ++i)
            trace << LocaleVariables::names[i] << '='
                  << (c.variables[i] ? c.variables[i] : "(unset)") << ' ';
        // Adds the four settings to the message of a failing check in this pass, since the
        // expected text alone does not tell which row it came from.
        SCOPED_TRACE(trace);
        const LocalFormat machine = LocalFormat::machine();
        EXPECT_EQ(machine.date(evening, berlin, LocalFormat::weekdayMonthDay),
                  QString::fromUtf8(c.date));
        EXPECT_EQ(machine.time(evening, berlin), QString::fromUtf8(c.time));
    }
}

TEST(LocalFormat, APinHoldsWhileItLives) {
    // Taken before anything is pinned, because the locale outside the pins depends on the
    // environment and cannot be written down as a constant.
    const QString before = LocalFormat::user().locale().name();
    {
        const LocalFormat::Pin british(QLocale(QLocale::English, QLocale::UnitedKingdom));
        EXPECT_EQ(LocalFormat::user().time(evening, berlin), "21:05");
        {
            // Pins nest: the inner one takes over while it lives, and its end brings back the
            // British one, not the locale from before both. This depends on pins ending in the
            // reverse order of their creation, which block scope ensures.
            const LocalFormat::Pin german(QLocale(QLocale::German, QLocale::Germany));
            EXPECT_EQ(LocalFormat::user().locale().name(), "de_DE");
        }
        EXPECT_EQ(LocalFormat::user().locale().name(), "en_GB");
    }
    EXPECT_EQ(LocalFormat::user().locale().name(), before);
}

} // namespace
