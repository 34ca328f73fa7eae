/*
 * Checks the texts of the card that StartNag::content makes from a session, a moment and a
 * calendar. The tests build their session with nagging, which puts the run into its nag with a
 * chosen deadline, and then ask for the content at a fixed time. A test that needs another
 * situation changes one field of the built session before asking. The card's times are Berlin
 * clock times on one fixed day, so the results do not depend on the machine's clock or zone.
 */
#include "session/StartNagContent.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

const Calendar berlin{QTimeZone("Europe/Berlin")};

// Goes through the same calendar that the content is written with, so wall(9, 0) comes back in the
// card as "9:00 AM".
QDateTime wall(int hour, int minute, int second = 0) {
    return berlin.instant(QDate(2025, 3, 10), QTime(hour, minute, second)); // a Monday
}

// The index is given by hand and need not match the block's place in the list; the "rest only"
// case further down depends on that.
SessionBlock block(qint64 index, BlockKind kind, qint64 minutes, QString label,
                   QString activity = {}) {
    SessionBlock b;
    b.index = index;
    b.kind = kind;
    b.minutes = minutes;
    b.label = std::move(label);
    b.activity = std::move(activity);
    return b;
}

// A session due at 9:00 that must start by 11:00, nagging until `deadline`.
SessionEngine::Current nagging(QList<SessionBlock> blocks, const QDateTime& deadline) {
    SessionEngine::Current current;
    current.occurrence.scheduledStart = wall(9, 0);
    // The window is built from the occurrence, so the scheduled start has to be set before this.
    current.window = SessionWindow{current.occurrence, wall(11, 0)};
    current.name = QStringLiteral("Morning <b>study</b>");
    current.run = SessionRun::fromBlocks(std::move(blocks));
    // startNag takes the moment the nag begins, not the moment it ends, so the wanted deadline is
    // moved back by the length of the nag.
    current.run.startNag(deadline.addSecs(-SessionRun::nagSeconds));
    return current;
}

// The blocks last 80 minutes together, of which 75 are work. The two sums differ, so a text that
// mixes up session length and missed work fails.
const QList<SessionBlock> threeBlocks = {
    block(0, BlockKind::work, 25, QStringLiteral("Focus"), QStringLiteral("Maths")),
    block(1, BlockKind::rest, 5, QStringLiteral("Break")),
    block(2, BlockKind::work, 50, QStringLiteral("Focus"), QStringLiteral("Physics")),
};

} // namespace

TEST(StartNagContent, NamesTheSessionItsBlocksAndWhatExpiringCosts) {
    const auto current = nagging(threeBlocks, wall(9, 6));
    const StartNagContent c = StartNag::content(current, wall(9, 1), berlin);

    EXPECT_TRUE(c.shown);
    EXPECT_EQ(c.scheduled, QStringLiteral("Scheduled study session \u00B7 Mon 9:00 AM"));
    EXPECT_EQ(c.startBy, QStringLiteral("Must start by Mon 11:00 AM"));
    EXPECT_EQ(c.name, QStringLiteral("Morning <b>study</b>")); // as stored; the view shows it plain
    // Not started yet: it would end all 80 minutes from now.
    EXPECT_EQ(c.summary,
              QStringLiteral("3 blocks \u00B7 1 h 20 min \u00B7 ends about 10:21 AM if you start now"));
    // The last value in a row is true for a work block and false for a rest.
    const QList<StartNagContent::Row> rows = {
        {QStringLiteral("01"), QStringLiteral("Focus \u00B7 Maths"), QStringLiteral("25 min"), true},
        {QStringLiteral("02"), QStringLiteral("Break"), QStringLiteral("5 min"), false},
        {QStringLiteral("03"), QStringLiteral("Focus \u00B7 Physics"), QStringLiteral("50 min"), true},
    };
    EXPECT_EQ(c.rows, rows);
    EXPECT_EQ(c.countdown, QStringLiteral("5:00"));
    EXPECT_EQ(c.resets, QStringLiteral("Resets so far: 0 \u00B7 each one is logged"));
    // Rest does not count as missed: 25 + 50 gives 75, although the summary above covers 80
    // minutes.
    EXPECT_EQ(c.expiry,
              QStringLiteral("If this expires it counts as 75 min missed across Maths and Physics"));
}

