/*
 * Checks the weekly figures computed from hand-built ReportInput values, without a store. Most
 * tests fill in events, blocks or reviews, call WeeklyReport::compute for a week start in the
 * Berlin calendar, and compare counts, lists or log rows; off-time is also tested directly through
 * WeeklyReport::offTime. The two fixed weeks contain the clock changes, so arithmetic that assumes
 * 24-hour days gives wrong bounds. Several tests reverse or mix the input order to show that
 * results follow the times of the events.
 */
#include "report/WeeklyReport.h"

#include "ReportTestSupport.h"

#include <gtest/gtest.h>

using namespace reporttest;

namespace {

// The week the clocks go forward: Monday 24 March to Sunday 30 March 2025.
const QDateTime springStart = local(2025, 3, 24);
// The week the clocks go back: Monday 20 October to Sunday 26 October 2025.
const QDateTime autumnStart = local(2025, 10, 20);
// Long after both weeks, so every off-time block in them has begun and `now` holds nothing back.
const QDateTime later = utc(2026, 1, 1);

WeeklyReport computeSpring(const ReportInput& input, const QDateTime& now = later) {
    return WeeklyReport::compute(input, springStart, berlin, now);
}

TEST(WeeklyReportCompute, EmptyInputGivesAnEmptyWeekSevenCalendarDaysLong) {
    const WeeklyReport report = computeSpring({});
    // Only the two bounds are set, so the comparison also proves that every other compared figure
    // keeps its default.
    WeeklyReport expected;
    expected.weekStart = springStart;
    expected.weekEnd = local(2025, 3, 31);
    EXPECT_EQ(report, expected);
    EXPECT_FALSE(report.hasData());
    // The week starts in winter time, at 23:00 UTC on 23 March, and ends in summer time, at 22:00
    // UTC on 30 March.
    EXPECT_EQ(report.weekEnd, utc(2025, 3, 30, 22)); // 167 hours after the start
}

// Each row: a week and instants just inside and just outside it.
TEST(WeeklyReportCompute, WeekBoundsFollowTheCalendarAcrossClockChanges) {
    // The week includes its start and excludes its end.
    struct Case {
        QDateTime start;
        QDateTime end;
        qint64 hours;
    };
    // Seven days of 24 hours make 168; the spring week loses an hour and the autumn week gains
    // one.
    const Case cases[] = {
        {springStart, local(2025, 3, 31), 167},
        {autumnStart, local(2025, 10, 27), 169},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString());
        ReportInput input;
        // A fixed 168-hour week would fail both rows. In autumn it would end on Sunday at 23:00
        // and lose the pause at 23:30; in spring it would run to Monday 01:00 and count the hold
        // at the week's end.
        input.events = {
            event(EventKind::escHold, c.start),               // counted
            event(EventKind::escHold, c.end.addSecs(-1)),     // Sunday 23:59:59, counted
            event(EventKind::escHold, c.end),                 // next week
            event(EventKind::escHold, c.start.addSecs(-1)),   // last week
            event(EventKind::pause, c.end.addSecs(-30 * 60)), // Sunday 23:30 local
        };
        const WeeklyReport report = WeeklyReport::compute(input, c.start, berlin, later);
        EXPECT_EQ(report.weekEnd, c.end);
        EXPECT_EQ(c.start.secsTo(report.weekEnd), c.hours * 3600);
        EXPECT_EQ(report.skips, 2);
        EXPECT_EQ(report.pauses, 1);
    }
}

