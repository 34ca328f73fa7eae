/*
 * Pins the Markdown text of a weekly report and the small text helpers behind its figures. Two
 * tests compare a whole document, one for a week of defaults and one for a filled week set against
 * an earlier one. The others vary a few fields and look at single lines, or call the static
 * helpers directly. Times are shown in Berlin time, and the two main weeks each contain a clock
 * change, so mixing up elapsed and wall-clock time would show.
 */
#include "report/WeeklyReport.h"

#include "ReportTestSupport.h"

#include <gtest/gtest.h>

using namespace reporttest;

namespace {

// Fills in just the bounds and leaves the counters and lists at their defaults, so a test sets
// only the fields it is about.
WeeklyReport week(const QDateTime& start) {
    WeeklyReport report;
    report.weekStart = start;
    report.weekEnd = berlin.addDays(start, 7);
    return report;
}

// Returns the first match, so the prefix has to be specific: "- **In-progress" finds the summary
// row, while "- In-progress" would find the material line further down. With no match the result
// is empty and the comparison in the caller fails.
QString lineStartingWith(const QString& document, const QString& start) {
    for (const QString& line : document.split('\n')) {
        if (line.startsWith(start))
            return line;
    }
    return {};
}

TEST(WeeklyReportMarkdown, AnEmptyWeekRendersEveryHeading) {
    // Sections without data keep their heading and state that there is nothing. Shares show a dash
    // instead of 0%, because with no answers there is no ratio to give. With no compared week,
    // both the "Compared with" line and the "(last: …)" parts are absent.
    const QString expected = "# Tessilor · Week of Mar 24\n"
                             "\n"
                             "- **Study minutes**: 0\n"
                             "- **In-progress right**: –\n"
                             "- **Legacy right**: –\n"
                             "- **Sessions done**: 0\n"
                             "- **Minutes missed**: 0\n"
                             "- **Overrides and skips**: 0\n"
                             "\n"
                             "## Study minutes by activity (done / planned)\n"
                             "- none\n"
                             "\n"
                             "## Minutes missed by activity\n"
                             "- From 0 expired sessions and 0 overrides\n"
                             "\n"
                             "## Sessions\n"
                             "- Completed: 0 · expired: 0 · overridden: 0\n"
                             "\n"
                             "## Off-time blocks\n"
                             "- none this week\n"
                             "\n"
                             "## Sabbath\n"
                             "- Grace periods: none\n"
                             "- Sabbath day exceptions: 0\n"
                             "\n"
                             "## App not running\n"
                             "- 0 min across 0 gaps\n"
                             "\n"
                             "## Most missed lately (recent misses weigh more)\n"
                             "- none\n"
                             "\n"
                             "## Questions this week\n"
                             "- In-progress material: 0 right · 0 wrong\n"
                             "- Legacy material: 0 right · 0 wrong\n"
                             "- Locks cleared first try: 0 of 0\n"
                             "\n"
                             "## Overrides, skips, pauses, exceptions\n"
                             "- none\n"
                             "- Nag resets: 0\n";
    EXPECT_EQ(WeeklyReport::markdown(week(local(2025, 3, 24)), std::nullopt, berlin), expected);
}

// The week the clocks go back, against the week before it.
TEST(WeeklyReportMarkdown, AWeekWithDataAgainstTheWeekBefore) {
    WeeklyReport report = week(local(2025, 10, 20));
    report.studyMinutes = 95;
    report.byActivity = {{"Greek", 60, 90}, {"Latin", 35, 35}};
    report.missedByActivity = {{"Greek", 30, 0}};
    report.expiredSessions = 1;
    report.overriddenSessions = 1;
    report.sessionsDone = 2;
    // Deliberately differs from the 30 minutes listed by activity: the summary row prints this
    // field as given, not a sum over missedByActivity.
    report.minutesMissed = 40;
    // 3 right of 4 answered gives 75%. The earlier week has no in-progress answers, so that row
    // gets no "(last: …)" part. The legacy figures are the reverse: a dash now, with 4 of 5, or
    // 80%, before.
    report.inProgressRight = 3;
    report.inProgressWrong = 1;
    report.locksTotal = 3;
    report.locksFirstTry = 2;
    // One override and one skip add up to the 2 in the summary row. The "From …" line counts
    // overriddenSessions instead, as the plurals test shows by setting only that field.
    report.overrides = 1;
    report.skips = 1;
    report.pauses = 1;
    report.nagResets = 1;
    report.sabbathExceptions = 1;
    // One value below an hour, one exact hour and one mixed value cover the three duration forms:
    // 5 min, 1 h and 1 h 30 min.
    report.sabbathGraceMinutes = {5, 60, 90};
    // 02:30 CEST to 04:50 CET: 200 minutes across the change.
    report.notRunning = {{utc(2025, 10, 26, 0, 30), utc(2025, 10, 26, 3, 50)}};
    // Off-time appears twice in the document: in its own section and again after the gaps under
    // "App not running", where it is not added to the 3 h 20 min.
    report.offTimeMinutes = 60;
    report.offTimeCount = 1;
    // The font does not appear in the Markdown, and 42.5% rounds up to 43%.
    report.mostMissed = {{"amo", "Latin", "Serif", 0.425}};
    // A log line joins title, local time and detail with dots. The second entry has an empty
    // detail, so its line must end after the time with no trailing separator; the dot inside its
    // title is plain text.
    report.log = {{"Pause", local(2025, 10, 21, 9, 5), "\"tired\""},
                  {"Sabbath grace period · 5 min", local(2025, 10, 26, 21, 0), ""}};

    WeeklyReport before = week(local(2025, 10, 13));
    before.studyMinutes = 120;
    before.sessionsDone = 3;
    before.legacyRight = 4;
    before.legacyWrong = 1;

    // The quit and back times read 2 h 20 min apart on the clock, yet the gap is 3 h 20 min,
    // because the hour from 2 to 3 happens twice that night. A zero count in the earlier week is
    // still shown as "(last: 0)", unlike a share that does not exist.
    const QString expected = "# Tessilor · Week of Oct 20\n"
                             "Compared with the week of Oct 13.\n"
                             "\n"
                             "- **Study minutes**: 95 (last: 120)\n"
                             "- **In-progress right**: 75%\n"
                             "- **Legacy right**: – (last: 80%)\n"
                             "- **Sessions done**: 2 (last: 3)\n"
                             "- **Minutes missed**: 40 (last: 0)\n"
                             "- **Overrides and skips**: 2 (last: 0)\n"
                             "\n"
                             "## Study minutes by activity (done / planned)\n"
                             "- Greek: 60 / 90\n"
                             "- Latin: 35 / 35\n"
                             "\n"
                             "## Minutes missed by activity\n"
                             "- Greek: 30\n"
                             "- From 1 expired session and 1 override\n"
                             "\n"
                             "## Sessions\n"
                             "- Completed: 2 · expired: 1 · overridden: 1\n"
                             "\n"
                             "## Off-time blocks\n"
                             "- 1 block · 1 h with no questions\n"
                             "\n"
                             "## Sabbath\n"
                             "- Grace periods: 5 min, 1 h, 1 h 30 min\n"
                             "- Sabbath day exceptions: 1\n"
                             "\n"
                             "## App not running\n"
                             "- 3 h 20 min across 1 gap · plus 1 off-time block (1 h)\n"
                             "- Quit Sun 2:30 AM, back Sun 4:50 AM\n"
                             "\n"
                             "## Most missed lately (recent misses weigh more)\n"
                             "- amo · Latin · 43%\n"
                             "\n"
                             "## Questions this week\n"
                             "- In-progress material: 3 right · 1 wrong\n"
                             "- Legacy material: 0 right · 0 wrong\n"
                             "- Locks cleared first try: 2 of 3\n"
                             "\n"
                             "## Overrides, skips, pauses, exceptions\n"
                             "- Pause · Tue 9:05 AM · \"tired\"\n"
                             "- Sabbath grace period · 5 min · Sun 9:00 PM\n"
                             "- Nag resets: 1\n";
    EXPECT_EQ(WeeklyReport::markdown(report, before, berlin), expected);
}

// Each case feeds its counts into a fresh week and names the three lines expected. Between them
// the cases cover 0, 1 and 2, as zero takes the plural like two does: "0 overrides", "1 override",
// "2 blocks".
TEST(WeeklyReportMarkdown, PluralsAndOffTimeInTheCountLines) {
    struct Case {
        qint64 expired, overridden, offCount, offMinutes;
        qint64 gapMinutes;
        const char* missedLine;
        const char* offTimeLine;
        const char* notRunningLine;
    };
    const Case cases[] = {
        {1, 0, 0, 0, 0, "- From 1 expired session and 0 overrides", "- none this week",
         "- 0 min across 0 gaps"},
        {2, 1, 2, 90, 45, "- From 2 expired sessions and 1 override",
         "- 2 blocks · 1 h 30 min with no questions",
         "- 45 min across 1 gap · plus 2 off-time blocks (1 h 30 min)"},
    };
    for (const Case& c : cases) {
        WeeklyReport report = week(local(2025, 3, 24));
        report.expiredSessions = c.expired;
        report.overriddenSessions = c.overridden;
        report.offTimeCount = c.offCount;
        report.offTimeMinutes = c.offMinutes;
        // A zero here means no gap at all. Adding a gap of zero length would put an entry in the
        // list, where the first case expects "0 gaps".
        if (c.gapMinutes > 0)
            report.notRunning = {
                {local(2025, 3, 25), local(2025, 3, 25).addSecs(c.gapMinutes * 60)}};
        const QString document = WeeklyReport::markdown(report, std::nullopt, berlin);
        EXPECT_EQ(lineStartingWith(document, "- From "), c.missedLine);
        // Heading and line are matched together, since other sections also have lines starting
        // with "- none". The closing newline makes sure nothing follows, such as an off-time part
        // in the first case.
        EXPECT_TRUE(document.contains(QString("## Off-time blocks\n") + c.offTimeLine + "\n"));
        EXPECT_TRUE(document.contains(QString("## App not running\n") + c.notRunningLine + "\n"));
    }
}

TEST(WeeklyReportMarkdown, AccuracyRowsShowTheComparedShareOnlyWhenItExists) {
    WeeklyReport answered = week(local(2025, 3, 24));
    answered.inProgressRight = 3;
    answered.inProgressWrong = 1;
    WeeklyReport none = week(local(2025, 3, 17));
    // Copied before the counts are set, so `none` itself stays without answers.
    WeeklyReport fourOfFive = none;
    fourOfFive.inProgressRight = 4;
    fourOfFive.inProgressWrong = 1;

    // The same pair of conditions in both directions: an existing share against a missing one
    // drops the "(last: …)" part, and a missing share against an existing one keeps it after the
    // dash.
    EXPECT_EQ(lineStartingWith(WeeklyReport::markdown(answered, none, berlin), "- **In-progress"),
              "- **In-progress right**: 75%");
    EXPECT_EQ(lineStartingWith(WeeklyReport::markdown(none, fourOfFive, berlin), "- **In-progress"),
              "- **In-progress right**: – (last: 80%)");
}

TEST(WeeklyReportMarkdown, FigureTexts) {
    // The day has no leading zero, and the date is read in the given zone: 22:30 UTC on March 30
    // is 00:30 on March 31 in Berlin summer time.
    EXPECT_EQ(WeeklyReport::weekLabel(local(2025, 3, 3), berlin), "Week of Mar 3");
    // Sunday 23:30 UTC is already Monday in Berlin.
    EXPECT_EQ(WeeklyReport::weekLabel(utc(2025, 3, 30, 22, 30), berlin), "Week of Mar 31");

    // The second number is subtracted from the first, and the sign is written even for no change.
    EXPECT_EQ(WeeklyReport::deltaText(5, 5), "+0");
    EXPECT_EQ(WeeklyReport::deltaText(3, 7), "-4");
    EXPECT_EQ(WeeklyReport::deltaText(7, 3), "+4");

    // Halves round up: 12.5 becomes 13 and 0.5 becomes 1. A share of 0.0 is a real result and
    // reads "0%", while a missing share reads as a dash.
    const std::pair<std::optional<double>, const char*> percents[] = {
        {2.0 / 3.0, "67%"}, {1.0 / 8.0, "13%"}, {1.0 / 200.0, "1%"}, {0.425, "43%"},
        {0.0, "0%"},        {1.0, "100%"},      {std::nullopt, "–"},
    };
    for (const auto& [share, text] : percents)
        EXPECT_EQ(WeeklyReport::percentText(share), text);

    struct Delta {
        std::optional<double> a, b;
        std::optional<QString> text;
    };
    // If either share is missing there is no difference, so the result is nullopt rather than a
    // text. Otherwise it is a minus b in percentage points, rounded once at the end: 0.505 − 0.494
    // is 1.1 points and gives +1%.
    const Delta deltas[] = {
        {0.5, std::nullopt, std::nullopt},
        {std::nullopt, 0.5, std::nullopt},
        {0.5, 0.5, "+0%"},
        {0.505, 0.494, "+1%"}, // the shares' difference is rounded, not 51% − 49%
        {0.55, 0.5, "+5%"},
        {0.38, 0.5, "-12%"},
        {0.25, 0.375, "-13%"}, // -12.5 rounds away from zero
        {0.5, 0.503, "+0%"},   // never "-0%"
    };
    for (const Delta& d : deltas)
        EXPECT_EQ(WeeklyReport::percentDeltaText(d.a, d.b), d.text);

    // markdownRow() appends to the list it is given, so both calls share one list and the order of
    // the rows is checked along with their text.
    QStringList lines;
    WeeklyReport::markdownRow("Sessions done", "2", std::nullopt, lines);
    WeeklyReport::markdownRow("Sessions done", "2", QString("3"), lines);
    EXPECT_EQ(lines, (QStringList{"- **Sessions done**: 2", "- **Sessions done**: 2 (last: 3)"}));
}

} // namespace