TEST(StartNagContent, CountsDownToTheNagDeadlineAndStopsAtZero) {
    struct Case {
        QDateTime now;
        QString countdown;
    };
    // With the deadline at 9:06, 210 seconds are left at 9:02:30, which reads "3:30". At 9:05:59.2
    // only 0.8 seconds are left, and they round up to "0:01".
    const Case cases[] = {
        {wall(9, 2, 30), QStringLiteral("3:30")},
        {wall(9, 5, 59).addMSecs(200), QStringLiteral("0:01")}, // part of a second counts whole
        {wall(9, 6), QStringLiteral("0:00")},
        {wall(9, 20), QStringLiteral("0:00")}, // a deadline already past
    };
    const auto current = nagging(threeBlocks, wall(9, 6));
    for (const Case& c : cases)
        EXPECT_EQ(StartNag::content(current, c.now, berlin).countdown, c.countdown)
            << c.now.toString(Qt::ISODate).toStdString();
}

TEST(StartNagContent, OutsideTheNagItCountsFiveMinutesFromNow) {
    auto current = nagging(threeBlocks, wall(9, 6));
    // Replacing the phase takes the 9:06 deadline set by nagging out of play. The deadline is then
    // counted from the moment passed in, so 9:03 gives 9:08 and the countdown shows its full
    // length.
    current.run.phase = SessionRun::Phase::pending(); // the lock has not engaged yet
    EXPECT_EQ(StartNag::deadline(current.run, wall(9, 3)), wall(9, 8));
    EXPECT_EQ(StartNag::content(current, wall(9, 3), berlin).countdown, QStringLiteral("5:00"));
}

TEST(StartNagContent, WithoutASessionTheCardIsEmpty) {
    // Compares with a default-constructed card in one step instead of checking single fields.
    EXPECT_EQ(StartNag::content(std::nullopt, wall(9, 0), berlin), StartNagContent{});
}

TEST(StartNagContent, AWindowWithoutALaterSessionStaysOpen) {
    auto current = nagging(threeBlocks, wall(9, 6));
    current.window.mustStartBy = std::nullopt;
    EXPECT_EQ(StartNag::content(current, wall(9, 1), berlin).startBy,
              QStringLiteral("No later session: window stays open"));
}

TEST(StartNagContent, SmallRunsKeepThePluralAndAnEmptyFooter) {
    struct Case {
        const char* what;
        QList<SessionBlock> blocks;
        QString summary;
        QString expiry;
        QList<QString> positions;
    };
    // The content is read at 9:01, so the ends are 9:01 plus 25, 0 and 75 minutes. The rest-only
    // run lasts 15 + 60 minutes but misses no work, so its expiry line names no activity, not even
    // Food.
    const Case cases[] = {
        {"one block",
         {block(0, BlockKind::work, 25, QStringLiteral("Focus"), QStringLiteral("Maths"))},
         QStringLiteral("1 blocks \u00B7 25 min \u00B7 ends about 9:26 AM if you start now"),
         QStringLiteral("If this expires it counts as 25 min missed across Maths"),
         {QStringLiteral("01")}},
        {"no blocks",
         {},
         QStringLiteral("0 blocks \u00B7 0 min \u00B7 ends about 9:01 AM if you start now"),
         QStringLiteral("If this expires it counts as 0 min missed"),
         {}},
        {"rest only",
         {block(0, BlockKind::rest, 15, QStringLiteral("Walk")),
          block(9, BlockKind::rest, 60, QStringLiteral("Lunch"), QStringLiteral("Food"))},
         QStringLiteral("2 blocks \u00B7 1 h 15 min \u00B7 ends about 10:16 AM if you start now"),
         QStringLiteral("If this expires it counts as 0 min missed"),
         {QStringLiteral("01"), QStringLiteral("10")}}, // numbered by index, not by place
    };
    for (const Case& c : cases) {
        const StartNagContent content =
            StartNag::content(nagging(c.blocks, wall(9, 6)), wall(9, 1), berlin);
        EXPECT_EQ(content.summary, c.summary) << c.what;
        EXPECT_EQ(content.expiry, c.expiry) << c.what;
        // A position is the block's index plus one, padded to two digits: indexes 0 and 9 give
        // "01" and "10" although the two rows are neighbours.
        QList<QString> positions;
        for (const auto& row : content.rows)
            positions.append(row.position);
        EXPECT_EQ(positions, c.positions) << c.what;
    }
}

TEST(StartNagContent, TheDayTimeFollowsTheCalendarsZone) {
    // 23:30 UTC on Sunday is 0:30 on Monday in Berlin, one hour ahead. New York is already on
    // summer time that day, four hours behind, so it reads 19:30 on Sunday. The day name therefore
    // has to come from the zone as well as the hour.
    const QDateTime instant = QDateTime(QDate(2025, 3, 9), QTime(23, 30), QTimeZone::utc());
    EXPECT_EQ(StartNag::dayTime(instant, berlin), QStringLiteral("Mon 12:30 AM"));
    EXPECT_EQ(StartNag::dayTime(instant, Calendar(QTimeZone("America/New_York"))),
              QStringLiteral("Sun 7:30 PM"));
}
