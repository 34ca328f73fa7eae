/*
 * Compares the durations, clocks, titles and sentences that SessionText writes for a study session
 * with the exact strings expected. Larger sets of cases sit in tables walked by a loop with EXPECT
 * checks, so one failing row does not hide the rows after it. The functions are called with plain
 * values and without an object, so the tests share no state and can run in any order. Where a
 * sentence holds a wall-clock time, the caller passes a writer function that turns the instant
 * into text, which keeps the zone and clock style out of the sentence code.
 */
#include "session/SessionText.h"

#include "core/Calendar.h"
#include "core/FixedFormat.h"

#include <QTimeZone>

#include <tuple>

#include <gtest/gtest.h>

namespace {

SessionBlock block(BlockKind kind, const QString& label, const QString& activity, qint64 minutes) {
    SessionBlock b;
    b.kind = kind;
    b.label = label;
    b.activity = activity;
    b.minutes = minutes;
    return b;
}

} // namespace

TEST(SessionTextTest, Durations) {
    // A part that is zero is left out: 120 gives "2 h" and 45 gives "45 min", but 0 still gives "0
    // min" so the text is not empty. There is no unit above hours, so 1440 stays "24 h".
    const QList<std::pair<qint64, QString>> minutes = {
        {0, "0 min"},      {45, "45 min"},     {59, "59 min"},  {60, "1 h"},
        {61, "1 h 1 min"}, {90, "1 h 30 min"}, {120, "2 h"},    {600, "10 h"},
        {1440, "24 h"},    {-5, "-5 min"},     {-65, "-5 min"},
    };
    for (const auto& [n, text] : minutes)
        EXPECT_EQ(SessionText::minutes(n), text) << n;

    // The input is in hours. Weeks are used only when it divides evenly by 168: 336 is 2 * 168 and
    // gives "2 weeks", while 169 stays in hours. Zero divides evenly too, hence "0 weeks".
    const QList<std::pair<qint64, QString>> weeks = {
        {24, "24 h"},   {167, "167 h"},   {168, "1 week"},  {169, "169 h"},
        {200, "200 h"}, {336, "2 weeks"}, {504, "3 weeks"}, {0, "0 weeks"},
    };
    for (const auto& [n, text] : weeks)
        EXPECT_EQ(SessionText::weeks(n), text) << n;
}

TEST(SessionTextTest, ClocksRoundUp) {
    // Part of a second counts as a whole one, and the rounding comes before the split into fields:
    // 59.01 becomes 60 and reads "01:00", and 3599.5 becomes 3600, which brings in the hours
    // field.
    const QList<std::pair<double, QString>> clocks = {
        {0, "00:00"},
        {0.2, "00:01"},
        {7, "00:07"},
        {59.01, "01:00"},
        {1500, "25:00"},
        {3599.5, "1:00:00"},
        {3900, "1:05:00"},
        {36000, "10:00:00"},
        // A late tick past the end reads as zero, never a negative clock.
        {-3, "00:00"},
    };
    for (const auto& [seconds, text] : clocks)
        EXPECT_EQ(SessionText::clock(seconds), text) << seconds;

    // These round up as well, but the minutes are not padded and do not roll over into hours: 4000
    // is 66 * 60 + 40, so it reads "66:40".
    const QList<std::pair<double, QString>> countdowns = {
        {0, "0:00"},    {300, "5:00"},   {299.01, "5:00"},
        {59.3, "1:00"}, {4000, "66:40"}, {-0.5, "0:00"},
    };
    for (const auto& [seconds, text] : countdowns)
        EXPECT_EQ(SessionText::countdown(seconds), text) << seconds;
}

