/*
 * Checks that FixedFormat writes dates and times in US English whatever the process's default
 * locale is. Each table row gives a zone, a UTC instant, a pattern and the expected text; the
 * parameterised test builds a Calendar from the zone and compares the formatted result. The
 * fixture makes German the default locale before each row and puts the earlier one back
 * afterwards, so a formatter that consulted the default would show up in the texts. A separate
 * test covers the short clock time and an invalid instant.
 */
#include "core/FixedFormat.h"

#include "core/Calendar.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <ostream>

namespace {

// Instants are built in UTC so that the expected texts depend on the zone of the case, not on the
// zone of the machine running the test.
QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

struct FormatCase {
    const char* zone;
    QDateTime instant;
    const char16_t* pattern;
    const char* expected;
};

// gtest prints the parameter through this operator when a case fails; without it the struct would
// be shown as raw bytes.
std::ostream& operator<<(std::ostream& out, const FormatCase& c) {
    return out << c.zone << ' ' << qPrintable(c.instant.toString(Qt::ISODate)) << " \""
               << qPrintable(QString::fromUtf16(c.pattern)) << '"';
}

// The process locale must not leak into the fixed texts.
class FixedFormatTest : public ::testing::TestWithParam<FormatCase> {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void TearDown() override { QLocale::setDefault(previous_); }

private:
    // A default-constructed QLocale takes on the current default, and gtest constructs the fixture
    // before calling SetUp, so this holds the locale in force before German was set.
    QLocale previous_;
};

TEST_P(FixedFormatTest, WritesUsEnglish) {
    const FormatCase& c = GetParam();
    const Calendar calendar{QTimeZone(QByteArray(c.zone))};
    EXPECT_EQ(FixedFormat::format(c.instant, calendar, QStringView(c.pattern)),
              QString::fromUtf8(c.expected));
}

// 13:05:09 UTC on 4 March is 14:05:09 in Berlin at UTC+1 and 08:05:09 in New York at UTC-5, hence
// 2:05 PM and 8:05 AM.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FixedFormatTest,
    ::testing::Values(
        // Tuesday 4 March 2025, 14:05:09 CET.
        FormatCase{"Europe/Berlin", utc(2025, 3, 4, 13, 5, 9), u"h:mm a", "2:05 PM"},
        FormatCase{"America/New_York", utc(2025, 3, 4, 13, 5, 9), u"h:mm a", "8:05 AM"},
        FormatCase{"Europe/Berlin", utc(2025, 3, 4, 23, 0), u"h:mm a", "12:00 AM"},
        FormatCase{"Europe/Berlin", utc(2025, 3, 4, 11, 0), u"h:mm a", "12:00 PM"},
        FormatCase{"Europe/Berlin", utc(2025, 3, 4, 13, 5, 9), u"EEE, MMM d", "Tue, Mar 4"},
        FormatCase{"Europe/Berlin", utc(2025, 3, 4, 13, 5, 9), u"EEEE", "Tuesday"},
        FormatCase{"Europe/Berlin", utc(2025, 3, 4, 13, 5, 9), u"EEE h:mm a", "Tue 2:05 PM"},
        FormatCase{"Europe/Berlin", utc(2025, 3, 4, 13, 5, 9), u"MMMM yyyy", "March 2025"},
        FormatCase{"Europe/Berlin", utc(2025, 3, 4, 13, 5, 9), u"MMM d", "Mar 4"},
        FormatCase{"Europe/Berlin", utc(2025, 3, 4, 13, 5, 9), u"LLLL yyyy", "March 2025"},
        FormatCase{"Europe/Berlin", utc(2025, 3, 4, 13, 5, 9), u"EEE, MMM d, yyyy", "Tue, Mar 4, 2025"},
        FormatCase{"Europe/Berlin", utc(2025, 3, 4, 13, 5, 9), u"MMM d, yyyy", "Mar 4, 2025"},
        FormatCase{"Europe/Berlin", utc(2025, 3, 4, 13, 5, 9), u"EEEE, MMMM d", "Tuesday, March 4"},
        FormatCase{"Europe/Berlin", utc(2025, 3, 4, 13, 5, 9), u"M/d/yy h:mm:ss a", "3/4/25 2:05:09 PM"},
        FormatCase{"Europe/Berlin", utc(2025, 3, 4, 13, 5, 9), u"H:mm", "14:05"},
        FormatCase{"Europe/Berlin", utc(2025, 3, 4, 8, 5, 9), u"H:mm", "9:05"},
        FormatCase{"Europe/Berlin", utc(2025, 3, 4, 8, 5, 9), u"hh:mm:ss", "09:05:09"},
        FormatCase{"Europe/Berlin", utc(2025, 3, 4, 13, 5, 9), u"yyyy-MM-dd'T'HHmmss",
                   "2025-03-04T140509"},
        FormatCase{"Europe/Berlin", utc(2025, 3, 4, 13, 5, 9), u"yyyy-MM-dd-HHmm",
                   "2025-03-04-1405"},
        FormatCase{"Europe/Berlin", utc(2025, 3, 4, 13, 5, 9), u"d/M/yy", "4/3/25"},
        FormatCase{"Europe/Berlin", utc(2025, 3, 4, 13, 5, 9), u"h 'o''clock' ''", "2 o'clock '"},
        // The local date, not UTC's: already Wednesday in Berlin.
        FormatCase{"Europe/Berlin", utc(2025, 3, 4, 23, 30), u"EEE, MMM d · h:mm a",
                   "Wed, Mar 5 · 12:30 AM"},
        // Both occurrences of the repeated hour read 2:30.
        FormatCase{"Europe/Berlin", utc(2025, 10, 26, 0, 30), u"h:mm a", "2:30 AM"},
        FormatCase{"Europe/Berlin", utc(2025, 10, 26, 1, 30), u"h:mm a", "2:30 AM"}));

TEST(FixedFormat, TimeIsTheShortClockTime) {
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const Calendar newYork{QTimeZone("America/New_York")};
    // New York is on summer time in July, at UTC-4, so 23:05 UTC is 19:05 there.
    EXPECT_EQ(FixedFormat::time(utc(2025, 7, 4, 23, 5), newYork), "7:05 PM");
    // An invalid QDateTime gives an empty text; the comparison does not tell a null QString from
    // an empty one.
    EXPECT_EQ(FixedFormat::time(QDateTime(), newYork), QString());
    QLocale::setDefault(previous);
}

} // namespace
