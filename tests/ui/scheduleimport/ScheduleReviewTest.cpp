/*
 * Checks the wording and the lists of the import review without any view: each test hands plain
 * values to a static function of ScheduleReview and compares the result. The text functions cover
 * counts, blocks, a session's time and rule, and the range of dates. The last test covers the
 * lists, where the sessions chosen from a pending import are passed on to choose the templates.
 */
#include "schedule/ScheduleTestSupport.h"
#include "ui/scheduleimport/ScheduleReview.h"

#include <gtest/gtest.h>

namespace {

// The start times are built in this zone and the texts are formatted in it, so 9:00 on the wall
// comes back as 9:00 AM.
const Calendar berlin = calendarIn("Europe/Berlin");

SessionBlock block(const char* label, BlockKind kind, qint64 minutes) {
    SessionBlock b = workBlock(minutes);
    b.label = QString::fromUtf8(label);
    b.kind = kind;
    return b;
}

TEST(ScheduleReviewTest, CountsOfConflictsSessionsAndTemplatesAreSingularForOne) {
    EXPECT_EQ(ScheduleReview::countsText(0, 2, 1), QStringLiteral("Passed · 0 conflicts · 2 sessions · 1 template"));
    EXPECT_EQ(ScheduleReview::countsText(1, 1, 2),
              QStringLiteral("Passed · 1 conflict · 1 session · 2 templates"));
}

// A rest block's own label is dropped: "Break" with 5 minutes reads "rest 5".
TEST(ScheduleReviewTest, BlocksNameWorkByLabelAndRestAsRest) {
    EXPECT_EQ(ScheduleReview::blocksText({block("Reading", BlockKind::work, 25),
                                          block("Break", BlockKind::rest, 5),
                                          block("Notes", BlockKind::work, 25)}),
              QStringLiteral("Reading 25 · rest 5 · Notes 25"));
}

// Without a rule the text gives the date, with a daily one "Every day", with a weekly one the day
// names. The weekly case lists Sunday first on purpose: the text runs from Monday and puts it
// last. A rule with no end has no "until" part.
TEST(ScheduleReviewTest, WhenAndRuleTextsFollowTheSessionsRule) {
    const QDateTime start = wallAt(berlin, 2025, 3, 9, 9, 0); // a Sunday
    const QDateTime end = wallAt(berlin, 2025, 6, 30, 0, 0);
    const struct {
        std::optional<RecurrenceRule> rule;
        const char* when;
        const char* rule_;
    } cases[] = {
        {std::nullopt, "Sun, Mar 9 · 9:00 AM", "once"},
        {RecurrenceRule{RecurrenceFrequency::daily, {}, start, std::nullopt}, "Every day · 9:00 AM",
         "daily"},
        {RecurrenceRule{RecurrenceFrequency::weekly,
                        {Weekday::sunday, Weekday::monday, Weekday::wednesday}, start, end},
         "Mon, Wed, Sun · 9:00 AM", "weekly until Jun 30"},
    };
    for (const auto& c : cases) {
        const DraftSession session{QStringLiteral("s"), QStringLiteral("t"), start, c.rule};
        EXPECT_EQ(ScheduleReview::whenText(session, berlin), QString::fromUtf8(c.when));
        EXPECT_EQ(ScheduleReview::ruleText(session, berlin), QString::fromUtf8(c.rule_));
    }
}

TEST(ScheduleReviewTest, NoOccurrenceGivesNoRange) {
    EXPECT_EQ(ScheduleReview::rangeText({}, std::nullopt, berlin), QStringLiteral("no occurrences"));
}

// A weekly session without an end runs through the import's whole window, a
// year: its last date falls in the next year and says so, as both ends do.
TEST(ScheduleReviewTest, ARangeIntoAnotherYearNamesBothYears) {
    // Only the start differs between the occurrences built here; the other values are the same for
    // both.
    const auto occurrenceAt = [](const QDateTime& start) {
        return ResolvedOccurrence{SessionOccurrence{QStringLiteral("a"), start, 60, start}, {}, {}, true, false};
    };
    // The years appear only when the two ends differ in year, and then on both. In the third case
    // the active period replaces the occurrences' dates as the ends, so March 13 and 27 give way
    // to December 1 and June 30, while the count stays at 2.
    const QDateTime first = wallAt(berlin, 2025, 3, 13, 9, 0);
    const struct {
        QDateTime last;
        std::optional<ScheduleReview::ActivePeriod> period;
        const char* text;
    } cases[] = {
        {wallAt(berlin, 2025, 3, 27, 9, 0), std::nullopt, "Mar 13 to Mar 27 · 2 occurrences"},
        {wallAt(berlin, 2026, 3, 5, 9, 0), std::nullopt, "Mar 13, 2025 to Mar 5, 2026 · 2 occurrences"},
        {wallAt(berlin, 2025, 3, 27, 9, 0),
         ScheduleReview::ActivePeriod{wallAt(berlin, 2024, 12, 1, 0, 0), wallAt(berlin, 2025, 6, 30, 0, 0)},
         "Dec 1, 2024 to Jun 30, 2025 · 2 occurrences"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScheduleReview::rangeText({occurrenceAt(first), occurrenceAt(c.last)}, c.period, berlin),
                  QString::fromUtf8(c.text));
}

TEST(ScheduleReviewTest, TemplatesAreListedOnceByNameAndOnlyWhenAnImportedSessionRunsThem) {
    // The ids a, b and c mark the imported sessions. Session s is in the draft but not among them,
    // so it is left out and its template t3 with it; t4 has no session at all.
    ScheduleImporter::Pending pending{ScheduleDraft(berlin), {"a", "b", "c"}, {}, {}, {}};
    const QDateTime start = wallAt(berlin, 2025, 3, 10, 9, 0);
    pending.draft.templates = {{"t1", {"t1", "beta", {}}}, {"t2", {"t2", "Zeta", {}}},
                               {"t3", {"t3", "alpha", {}}}, {"t4", {"t4", "unused", {}}}};
    pending.draft.sessions = {{"a", {"a", "t1", start.addDays(2), std::nullopt}},
                              {"b", {"b", "t1", start, std::nullopt}},
                              {"c", {"c", "t2", start.addDays(1), std::nullopt}},
                              {"s", {"s", "t3", start, std::nullopt}}};
    const QList<DraftSession> sessions = ScheduleReview::listedSessions(pending);
    QStringList ids;
    for (const DraftSession& s : sessions)
        ids.append(s.id);
    // Ordered by start, not by id: b is on March 10, c a day later and a two days later.
    EXPECT_EQ(ids, (QStringList{"b", "c", "a"}));
    QStringList names;
    // Both a and b run t1, yet beta is listed once.
    for (const DraftTemplate& t : ScheduleReview::listedTemplates(pending, sessions))
        names.append(t.name);
    EXPECT_EQ(names, (QStringList{"Zeta", "beta"})); // code points: upper case first
}

} // namespace
