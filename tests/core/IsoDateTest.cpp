/*
 * Pins down the one date text IsoDate accepts and produces: four-digit year, whole seconds, and a
 * zone. Writing turns instants from other zones into UTC and ends in Z, while reading also takes a
 * numeric offset and returns an empty optional for text that does not fit. The distant-past value
 * is checked in both directions, since it must survive a write and a read unchanged.
 */
#include "core/IsoDate.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

TEST(IsoDate, WritesUtcWholeSecondsWithZ) {
    EXPECT_EQ(IsoDate::write(utc(2025, 3, 9, 14, 5, 0)), "2025-03-09T14:05:00Z");
    // The fraction is dropped, not rounded up.
    EXPECT_EQ(IsoDate::write(utc(2025, 3, 9, 14, 5, 0, 999)), "2025-03-09T14:05:00Z");
    // Instants in another zone are written in UTC.
    const QDateTime berlin(QDate(2025, 7, 1), QTime(12, 0), QTimeZone("Europe/Berlin"));
    // Berlin is at UTC+2 in July, so 12:00 there is written as 10:00.
    EXPECT_EQ(IsoDate::write(berlin), "2025-07-01T10:00:00Z");
    // Before 1970 the fraction is dropped toward the earlier second too.
    EXPECT_EQ(IsoDate::write(utc(1969, 12, 31, 23, 59, 59, 500)), "1969-12-31T23:59:59Z");
}

TEST(IsoDate, DistantPastRoundTrips) {
    EXPECT_EQ(IsoDate::write(IsoDate::distantPast()), "0001-01-01T00:00:00Z");
    EXPECT_EQ(IsoDate::read(u"0001-01-01T00:00:00Z"), IsoDate::distantPast());
}

// The offset is subtracted from the written time: 15:05 at +01:00 and 09:35 at -04:30 are both
// 14:05 UTC.
TEST(IsoDate, ReadsZuluAndOffsets) {
    const QDateTime expected = utc(2025, 3, 9, 14, 5, 0);
    EXPECT_EQ(IsoDate::read(u"2025-03-09T14:05:00Z"), expected);
    EXPECT_EQ(IsoDate::read(u"2025-03-09T15:05:00+01:00"), expected);
    EXPECT_EQ(IsoDate::read(u"2025-03-09T09:35:00-04:30"), expected);
    // QDateTime's equality compares instants and ignores how they are represented, so the UTC spec
    // needs a check of its own.
    EXPECT_EQ(IsoDate::read(u"2025-03-09T14:05:00Z")->timeSpec(), Qt::UTC);
}

TEST(IsoDate, RejectsEverythingElse) {
    // Most rows stay close to a valid text, so that each shows one rule: a lower-case t or z, a
    // missing colon in the offset or a single-digit month is enough for rejection.
    const char16_t* rejected[] = {
        u"",
        u"2025-03-09T14:05:00.000Z", // fractional seconds
        u"2025-03-09T14:05:00.5Z",
        u"2025-03-09T14:05Z",        // no seconds
        u"2025-03-09 14:05:00Z",     // space for T
        u"2025-03-09t14:05:00Z",
        u"2025-03-09T14:05:00z",
        u"2025-03-09T14:05:00",      // no zone
        u" 2025-03-09T14:05:00Z",
        u"2025-03-09T14:05:00Z ",
        u"2025-02-29T00:00:00Z",     // not a leap year
        u"2025-13-01T00:00:00Z",
        u"2025-00-01T00:00:00Z",
        u"2025-03-09T24:00:00Z",
        u"2025-03-09T23:60:00Z",
        u"2025-03-09T23:59:60Z",     // leap second
        u"0000-01-01T00:00:00Z",
        u"2025-03-09T14:05:00+0100",
        u"2025-03-09T14:05:00+24:00",
        u"+2025-03-09T14:05:00Z",
        u"2025-3-09T14:05:00Z",
        u"２０２５-03-09T14:05:00Z",   // non-ASCII digits
    };
    for (const char16_t* text : rejected)
        EXPECT_FALSE(IsoDate::read(QStringView(text)).has_value()) << QString::fromUtf16(text).toStdString();
}

TEST(IsoDate, LeapDayAndYearEdges) {
    // 2024 is a leap year, so this is the accepted counterpart of the rejected 2025-02-29.
    EXPECT_EQ(IsoDate::read(u"2024-02-29T00:00:00Z"), utc(2024, 2, 29, 0, 0, 0));
    EXPECT_EQ(IsoDate::read(u"9999-12-31T23:59:59Z"), utc(9999, 12, 31, 23, 59, 59));
}

} // namespace