TEST(WeeklyReportCompute, CountsEachKindOnlyInsideTheWeek) {
    const QDateTime tuesday = local(2025, 3, 25, 10);
    ReportInput input;
    // Two completed sessions and one of each other kind, so a figure that picked up the wrong kind
    // would be off. The last two kinds feed none of the figures checked here.
    for (EventKind kind :
         {EventKind::sessionCompleted, EventKind::sessionCompleted, EventKind::sessionExpired,
          EventKind::override, EventKind::escHold, EventKind::pause, EventKind::nagReset,
          EventKind::sabbathException, EventKind::pauseEnded, EventKind::offTimeBlock})
        input.events.append(event(kind, tuesday));
    // One day before the week starts; counting it would make three sessions done.
    input.events.append(event(EventKind::sessionCompleted, springStart.addDays(-1)));
    const WeeklyReport report = computeSpring(input);
    EXPECT_EQ(report.sessionsDone, 2);
    EXPECT_EQ(report.expiredSessions, 1);
    EXPECT_EQ(report.overrides, 1);
    EXPECT_EQ(report.skips, 1);
    EXPECT_EQ(report.pauses, 1);
    EXPECT_EQ(report.nagResets, 1);
    EXPECT_EQ(report.sabbathExceptions, 1);
    // One override plus one held Esc.
    EXPECT_EQ(report.overridesAndSkips(), 2);
    // Logged off-time plays no part in the off-time figures.
    EXPECT_EQ(report.offTimeCount, 0);
}

TEST(WeeklyReportCompute, TalliesWorkBlocksByActivity) {
    const QDateTime at = local(2025, 3, 26, 9);
    ReportInput input;
    // Only completed blocks add study minutes: 20 for Greek and 20 for Maths. Overridden and
    // expired blocks add what was planned but not done, never less than zero: Latin gives 30 - 40,
    // taken as 0, and 50 - 10 = 40. Sessions s@1 and s@2 each contain an overridden work block,
    // which makes two overridden sessions; s@3 only expired.
    input.blocks = {
        workBlock("s@1", "Greek", 30, 20, BlockOutcome::completed, at),
        workBlock("s@1", "Latin", 30, 40, BlockOutcome::overridden, at), // nothing missed
        workBlock("s@2", "Latin", 50, 10, BlockOutcome::overridden, at), // 40 missed
        workBlock("s@2", "Maths", 25, 20, BlockOutcome::completed, at),  // ties with Greek
        workBlock("s@3", "", 15, 0, BlockOutcome::expired, at),
        workBlock("s@3", "Reading", 60, 60, BlockOutcome::completed, at.addDays(-7)), // last week
    };
    // Shares its activity with a counted block and is overridden, so counting it by mistake would
    // raise Greek's planned minutes to 40, add 10 missed minutes and make a third overridden
    // session.
    ReportInput::Block rest = workBlock("s@4", "Greek", 10, 0, BlockOutcome::overridden, at);
    rest.isWork = false;
    input.blocks.append(rest);

    const WeeklyReport report = computeSpring(input);
    // Each row holds the activity, minutes done and minutes planned, with the most minutes done
    // first. Latin did nothing that counts but planned 30 + 50 = 80. A block without an activity
    // appears as "Unlabelled".
    const QList<WeeklyReport::ActivityMinutes> byActivity{
        {"Greek", 20, 30}, {"Maths", 20, 25}, {"Latin", 0, 80}, {"Unlabelled", 0, 15}};
    EXPECT_EQ(report.byActivity, byActivity);
    // Here the first number is the minutes missed and the second stays 0. Greek and Maths are
    // absent although they fell 10 and 5 minutes short, because their blocks were completed.
    const QList<WeeklyReport::ActivityMinutes> missed{{"Latin", 40, 0}, {"Unlabelled", 15, 0}};
    EXPECT_EQ(report.missedByActivity, missed);
    EXPECT_EQ(report.studyMinutes, 40);
    EXPECT_EQ(report.minutesMissed, 55);
    // Two overridden blocks of s@2 and one of s@1; the rest block counts nowhere.
    EXPECT_EQ(report.overriddenSessions, 2);
}