// A block's title joins its label and activity; a piece left empty takes its
// separator with it, so no title or sentence ends in a dangling dot.
TEST(SessionTextTest, BlockTitlesLeaveNoDanglingSeparator) {
    const QString dot = QString::fromUtf8(" \u00B7 ");
    // The next-block line keeps plain minutes, so 90 reads "90 min" here and not the "1 h 30 min"
    // that SessionText::minutes would give.
    const QList<std::tuple<SessionBlock, QString, QString>> cases = {
        // block, its title, the next-block line announcing it
        {block(BlockKind::rest, "Break", "", 5), "Break", "Next: Break" + dot + "5 min"},
        {block(BlockKind::rest, "Walk", "Outside", 5), "Walk" + dot + "Outside",
         "Next: Walk" + dot + "Outside" + dot + "5 min"},
        {block(BlockKind::work, "Essay", "Latin", 90), "Essay" + dot + "Latin",
         "Next: Essay" + dot + "Latin" + dot + "90 min"},
        {block(BlockKind::work, "Work", "", 3), "Work", "Next: Work" + dot + "3 min"},
        {block(BlockKind::work, "", "Latin", 25), "Latin", "Next: Latin" + dot + "25 min"},
        {block(BlockKind::work, "", "", 25), "", "Next: 25 min"},
    };
    for (const auto& [b, title, next] : cases) {
        SCOPED_TRACE(title.toStdString());
        EXPECT_EQ(SessionText::blockTitle(b), title);
        EXPECT_EQ(SessionText::nextBlock(b), next);
    }
    EXPECT_EQ(SessionText::nextBlock(std::nullopt), "Last block");
}

TEST(SessionTextTest, ExpiryWarningJoinsActivities) {
    const QString lead = "If this expires it counts as ";
    // The minutes of unnamed pairs still go into the sum: 5 + 5 + 5 gives 15 while only Maths and
    // Latin are named. When no name is left, "across" goes too.
    const QList<std::pair<SessionRun::ActivityMinutes, QString>> cases = {
        {{}, lead + "0 min missed"},
        {{{"Maths", 90}}, lead + "90 min missed across Maths"},
        {{{"Maths", 25}, {"Latin", 30}}, lead + "55 min missed across Maths and Latin"},
        {{{"Maths", 25}, {"Latin", 25}, {"Greek", 25}},
         lead + "75 min missed across Maths, Latin and Greek"},
        // Work without an activity counts its minutes and names nothing.
        {{{"Latin", 3}, {"", 3}}, lead + "6 min missed across Latin"},
        {{{"", 10}, {"B", 0}}, lead + "10 min missed across B"},
        {{{"Maths", 5}, {"", 5}, {"Latin", 5}}, lead + "15 min missed across Maths and Latin"},
        {{{"", 20}}, lead + "20 min missed"},
    };
    for (const auto& [pairs, text] : cases)
        EXPECT_EQ(SessionText::expiryWarning(pairs), text);
}

TEST(SessionTextTest, Sentences) {
    // Only 1 takes the singular; 0 reads as a plural.
    EXPECT_EQ(SessionText::pauseLabel(1), "Pause for 1 minute");
    EXPECT_EQ(SessionText::pauseLabel(5), "Pause for 5 minutes");
    EXPECT_EQ(SessionText::pauseLabel(0), "Pause for 0 minutes");
    EXPECT_EQ(SessionText::resetsLine(2),
              QString::fromUtf8("Resets so far: 2 \u00B7 each one is logged"));

    // The windows pass the en_US clock writer; 15:05 UTC is 4:05 PM in Berlin.
    const Calendar berlin(QTimeZone("Europe/Berlin"));
    // Holds berlin by reference, so it must not be used after this test body ends.
    const SessionText::TimeWriter writeTime = [&](const QDateTime& t) {
        return FixedFormat::time(t, berlin);
    };
    // Berlin is still on winter time on this date, one hour ahead of UTC, which makes 15:05 into
    // 16:05.
    const QDateTime end(QDate(2025, 3, 10), QTime(15, 5), Qt::UTC);
    EXPECT_EQ(
        SessionText::nagSummary(1, 25, end, writeTime),
        QString::fromUtf8("1 blocks \u00B7 25 min \u00B7 ends about 4:05 PM if you start now"));
    EXPECT_EQ(
        SessionText::nagSummary(3, 90, end, writeTime),
        QString::fromUtf8("3 blocks \u00B7 1 h 30 min \u00B7 ends about 4:05 PM if you start now"));
    // The index counts from 0 and the sentence from 1, so index 0 reads "Block 1".
    EXPECT_EQ(SessionText::blockProgress(0, 3, end, writeTime),
              QString::fromUtf8("Block 1 of 3 \u00B7 session ends about 4:05 PM"));
}
