/*
 * Checks how ResolverModel finds overlapping pairs and how edits to one occurrence or a whole
 * series change its draft, with a table test for reading minutes from text. The tests fill the
 * draft, open the model, edit through it and then compare sessions, templates, overrides and the
 * remaining pairs. Edits can change an occurrence's start and its key, so the tests look the
 * occurrence up again at its new start before the next edit.
 */
#include "ResolverFixture.h"

#include "ui/resolver/ResolverText.h"

#include <QSignalSpy>

namespace {

using Scope = ResolverModel::Scope;

class ResolverModelTest : public ResolverFixture {};

TEST_F(ResolverModelTest, ListsEveryOverlappingPairOnceAndNotTouchingOnes) {
    oneOff("a", at(3, 9), {120});       // 9:00-11:00
    oneOff("b", at(3, 9, 30), {30});    // inside a
    oneOff("c", at(3, 10, 30), {60});   // overlaps a, not b
    oneOff("d", at(3, 11, 30), {30});   // touches c
    oneOff("e", at(3, 12), {30});       // touches d
    oneOff("old", at(1, 7), {60});      // more than a day before now
    oneOff("old2", at(1, 7, 30), {60}); // overlaps old
    ResolverModel& m = open();
    // The earlier session comes first in a pair, and the pairs follow in order of time: a meets b
    // at 9:30 and c at 10:30.
    const QList<std::pair<QString, QString>> expected{
        {key("a", at(3, 9)), key("b", at(3, 9, 30))},
        {key("a", at(3, 9)), key("c", at(3, 10, 30))}};
    EXPECT_EQ(pairs(), expected);
    EXPECT_EQ(m.initialCount(), 2);
    EXPECT_EQ(m.subtitle(), QStringLiteral("Conflict 1 of 2 · edits default to this one occurrence "
                                           "· nothing is saved until every conflict is gone"));
}

// Here a ends at 10:00, the moment b starts, which counts as no overlap. With no pair to solve, a
// commit goes through at once, and a single green dot stands in for the empty list.
TEST_F(ResolverModelTest, ADraftWithoutOverlapsOpensResolved) {
    oneOff("a", at(3, 9), {60});
    oneOff("b", at(3, 10), {60});
    ResolverModel& m = open();
    EXPECT_EQ(m.initialCount(), 0);
    EXPECT_FALSE(m.current());
    EXPECT_EQ(m.subtitle(), QStringLiteral("Nothing overlaps · save to keep these changes"));
    EXPECT_EQ(m.dots(), QStringList{QStringLiteral("#16A34A")});
    QSignalSpy commits(&m, &ResolverModel::commitRequested);
    m.commit();
    EXPECT_EQ(commits.size(), 1);
}

TEST_F(ResolverModelTest, AResolvedPairGivesWayToTheNextAndTheIndexFallsBackFromTheEnd) {
    oneOff("a", at(3, 9), {60});
    oneOff("b", at(3, 9, 30), {60});
    oneOff("c", at(4, 9), {60});
    oneOff("d", at(4, 9, 30), {60});
    oneOff("e", at(5, 9), {60});
    oneOff("f", at(5, 9, 30), {60});
    ResolverModel& m = open();
    QSignalSpy commits(&m, &ResolverModel::commitRequested);
    m.commit(); // refused while pairs remain
    EXPECT_EQ(commits.size(), 0);

    // A resolved pair: the next one shows at the same place.
    m.next(); // disabled: the pair overlaps by 30 min
    EXPECT_EQ(m.index(), 0);
    // Now a ends at 10:00 as b starts, so their pair leaves the list and c and d move up to index
    // 0.
    m.setStart(occurrence("b", at(3, 9, 30)), at(3, 10)); // now touching
    EXPECT_EQ(m.index(), 0);
    EXPECT_EQ(m.current()->first.occurrence.sessionID, QStringLiteral("c"));
    // The dots still add up to the three pairs found at opening: the one on show, one waiting and
    // one resolved. The subtitle counts only the two that remain.
    EXPECT_EQ(m.dots(), (QStringList{QStringLiteral("#BA4949"), QStringLiteral("#D9DCE3"),
                                     QStringLiteral("#16A34A")}));
    EXPECT_EQ(m.subtitle().left(15), QStringLiteral("Conflict 1 of 2"));

    // Shrink e/f to a sub-minute overlap: "Next" is allowed and moves on.
    m.setStart(occurrence("f", at(5, 9, 30)), at(5, 9, 59, 30));
    // e ends at 10:00:00 and f starts at 9:59:30. The 30 seconds are still a conflict, so the pair
    // stays in the list, but they count as 0 whole minutes, and that is what allows "Next".
    ASSERT_EQ(m.conflicts().size(), 2);
    EXPECT_EQ(ResolverEdits::overlapMinutes(m.conflicts()[1].first, m.conflicts()[1].second), 0);
    EXPECT_FALSE(m.nextEnabled()); // the shown pair (c, d) still overlaps by 30 min
    m.setStart(occurrence("d", at(4, 9, 30)), at(4, 9, 59, 30));
    EXPECT_TRUE(m.nextEnabled());
    m.next();
    EXPECT_EQ(m.index(), 1);
    EXPECT_EQ(m.overlapText(), QStringLiteral("0 min"));

    // The last pair resolved: the index falls back to the new last.
    m.remove(occurrence("f", at(5, 9, 59, 30)));
    // Only c and d are left, so index 1 would point past the end of the list.
    EXPECT_EQ(m.index(), 0);
    EXPECT_EQ(m.current()->first.occurrence.sessionID, QStringLiteral("c"));
}

// The Tuesday occurrence already has an override with a name and blocks of its own. Setting its
// start must fill in newStart beside them, and setting minutes must start from the override's {30,
// 40} and not from the template's {30, 30}.
TEST_F(ResolverModelTest, ThisOccurrenceEditsGoIntoItsOverrideAndKeepWhatItHad) {
    weekly("w", at(2, 9), {Weekday::monday, Weekday::tuesday}, {30, 30});
    oneOff("x", at(3, 9, 30), {60});
    const SessionOccurrence tuesday{QStringLiteral("w"), at(3, 9), 60, at(3, 9)};
    draft.overrideOccurrence(tuesday, std::nullopt, QStringLiteral("Renamed"), blocks({30, 40}));
    ResolverModel& m = open();

    m.setStart(occurrence("w", at(3, 9)), at(3, 7));
    // The override stays filed under the 9:00 slot given by the series, although the occurrence
    // now starts at 7:00.
    const DraftOverride& own = m.draft().overrides.value(key("w", at(3, 9)));
    EXPECT_EQ(own.newStart, at(3, 7));
    EXPECT_EQ(own.name, QStringLiteral("Renamed"));
    EXPECT_EQ(own.blocks, blocks({30, 40}));
    EXPECT_EQ(m.draft().sessions.value("w").start, at(2, 9)); // the series stays

    m.setBlockMinutes(occurrence("w", at(3, 7)), 0, 0); // 0 becomes 1
    EXPECT_EQ(m.draft().overrides.value(key("w", at(3, 9))).blocks, blocks({1, 40}));
    EXPECT_EQ(m.draft().templates.value("w").blocks, blocks({30, 30}));
    // A full copy of the draft, so that the comparison below catches a change anywhere in it.
    const ScheduleDraft before = m.draft();
    m.setBlockMinutes(occurrence("w", at(3, 7)), 2, 5); // no third block
    EXPECT_EQ(m.draft(), before);
    EXPECT_TRUE(m.movedIDs().isEmpty());
}

// Without a recurrence there is no series to protect: the start goes into the session and the
// minutes into its template, and no override appears. Removing the session leaves its template in
// place.
TEST_F(ResolverModelTest, AOneOffSessionIsAlwaysChangedItself) {
    oneOff("a", at(3, 9), {60});
    oneOff("b", at(3, 9, 30), {60});
    ResolverModel& m = open();
    m.setStart(occurrence("a", at(3, 9)), at(3, 8));
    EXPECT_EQ(m.draft().sessions.value("a").start, at(3, 8));
    m.setBlockMinutes(occurrence("a", at(3, 8)), 0, 15);
    EXPECT_EQ(m.draft().templates.value("a").blocks, blocks({15}));
    EXPECT_TRUE(m.draft().overrides.isEmpty());
    m.remove(occurrence("b", at(3, 9, 30)));
    EXPECT_FALSE(m.draft().sessions.contains("b"));
    EXPECT_TRUE(m.draft().templates.contains("b"));
}

TEST_F(ResolverModelTest, AWholeSeriesMoveRekeysOverridesAndForgetsTheirScope) {
    weekly("w", at(2, 9), {Weekday::tuesday}, {60});
    oneOff("x", at(3, 9, 30), {60});
    ResolverModel& m = open();
    // Taken before the move and used for the scope and the edit, since both must name the same
    // occurrence.
    const ResolvedOccurrence tuesday = occurrence("w", at(3, 9));
    m.setScope(tuesday, Scope::wholeSeries);
    // No override yet: the series moves but no key changes hands.
    m.setStart(tuesday, at(3, 10, 30));
    EXPECT_TRUE(m.movedIDs().isEmpty());
    // The series starts on Monday the 2nd although it runs on Tuesdays. Moving the Tuesday from
    // 9:00 to 10:30 shifts that start by the same 90 minutes and leaves its date alone.
    EXPECT_EQ(m.draft().sessions.value("w").start, at(2, 10, 30));
    // x runs from 9:30 to 10:30, so the moved session only touches it.
    EXPECT_TRUE(m.conflicts().isEmpty());

    // With an override of a later week, the move re-keys it once.
    const ResolvedOccurrence later = occurrence("w", at(10, 10, 30));
    m.setScope(later, Scope::thisOccurrence);
    // This creates the override for the 10th, filed under its 10:30 slot, which gives the next
    // series move a key to change.
    m.setBlockMinutes(later, 0, 50);
    const ResolvedOccurrence moved = occurrence("w", at(3, 10, 30));
    EXPECT_EQ(m.scope(moved), Scope::thisOccurrence); // its key changed with the series
    m.setScope(moved, Scope::wholeSeries);
    m.setStart(moved, at(3, 11));
    // Only the 10th has an override, so it is the only key reported, from 10:30 to 11:00. The 3rd
    // moves too but has nothing filed under its key.
    const QList<ScheduleDraft::KeyPair> expected{
        {key("w", at(10, 10, 30)), key("w", at(10, 11))}};
    EXPECT_EQ(m.movedIDs(), expected);
    m.setStart(occurrence("w", at(3, 11)), at(3, 11)); // the same start: nothing
    EXPECT_EQ(m.movedIDs(), expected);
}

// An occurrence moved on its own, edited for its whole series: the series
// shifts by the distance from this occurrence's own slot, and the occurrence
// itself ends where the user put it, with the minutes the user typed.
TEST_F(ResolverModelTest, AWholeSeriesEditFromAMovedOccurrenceMovesAndChangesThatOccurrence) {
    weekly("w", at(2, 9), {Weekday::tuesday}, {30, 30});
    oneOff("x", at(3, 10), {60});
    const SessionOccurrence slot{QStringLiteral("w"), at(3, 9), 60, at(3, 9)};
    // The slot stays at 9:00 while the occurrence itself runs 40 + 20 minutes from 10:30 to 11:30,
    // which overlaps x between 10:30 and 11:00.
    draft.overrideOccurrence(slot, at(3, 10, 30), std::nullopt, blocks({40, 20}));
    ResolverModel& m = open();
    const ResolvedOccurrence shown = occurrence("w", at(3, 10, 30));
    m.setScope(shown, Scope::wholeSeries);

    m.setStart(shown, at(3, 13));
    // Counting from the shown 10:30 instead would shift the series by only 2.5 hours, to 11:30,
    // and this occurrence would part from its slot again.
    EXPECT_EQ(m.draft().sessions.value("w").start, at(2, 13)); // 4 h after 9:00
    const ResolvedOccurrence afterMove = occurrence("w", at(3, 13));
    // Slot and shown start are the same again, so the occurrence no longer counts as moved away
    // from its series.
    EXPECT_EQ(afterMove.occurrence.scheduledStart, at(3, 13));
    EXPECT_EQ(occurrence("w", at(10, 13)).occurrence.scheduledStart, at(10, 13));
    EXPECT_EQ(m.movedIDs(), (QList<ScheduleDraft::KeyPair>{{key("w", at(3, 9)),
                                                            key("w", at(3, 13))}}));

    // The move changed the occurrence's key from 9:00 to 13:00, so the scope is chosen again under
    // the new one.
    m.setScope(afterMove, Scope::wholeSeries);
    m.setBlockMinutes(afterMove, 1, 10);
    // The second block changes in two places: this occurrence's own {40, 20} becomes {40, 10}, and
    // the template's {30, 30} becomes {30, 10} for the other weeks. The first block keeps its 40
    // here.
    EXPECT_EQ(occurrence("w", at(3, 13)).blocks, blocks({40, 10}));
    EXPECT_EQ(occurrence("w", at(10, 13)).blocks, blocks({30, 10}));
}

// Two sessions run one template, so writing 20 minutes into it would shorten x as well. The edited
// series gets a template of its own under a new ID, and the shared one keeps its 60 minutes.
TEST_F(ResolverModelTest, WholeSeriesMinutesReachOnlyThatSessionOfASharedTemplate) {
    weekly("w", at(2, 9), {Weekday::tuesday}, {60});
    oneOff("x", at(3, 9, 30), {60});
    draft.sessions["x"].templateID = QStringLiteral("w"); // both run template w
    ResolverModel& m = open();
    const ResolvedOccurrence tuesday = occurrence("w", at(3, 9));
    m.setScope(tuesday, Scope::wholeSeries);
    m.setBlockMinutes(tuesday, 0, 20);
    EXPECT_EQ(m.draft().sessions.value("w").templateID, QStringLiteral("w-w"));
    EXPECT_EQ(m.draft().templates.value("w-w").blocks, blocks({20}));
    EXPECT_EQ(m.draft().templates.value("w").blocks, blocks({60}));
    EXPECT_EQ(occurrence("x", at(3, 9, 30)).occurrence.durationMinutes, 60);
}

TEST_F(ResolverModelTest, DeletingForTheSeriesDropsEveryOccurrenceButKeepsTheTemplate) {
    daily("d", at(2, 9), {60});
    oneOff("x", at(3, 9, 30), {60});
    oneOff("y", at(4, 9, 30), {60});
    ResolverModel& m = open();
    ASSERT_EQ(m.conflicts().size(), 2);
    // No scope was chosen, so the removal takes the default and marks the 3rd as deleted in an
    // override, while the series goes on and still meets y on the 4th.
    m.remove(occurrence("d", at(3, 9))); // this one only
    EXPECT_TRUE(m.draft().overrides.value(key("d", at(3, 9))).deleted);
    ASSERT_EQ(m.conflicts().size(), 1);
    // Copied out of the model, because the removal below changes the pairs it came from.
    const ResolvedOccurrence next = m.current()->first;
    m.setScope(next, Scope::wholeSeries);
    m.remove(next);
    // Only x and y are left in the window.
    EXPECT_TRUE(m.draft().resolve(m.draft().window(now)).size() == 2);
    // The mark for the deleted 3rd goes with the series, so no override is left that points to a
    // missing session.
    EXPECT_TRUE(m.draft().overrides.isEmpty());
    EXPECT_TRUE(m.draft().templates.contains("d"));
    EXPECT_FALSE(m.hasConflict());
}

TEST_F(ResolverModelTest, CardsNameTheirOriginScopeAndSeries) {
    // 25 + 5 minutes run from 9:00 to 9:30 and the weekly session starts at 9:15, which gives the
    // 15 minutes and the two times expected in the summary.
    daily("d", at(3, 9), {25, 5});
    weekly("w", at(3, 9, 15), {Weekday::tuesday}, {60});
    ResolverModel& imported = open({QStringLiteral("w")}, true);
    QVariantList cards = imported.cards();
    ASSERT_EQ(cards.size(), 2);
    const QVariantMap first = cards[0].toMap();
    const QVariantMap second = cards[1].toMap();
    EXPECT_EQ(first[QStringLiteral("tag")], QStringLiteral("existing"));
    EXPECT_EQ(first[QStringLiteral("accent")], QStringLiteral("#BA4949"));
    EXPECT_EQ(first[QStringLiteral("seriesOption")], QStringLiteral("Every day"));
    EXPECT_EQ(first[QStringLiteral("thisOption")], QStringLiteral("This Tuesday only"));
    EXPECT_EQ(first[QStringLiteral("duration")], QStringLiteral("30 min"));
    EXPECT_EQ(second[QStringLiteral("tag")], QStringLiteral("from import"));
    EXPECT_EQ(second[QStringLiteral("accent")], QStringLiteral("#B07A2A"));
    EXPECT_EQ(second[QStringLiteral("seriesOption")], QStringLiteral("Every week"));
    EXPECT_EQ(imported.summaryDate(), QStringLiteral("Tue, Jun 3"));
    EXPECT_EQ(imported.summarySentence(),
              QStringLiteral(" · two sessions overlap between 9:15 AM and 9:30 AM. Change a start "
                             "time, shorten one, or delete one."));
    EXPECT_EQ(imported.overlapText(), QStringLiteral("15 min"));
    EXPECT_EQ(imported.cancelLabel(), QStringLiteral("Cancel import"));
    EXPECT_EQ(imported.commitLabel(), QStringLiteral("Next: review ›"));

    // This replaces the model behind imported, so that reference ends here. The same IDs are
    // passed, and only the import flag differs, which turns the tag into "edited" and changes both
    // button labels.
    ResolverModel& calendar = open({QStringLiteral("w")}, false);
    EXPECT_EQ(calendar.cards()[1].toMap()[QStringLiteral("tag")], QStringLiteral("edited"));
    EXPECT_EQ(calendar.cancelLabel(), QStringLiteral("Cancel"));
    EXPECT_EQ(calendar.commitLabel(), QStringLiteral("Save schedule"));
}

// The current value is 25 in each case. Other characters are dropped, so "1a5" reads as 15, and
// text without a digit from 0 to 9 gives 25, as the Arabic-Indic digit does. Five digits are still
// read, while six fall back. A "0" stays 0 here, and the model raises it to 1.
TEST(ResolverTextTest, MinutesTextKeepsItsDigitsOrFallsBackToTheCurrentValue) {
    const struct {
        const char* text;
        qint64 minutes;
    } cases[] = {{"15", 15}, {"", 25},       {"1a5", 15},   {"0", 0},     {" 40 ", 40},
                 {"abc", 25}, {"123456", 25}, {"\u0663", 25}, {"99999", 99999}};
    for (const auto& c : cases)
        EXPECT_EQ(ResolverText::minutesFromText(QString::fromUtf8(c.text), 25), c.minutes) << c.text;
}

TEST_F(ResolverModelTest, AMinutesTextTheModelCannotReadLeavesTheBlock) {
    oneOff("a", at(3, 9), {60});
    oneOff("b", at(3, 9, 30), {60});
    ResolverModel& m = open();
    QSignalSpy changes(&m, &ResolverModel::changed);
    // An empty text falls back to the block's present 60 minutes, so the draft keeps its value.
    m.setBlockMinutesOf(key("a", at(3, 9)), 0, QString());
    EXPECT_EQ(m.draft().templates.value("a").blocks, blocks({60}));
    EXPECT_EQ(changes.size(), 1); // the field is told to show 60 again
    m.setBlockMinutesOf(key("a", at(3, 9)), 0, QStringLiteral("0"));
    EXPECT_EQ(m.draft().templates.value("a").blocks, blocks({1}));
}

// The screen's edits name their occurrence: one that is not on show is left
// alone, and a move tells the key the occurrence has after it.
TEST_F(ResolverModelTest, AnEditReachesOnlyAnOccurrenceOnShow) {
    oneOff("a", at(3, 9), {60});
    oneOff("b", at(3, 9, 30), {60});
    oneOff("c", at(4, 9), {60});
    oneOff("d", at(4, 9, 30), {60});
    ResolverModel& m = open();

    // At 7:00 c would be clear of d, so the two pairs counted below show that neither this move
    // nor the removal took effect.
    EXPECT_EQ(m.setStartOf(key("c", at(4, 9)), at(4, 7)), QString());
    m.removeOf(key("d", at(4, 9, 30)));
    EXPECT_EQ(pairs().size(), 2);

    // Moved clear of b: the pair on show is now c and d, and a is not among them.
    EXPECT_EQ(m.setStartOf(key("a", at(3, 9)), at(3, 8)), QString());
    ASSERT_TRUE(m.current());
    EXPECT_EQ(m.current()->first.occurrence.id(), key("c", at(4, 9)));
    // A one-off's start is in its key.
    EXPECT_EQ(m.setStartOf(key("c", at(4, 9)), at(4, 9, 10)), key("c", at(4, 9, 10)));
    // The 9:00 key is out of date after the move and matches nothing on show. Had it still reached
    // c, a start at 8:00 would have ended the last conflict.
    EXPECT_EQ(m.setStartOf(key("c", at(4, 9)), at(4, 8)), QString());
    EXPECT_TRUE(m.hasConflict());
}

} // namespace