TEST(WeeklyReportCompute, CountsAnswersByMaterialInsideTheWeek) {
    const QDateTime at = local(2025, 3, 27, 12);
    ReportInput input;
    // After the time come whether the answer was right and whether the card was legacy material.
    // The last review falls exactly on the week's end and so belongs to the next week; counting it
    // would make three right answers in progress.
    input.reviews = {{at, true, false},
                     {at, true, false},
                     {at, false, false},
                     {at, true, true},
                     {at, false, true},
                     {at, false, true},
                     {local(2025, 3, 31), true, false}};
    const WeeklyReport report = computeSpring(input);
    EXPECT_EQ(report.inProgressRight, 2);
    EXPECT_EQ(report.inProgressWrong, 1);
    EXPECT_EQ(report.legacyRight, 1);
    EXPECT_EQ(report.legacyWrong, 2);
    // Each accuracy is right answers over all answers of its own material: 2 of 3 here, 1 of 3 for
    // legacy.
    EXPECT_EQ(report.inProgressAccuracy(), 2.0 / 3.0);
    EXPECT_EQ(report.legacyAccuracy(), 1.0 / 3.0);
    EXPECT_TRUE(report.hasData());
}

TEST(WeeklyReportCompute, AccuracyIsAbsentWithoutAnswers) {
    WeeklyReport report;
    // No answers gives no value rather than 0, which would read as every answer wrong.
    EXPECT_EQ(report.inProgressAccuracy(), std::nullopt);
    report.inProgressRight = 3;
    report.inProgressWrong = 1;
    EXPECT_EQ(report.inProgressAccuracy(), 0.75);
    // The two materials are kept apart: answers in progress do not give the legacy figure a value.
    EXPECT_EQ(report.legacyAccuracy(), std::nullopt);
}

