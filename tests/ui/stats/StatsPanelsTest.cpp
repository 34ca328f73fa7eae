/*
 * Checks the wording, tones, bar fractions and colours that the functions of StatsPanels derive
 * from a WeeklyReport or a short list of figures. No store or window takes part: a test fills in a
 * report by hand, passes it to one function and compares the returned text or list of maps with
 * literal values. Wall-clock times are made through one Berlin calendar, and that same calendar
 * goes to gapsText, so the times put in and the times printed are read in the same zone.
 */
#include "ui/stats/StatsPanels.h"

#include "core/Calendar.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

const Calendar berlin(QTimeZone("Europe/Berlin"));

// Days count within March 2025, whose 10th is a Monday, so local(10, 0) to local(17, 0) spans one
// whole week from Monday midnight to the next.
QDateTime local(int day, int hour, int minute = 0) {
    return berlin.instant(QDate(2025, 3, day), QTime(hour, minute));
}

// A week with data (one right answer) and the given figures.
WeeklyReport week(qint64 study, qint64 missed, qint64 right = 1, qint64 wrong = 0) {
    // The default right answer keeps a report of zero minutes comparable, because a compared week
    // without data yields no change at all.
    WeeklyReport report;
    report.studyMinutes = study;
    report.minutesMissed = missed;
    report.inProgressRight = right;
    report.inProgressWrong = wrong;
    return report;
}

QVariantMap tile(const QVariantList& tiles, int index) {
    return tiles.at(index).toMap();
}