// A lock starts with interruptEngaged and ends with interruptCleared. It counts as cleared at the
// first try when the first answer after it engaged was right; later answers do not change that.
TEST(WeeklyReportCompute, CountsLocksClearedAtTheFirstTry) {
    const auto right =
        EventPayload::cardAnswered("c", "d", ReviewResult::correct, 900, ReviewContext::interrupt);
    const auto missed =
        EventPayload::cardAnswered("c", "d", ReviewResult::missed, 900, ReviewContext::interrupt);
    // Short names for the events of a lock, so each case reads as a sequence.
    enum Step { engaged, answerRight, answerMissed, answerWithoutDetails, cleared };
    struct Case {
        const char* name;
        QList<Step> steps;
        qint64 locks;
        qint64 firstTry;
    };
    // Answers before a lock or after its clearing change nothing, and a clearing without a lock
    // adds none. Engaging again starts a new lock and forgets the earlier miss, so that case gives
    // two locks and one first try. An answer without details does not count as right.
    const Case cases[] = {
        {"missed then right", {engaged, answerMissed, answerRight, cleared}, 1, 0},
        {"right", {engaged, answerRight, cleared}, 1, 1},
        {"no answer", {engaged, cleared}, 1, 0},
        {"answers outside a lock",
         {answerMissed, engaged, answerRight, cleared, answerRight, cleared},
         1,
         1},
        {"two engaged, one clear", {engaged, answerMissed, engaged, answerRight, cleared}, 2, 1},
        {"answer without details", {engaged, answerWithoutDetails, cleared}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportInput input;
        QDateTime at = local(2025, 3, 25, 8);
        for (Step step : c.steps) {
            // Each step gets its own time, so the order can be recovered after the list is
            // reversed.
            at = at.addSecs(10);
            switch (step) {
            case engaged:
                input.events.append(event(EventKind::interruptEngaged, at));
                break;
            case answerRight:
                input.events.append(event(EventKind::cardAnswered, at, right));
                break;
            case answerMissed:
                input.events.append(event(EventKind::cardAnswered, at, missed));
                break;
            case answerWithoutDetails:
                input.events.append(event(EventKind::cardAnswered, at));
                break;
            case cleared:
                input.events.append(event(EventKind::interruptCleared, at));
                break;
            }
        }
        // The walk follows time, not input order.
        std::reverse(input.events.begin(), input.events.end());
        const WeeklyReport report = computeSpring(input);
        EXPECT_EQ(report.locksTotal, c.locks);
        EXPECT_EQ(report.locksFirstTry, c.firstTry);
    }
}

// The gathering leaves the payloads of the other kinds none: they must change nothing.
TEST(WeeklyReportCompute, ReadsPayloadsOnlyOfTheKindsItNames) {
    const QDateTime at = local(2025, 3, 25, 9);
    // Payloads of several shapes, each set in turn on kinds that should ignore it. The session and
    // block payloads name maths@1, which the base input knows, so reading them by mistake could
    // change a log row.
    const EventPayload payloads[] = {
        EventPayload::appNotRunning(at.addSecs(-3600), at),
        EventPayload::cardAnswered("c", "d", ReviewResult::missed, 900, ReviewContext::interrupt),
        EventPayload::deckImported("d", 3, 1),
        EventPayload::reminder("r"),
        EventPayload::session("maths@1"),
        EventPayload::block("maths@1", 0, BlockOutcome::overridden, 30, 10),
        EventPayload::minutes(15),
    };
    // Gives the session a name and missed minutes for a wrongly read payload to find.
    ReportInput base;
    base.sessionNames = {{"maths@1", "Maths"}};
    base.blocks = {workBlock("maths@1", "Maths", 30, 10, BlockOutcome::overridden, at),
                   workBlock("maths@1", "Maths", 20, 0, BlockOutcome::expired, at)};
    // Walks the kinds by number up to the size of the name table, so a kind added there is tested
    // without a change here. This relies on the enum values running from 0 without gaps.
    for (int raw = 0; raw < int(EnumNames<EventKind>::raw.size()); ++raw) {
        const auto kind = static_cast<EventKind>(raw);
        // For these kinds the payload is meant to matter, so a changed report would be no error.
        if (WeeklyReport::readsPayload(kind))
            continue;
        SCOPED_TRACE(rawValue(kind).toStdString());
        // Inside a lock, where answers count.
        ReportInput input = base;
        input.events = {event(EventKind::interruptEngaged, at.addSecs(-10)), event(kind, at),
                        event(EventKind::interruptCleared, at.addSecs(10))};
        // The report with an empty payload is what each variant must match.
        const WeeklyReport without = computeSpring(input);
        for (const EventPayload& payload : payloads) {
            // Index 1 is the event under test, between the start and the end of the lock.
            input.events[1].payload = payload;
            EXPECT_EQ(computeSpring(input), without);
        }
    }
}

TEST(WeeklyReportCompute, ClipsEveryNotRunningGapToTheWeek) {
    // Quit Sunday 22:00, back and logged Monday 08:00 of the next week; the
    // autumn week ends at 23:00 UTC.
    const QDateTime quit = local(2025, 10, 26, 22);
    const QDateTime back = local(2025, 10, 27, 8);
    ReportInput input;
    // A gap is placed by its own times, not by when it was logged. The first event is logged after
    // the week but still counts in part; the last is logged inside the week but its gap lies
    // wholly before it and drops out.
    input.events = {
        event(EventKind::appNotRunning, back, EventPayload::appNotRunning(quit, back)),
        event(EventKind::appNotRunning, local(2025, 10, 22, 9),
              EventPayload::appNotRunning(local(2025, 10, 22, 7), local(2025, 10, 22, 9))),
        event(EventKind::appNotRunning, local(2025, 10, 23, 9)), // no gap in its payload
        event(EventKind::appNotRunning, local(2025, 10, 24, 9),  // before the week
              EventPayload::appNotRunning(local(2025, 10, 10), local(2025, 10, 11))),
    };
    const WeeklyReport week = WeeklyReport::compute(input, autumnStart, berlin, later);
    // In time order, although the input lists the Sunday gap first. That gap is cut off at the
    // week's end.
    const QList<WeeklyReport::Gap> gaps{{local(2025, 10, 22, 7), local(2025, 10, 22, 9)},
                                        {quit, local(2025, 10, 27)}};
    EXPECT_EQ(week.notRunning, gaps);
    // Wednesday 07:00 to 09:00, and Sunday 22:00 to midnight.
    EXPECT_EQ(week.notRunningMinutes(), 120 + 120);
    EXPECT_TRUE(week.hasData());

    // The same input for the following week yields only the rest of the gap, from midnight to
    // 08:00, so no minute is counted in both weeks.
    const WeeklyReport next = WeeklyReport::compute(input, local(2025, 10, 27), berlin, later);
    const QList<WeeklyReport::Gap> nextGaps{{local(2025, 10, 27), back}};
    EXPECT_EQ(next.notRunning, nextGaps);
}

TEST(WeeklyReportCompute, NotRunningMinutesCutEachGapTowardZero) {
    WeeklyReport report;
    const QDateTime from = utc(2025, 3, 25, 10);
    // 59.9 seconds give 0 minutes and 119 seconds give 1. Adding first would make 178.9 seconds,
    // which is 2 minutes.
    report.notRunning = {{from, from.addMSecs(59'900)}, {from, from.addSecs(119)}};
    EXPECT_EQ(report.notRunningMinutes(), 1);
}

TEST(WeeklyReportCompute, LogsNotableEventsWithTheirDetails) {
    const QDateTime at = local(2025, 3, 25, 9);
    ReportInput input;
    input.sessionNames = {{"maths@1", "Maths"}, {"latin@1", "Latin"}};
    // Maths misses 50 - 25 = 25 minutes and its second block adds none. Latin misses 40 + 30 + 20
    // = 90; the block without an activity counts in that sum but is not named in the row's text.
    input.blocks = {
        workBlock("maths@1", "Algebra", 50, 25, BlockOutcome::overridden, at),
        workBlock("maths@1", "Algebra", 20, 30, BlockOutcome::overridden, at), // adds 0
        workBlock("latin@1", "Latin", 40, 0, BlockOutcome::expired, at),
        workBlock("latin@1", "Greek", 30, 0, BlockOutcome::expired, at),
        workBlock("latin@1", "", 20, 0, BlockOutcome::expired, at),
    };
    auto session = [](const char* key) { return EventPayload::session(key); };
    // Events lie one second apart, so the rows have one right order after the reversal below. The
    // cases vary what is known: a session with a name, a key without one, or no payload at all,
    // each with a reason, an empty reason or none where that matters.
    input.events = {
        event(EventKind::override, at.addSecs(1), session("maths@1"), "tired"),
        event(EventKind::override, at.addSecs(2), session("maths@1")),
        event(EventKind::override, at.addSecs(3), session("gone@1"), ""),
        event(EventKind::override, at.addSecs(4)),
        event(EventKind::sessionExpired, at.addSecs(5), session("latin@1")),
        event(EventKind::sessionExpired, at.addSecs(6), session("other@1")),
        event(EventKind::sessionExpired, at.addSecs(7)),
        event(EventKind::nagReset, at.addSecs(8), session("maths@1")),
        event(EventKind::nagReset, at.addSecs(9)),
        event(EventKind::escHold, at.addSecs(10), EventPayload(), "busy"),
        event(EventKind::pause, at.addSecs(11)),
        event(EventKind::sabbathException, at.addSecs(12), EventPayload(), "family"),
        event(EventKind::sabbathGrace, at.addSecs(13), EventPayload::minutes(90)),
        event(EventKind::sabbathGrace, at.addSecs(14), EventPayload::minutes(60)),
        event(EventKind::sabbathGrace, at.addSecs(15)), // no minutes: no row, no entry
        event(EventKind::sabbathGrace, at.addSecs(16), EventPayload::minutes(60)),
        event(EventKind::interruptEngaged, at.addSecs(17)),
    };
    std::reverse(input.events.begin(), input.events.end());

    const WeeklyReport report = computeSpring(input);
    // A session without a name is shown by its key, and without blocks it gets no minutes. An
    // override that names no session reads as a skipped lock. An empty reason is still quoted,
    // while a missing one becomes "no reason recorded". The engaged lock gets no row.
    const QList<WeeklyReport::LogRow> log{
        {"Override · ended Maths early", at.addSecs(1), "\"tired\" 25 min logged as overridden"},
        {"Override · ended Maths early", at.addSecs(2),
         "no reason recorded 25 min logged as overridden"},
        {"Override · ended gone@1 early", at.addSecs(3), "\"\""},
        {"Override · skipped a lock", at.addSecs(4), "no reason recorded"},
        {"Session expired · Latin", at.addSecs(5), "90 min missed · Greek, Latin"},
        {"Session expired · other@1", at.addSecs(6), "unstarted by its deadline"},
        {"Session expired · session", at.addSecs(7), "unstarted by its deadline"},
        {"Nag reset · Maths", at.addSecs(8), "the 5:00 started over"},
        {"Nag reset · session", at.addSecs(9), "the 5:00 started over"},
        {"Skipped a lock (Esc held)", at.addSecs(10), "\"busy\""},
        {"Pause", at.addSecs(11), "no reason recorded"},
        {"Sabbath exception", at.addSecs(12), "\"family\""},
        {"Sabbath grace period · 1 h 30 min", at.addSecs(13), ""},
        {"Sabbath grace period · 1 h", at.addSecs(14), ""},
        {"Sabbath grace period · 1 h", at.addSecs(16), ""},
    };
    EXPECT_EQ(report.log, log);
    // One entry per grace period that has minutes, in time order and with repeats kept.
    EXPECT_EQ(report.sabbathGraceMinutes, (QList<qint64>{90, 60, 60}));
}

// Off-time in the spring week; `now` decides which blocks have begun.
TEST(WeeklyReportCompute, CountsOffTimeBlocksThatHaveBegun) {
    using Block = SettingsFile::OffTimeBlock;
    const QList<Weekday> wednesday{Weekday::wednesday};
    // allWeekdays() is copied into a list because an off-time block holds its days as a QList.
    const auto days = allWeekdays();
    const QList<Weekday> everyDay(days.begin(), days.end());
    struct Case {
        const char* name;
        QList<Block> blocks;
        QDateTime now;
        qint64 minutes;
        qint64 count;
    };
    // Times are hours and minutes split at the colon. Empty pieces are dropped and a plus sign is
    // accepted, so "+8::00" to "9:+15" is 8:00 to 9:15, or 75 minutes. A block with a bare hour,
    // seconds, no length or an impossible hour counts as nothing. An end before the start means
    // the next day: 22:00 to 06:00 is 480 minutes. Length follows the written times, so 2:30 to
    // 4:00 gives 90 minutes even on the day the clocks skip an hour.
    const Case cases[] = {
        {"past midnight, counted whole on its first day once begun",
         {{wednesday, "22:00", "06:00"}},
         local(2025, 3, 26, 22, 1),
         480,
         1},
        {"not begun yet", {{wednesday, "22:00", "06:00"}}, local(2025, 3, 26, 21, 59), 0, 0},
        {"a weekday listed twice counts once",
         {{{Weekday::monday, Weekday::monday}, "9:00", "10:30"}},
         later,
         90,
         1},
        {"every weekday of a past week", {{everyDay, "12:00", "13:00"}}, later, 420, 7},
        {"a week wholly in the future", {{wednesday, "08:00", "09:00"}}, utc(2025, 1, 1), 0, 0},
        {"bare hour", {{wednesday, "8", "9:00"}}, later, 0, 0},
        {"seconds", {{wednesday, "8:00:00", "9:00"}}, later, 0, 0},
        {"no length", {{wednesday, "9:00", "9:00"}}, later, 0, 0},
        {"an hour the calendar cannot place", {{wednesday, "25:00", "26:00"}}, later, 0, 0},
        {"signs and empty pieces", {{wednesday, "+8::00", "9:+15"}}, later, 75, 1},
        {"a piece that is not a number", {{wednesday, "8:0x", "9:00"}}, later, 0, 0},
        // Sunday 30 March: 02:30 does not exist and resolves to 03:00 CEST (01:00 UTC).
        {"in the spring gap, not begun",
         {{{Weekday::sunday}, "2:30", "4:00"}},
         utc(2025, 3, 30, 0, 59),
         0,
         0},
        {"in the spring gap, begun",
         {{{Weekday::sunday}, "2:30", "4:00"}},
         utc(2025, 3, 30, 1, 0, 1),
         90,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Passes no start of the record, so only the week and `now` decide what counts.
        EXPECT_EQ(WeeklyReport::offTime(c.blocks, springStart, berlin, c.now),
                  (WeeklyReport::OffTime{c.minutes, c.count}));
    }
    // Sunday 26 October: 02:30 happens twice and means the first, 00:30 UTC.
    const QList<Block> early{{{Weekday::sunday}, "2:30", "3:00"}};
    // At 00:45 UTC the first 02:30 has passed and the second, at 01:30 UTC, has not. Taking the
    // second would give no block at all.
    EXPECT_EQ(WeeklyReport::offTime(early, autumnStart, berlin, utc(2025, 10, 26, 0, 45)),
              (WeeklyReport::OffTime{30, 1}));
}

// Back-to-back blocks each count, though the lock logs only entering the
// first; a block counts only from the start of Tessilor's record on.
TEST(WeeklyReportCompute, OffTimeCountsEveryBlockOfTheRecord) {
    const QList<Weekday> wednesday{Weekday::wednesday};
    const QList<SettingsFile::OffTimeBlock> blocks{{wednesday, "13:00", "14:00"},
                                                   {wednesday, "14:00", "15:00"}};
    struct Case {
        const char* name;
        std::optional<QDateTime> since;
        qint64 minutes;
        qint64 count;
    };
    // A block counts when it starts at or after the record's start. With a record begun at 13:30,
    // the first block is dropped whole, not cut to its last half hour, which leaves 60 minutes.
    const Case cases[] = {
        {"no record to bound it", std::nullopt, 120, 2},
        {"a record begun the week before", local(2025, 3, 17, 9), 120, 2},
        {"a record begun as the first block begins", local(2025, 3, 26, 13), 120, 2},
        {"a record begun inside the first block", local(2025, 3, 26, 13, 30), 60, 1},
        {"a record begun after both", local(2025, 3, 26, 15), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WeeklyReport::offTime(blocks, springStart, berlin, later, c.since),
                  (WeeklyReport::OffTime{c.minutes, c.count}));
    }

    // The same through compute: a single logged off-time event, yet two blocks counted, because
    // the figures come from the planned blocks.
    ReportInput input;
    input.offTimeBlocks = blocks;
    input.events = {event(EventKind::appLaunched, local(2025, 3, 24, 8)),
                    event(EventKind::offTimeBlock, local(2025, 3, 26, 13, 0).addSecs(12))};
    input.recordedSince = local(2025, 3, 24, 8);
    const WeeklyReport report = computeSpring(input);
    EXPECT_EQ(report.offTimeMinutes, 120);
    EXPECT_EQ(report.offTimeCount, 2);
    // Off-time and a launch alone do not make a week with data.
    EXPECT_FALSE(report.hasData());
}

TEST(WeeklyReportCompute, MostMissedPassesThroughUnchanged) {
    ReportInput input;
    // One entry has a font and the other none, and one prompt is not ASCII; all must come through
    // in the same order.
    input.mostMissed = {{"λόγος", "Greek", "SBL Greek", 0.9}, {"amo", "Latin", std::nullopt, 0.2}};
    const WeeklyReport report = computeSpring(input);
    EXPECT_EQ(report.mostMissed, input.mostMissed);
    // The most missed cards alone do not make a week with data either.
    EXPECT_FALSE(report.hasData());
}

} // namespace