TEST(StatsPanels, TilesShowTheChangeAndItsToneAgainstAComparedWeekWithData) {
    struct Case {
        const char* name;
        int tileIndex;
        WeeklyReport shown;
        std::optional<WeeklyReport> compared;
        const char* value;
        const char* change;
        const char* tone;
        const char* lastWeek;
    };
    // Tile 4 counts missed minutes, so its tone runs against the sign: +20 is bad and -20 good.
    // Accuracy changes by the difference of the two percentages: 3 of 4 is 75%, 1 of 2 is 50%,
    // which gives +25%. A week(5, 0, 0, 0) has study minutes but no answers, so it has no accuracy
    // to show or to compare with.
    const QList<Case> cases{
        {"more study is good", 0, week(240, 0), week(200, 0), "240", "+40", "good", "200"},
        {"more missed is bad", 4, week(0, 30), week(0, 10), "30", "+20", "bad", "10"},
        {"less missed is good", 4, week(0, 30), week(0, 50), "30", "-20", "good", "50"},
        {"no change is neutral", 4, week(0, 30), week(0, 30), "30", "+0", "neutral", "30"},
        {"accuracy", 1, week(0, 0, 3, 1), week(0, 0, 1, 1), "75%", "+25%", "good", "50%"},
        {"no answers shown", 1, week(5, 0, 0, 0), week(0, 0, 1, 1), "–", "", "", "50%"},
        {"no answers compared", 1, week(0, 0, 3, 1), week(5, 0, 0, 0), "75%", "", "", ""},
        {"no comparison", 0, week(240, 0), std::nullopt, "240", "", "", ""},
        {"a comparison without data counts as none", 0, week(240, 0), WeeklyReport(), "240", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap shown = tile(StatsPanels::tiles(c.shown, c.compared), c.tileIndex);
        EXPECT_EQ(shown.value("value").toString(), QString::fromUtf8(c.value));
        EXPECT_EQ(shown.value("change").toString(), c.change);
        EXPECT_EQ(shown.value("tone").toString(), c.tone);
        EXPECT_EQ(shown.value("lastWeek").toString(), c.lastWeek);
    }
}

TEST(StatsPanels, TheSixTilesComeInOrder) {
    QStringList titles;
    // The test above picks tiles by position (0 study, 1 in-progress right, 4 missed), so a new
    // order here would also make it read the wrong tiles.
    for (const QVariant& t : StatsPanels::tiles(week(0, 0), std::nullopt))
        titles.append(t.toMap().value("title").toString());
    EXPECT_EQ(titles, QStringList({"Study minutes", "In-progress right", "Legacy right",
                                   "Sessions done", "Minutes missed", "Overrides and skips"}));
}

TEST(StatsPanels, BarsScaleToTheLargestAndNeverOverflow) {
    // The largest studied figure sets the scale: 60 of 60 gives 1.0 and 30 of 60 gives 0.5. The
    // planned 90 is passed on but does not enter the scale, or Maths would not reach 1.0.
    const QVariantList rows = StatsPanels::activityRows({{"Maths", 60, 90}, {"Latin", 30, 0}});
    EXPECT_DOUBLE_EQ(rows[0].toMap().value("fraction").toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(rows[1].toMap().value("fraction").toDouble(), 0.5);
    EXPECT_EQ(rows[0].toMap().value("planned").toLongLong(), 90);
    // With 0 as the largest figure there is nothing to divide by, and -5 lies below the scale;
    // both must come out as 0.
    const QVariantList empty = StatsPanels::activityRows({{"Maths", 0, 30}, {"Latin", -5, 0}});
    for (const QVariant& row : empty)
        EXPECT_DOUBLE_EQ(row.toMap().value("fraction").toDouble(), 0.0);
}

TEST(StatsPanels, CountedWordsArePluralExceptForOne) {
    // Zero takes the plural like two does.
    EXPECT_EQ(StatsPanels::missedFooter(1, 1), "From 1 expired session and 1 override");
    EXPECT_EQ(StatsPanels::missedFooter(0, 2), "From 0 expired sessions and 2 overrides");
    EXPECT_EQ(StatsPanels::offTimeAcross(0), "");
    EXPECT_EQ(StatsPanels::offTimeAcross(1), "across 1 block · no questions");
    EXPECT_EQ(StatsPanels::offTimeAcross(3), "across 3 blocks · no questions");
    EXPECT_EQ(StatsPanels::graceText({}), "none");
    // Whole hours drop the minutes, so 60 is "1 h" while 90 is "1 h 30 min".
    EXPECT_EQ(StatsPanels::graceText({15, 60, 90}), "15 min, 1 h, 1 h 30 min");
}

TEST(StatsPanels, GapsShowTheFirstTwoAndCountTheRest) {
    // The gap runs over midnight, from Tuesday evening to Wednesday morning; the text names the
    // day of quitting only.
    const WeeklyReport::Gap gap{local(11, 21, 5), local(12, 7, 40)};
    const auto gaps = [](QList<WeeklyReport::Gap> notRunning) {
        WeeklyReport report;
        report.weekStart = local(10, 0);
        report.weekEnd = local(17, 0);
        report.notRunning = std::move(notRunning);
        return StatsPanels::gapsText(report, berlin);
    };
    EXPECT_EQ(gaps({gap}), "Quit Tue 9:05 PM, back 7:40 AM");
    EXPECT_EQ(gaps({gap, gap}), "Quit Tue 9:05 PM, back 7:40 AM · Quit Tue 9:05 PM, back 7:40 AM");
    // Five gaps: two are written out and 5 - 2 = 3 are counted.
    EXPECT_EQ(gaps(QList<WeeklyReport::Gap>(5, gap)),
              "Quit Tue 9:05 PM, back 7:40 AM · Quit Tue 9:05 PM, back 7:40 AM · 3 more");
}

// Without gaps the week ran throughout only as far as the record reaches.
TEST(StatsPanels, AWeekWithoutGapsRanAllWeekOnlyFromTheRecordsStart) {
    // The week includes its first instant and excludes its end: a record from the 10th at 0:00
    // covers all of it, while one from the 17th at 0:00 already begins after it.
    const struct {
        const char* name;
        std::optional<QDateTime> since;
        const char* text;
    } cases[] = {
        {"no record at all", std::nullopt, "Running all week."},
        {"a record from before the week", local(3, 12), "Running all week."},
        {"a record from the week's first instant", local(10, 0), "Running all week."},
        {"a record begun in the week", local(11, 21, 5), "Running since Tue 9:05 PM."},
        {"a record begun after the week", local(17, 0), "No record this week."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WeeklyReport report;
        report.weekStart = local(10, 0);
        report.weekEnd = local(17, 0);
        report.recordedSince = c.since;
        EXPECT_EQ(StatsPanels::gapsText(report, berlin), c.text);
    }
}

TEST(StatsPanels, MissRatiosTakeTheColourOfTheirBand) {
    // Each band includes its lower bound: 0.5, 0.25 and 0.1 take the colour of the higher band,
    // and values just below 0.5 and 0.1 take the next one down.
    const QList<QPair<double, QString>> cases{{0.5, "#DC2626"},  {0.49, "#EA580C"}, {0.25, "#EA580C"},
                                              {0.1, "#EAB308"},  {0.0999, "#16A34A"}};
    for (const auto& [ratio, colour] : cases)
        EXPECT_EQ(StatsPanels::missColor(ratio), colour) << ratio;
    // Percentages are rounded to whole numbers: 0.125 is 12.5 and becomes 13%, 0.004 is 0.4 and
    // becomes 0%. A deck without a font yields an empty string.
    const QVariantList rows = StatsPanels::mostMissedRows(
        {{"logos", "Greek", QStringLiteral("Gentium Plus"), 0.125}, {"amo", "Latin", std::nullopt, 0.004}});
    EXPECT_EQ(rows[0].toMap().value("percent").toString(), "13%");
    EXPECT_EQ(rows[0].toMap().value("font").toString(), "Gentium Plus");
    EXPECT_EQ(rows[1].toMap().value("percent").toString(), "0%");
    EXPECT_EQ(rows[1].toMap().value("font").toString(), "");
}

} // namespace
