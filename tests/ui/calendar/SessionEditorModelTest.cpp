/*
 * Checks how SessionEditorModel turns edits of a calendar session into a changed ScheduleDraft. A
 * test opens a model on the fixture's draft, either from a resolved occurrence or from a bare
 * start time for a new session, applies edits, then reads the model back or inspects the draft
 * that save() or remove() returns. That result is a separate draft, so it can be compared with the
 * one the model was opened on. The scope decides where an edit lands: on one occurrence, as an
 * override keyed by its original start, or on the session with its rule.
 */
#include "ui/calendar/SessionEditorModel.h"

#include "platform/fake/FakeApplicationCatalogue.h"
#include "schedule/ScheduleTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A weekly Monday series at 9:00 (from Monday 3 March 2025) and a one-off on
// Tuesday 11 March at 14:00, in Berlin.
class SessionEditorModelTest : public ::testing::Test {
protected:
    SessionEditorModelTest() {
        // The rule starts at midnight on the 3rd while the session starts at 9:00, which is why
        // from() is compared with midnight. The empty last field leaves the series without an end.
        draft.addSession(QStringLiteral("maths"), QStringLiteral("Maths"), at(3, 9, 0),
                         RecurrenceRule{RecurrenceFrequency::weekly, {Weekday::monday}, at(3, 0, 0), {}},
                         {workBlock(45), restBlock(5)});
        draft.addSession(QStringLiteral("once"), QStringLiteral("Essay"), at(11, 14, 0), std::nullopt,
                         {workBlock(60, QStringLiteral("History"))});
    }

    // The day is a date in March 2025: 3, 10, 17, 24 and 31 are Mondays, 11 is a Tuesday and 12 a
    // Wednesday.
    QDateTime at(int day, int hour, int minute) const { return wallAt(berlin, 2025, 3, day, hour, minute); }
    static SessionBlock restBlock(qint64 minutes) {
        return SessionBlock{1, QStringLiteral("Rest"), {}, BlockKind::rest, minutes, std::nullopt, {}, {}};
    }
    // Resolves a day either side of the start and wants an exact match on the start as it is now,
    // so a moved occurrence is found under its new time. A miss is recorded without ending the
    // test, because a fatal gtest failure cannot be used in a function that returns a value; the
    // caller goes on with a default occurrence.
    ResolvedOccurrence occurrenceAt(const ScheduleDraft& d, const QString& session, const QDateTime& start) const {
        for (const ResolvedOccurrence& r : d.resolve(DateRange{start.addDays(-1), start.addDays(1)})) {
            if (r.occurrence.sessionID == session && r.occurrence.scheduledStart == start)
                return r;
        }
        ADD_FAILURE() << "no occurrence of " << session.toStdString();
        return {};
    }
    // Covers both days, from midnight of the first to 23:59 of the last. The starts keep the order
    // in which resolve() yields them, and callers compare them as ordered lists.
    QList<QDateTime> startsOf(const ScheduleDraft& d, const QString& session, int fromDay, int toDay) const {
        QList<QDateTime> starts;
        for (const ResolvedOccurrence& r : d.resolve(DateRange{at(fromDay, 0, 0), at(toDay, 23, 59)})) {
            if (r.occurrence.sessionID == session)
                starts << r.occurrence.scheduledStart;
        }
        return starts;
    }

    // Must stay above draft: members are initialised in declaration order, and draft is built from
    // this calendar.
    Calendar berlin = calendarIn("Europe/Berlin");
    ScheduleDraft draft{berlin};
};

TEST_F(SessionEditorModelTest, OpensAnOccurrenceWithItsSeriesAndANewSessionWithTwoBlocks) {
    SessionEditorModel series(draft, occurrenceAt(draft, "maths", at(10, 9, 0)), berlin);
    EXPECT_EQ(series.scope(), SessionEditorModel::Scope::thisOnly);
    // The value is a choice of repeat: 0 for a one-off, 1 for daily, 2 for weekly.
    EXPECT_EQ(series.repeats(), 2);
    EXPECT_EQ(series.weekdays(), QSet<Weekday>{Weekday::monday});
    EXPECT_EQ(series.from(), at(3, 0, 0));
    EXPECT_FALSE(series.hasUntil());
    EXPECT_EQ(series.weekdayName(), "Monday");
    EXPECT_EQ(series.deleteTitle(), "Delete this Monday");

    SessionEditorModel once(draft, occurrenceAt(draft, "once", at(11, 14, 0)), berlin);
    // A one-off has no series to be told apart from, so it opens with the wide scope and no
    // switch. Giving it a repeat makes the switch appear.
    EXPECT_EQ(once.scope(), SessionEditorModel::Scope::every);
    EXPECT_EQ(once.repeats(), 0);
    EXPECT_EQ(once.from(), at(11, 0, 0));
    EXPECT_FALSE(once.showsScopeSwitch());
    once.setRepeats(1);
    EXPECT_TRUE(once.showsScopeSwitch());

    SessionEditorModel fresh(draft, at(12, 19, 0), berlin);
    EXPECT_TRUE(fresh.isNew());
    EXPECT_TRUE(fresh.name().isEmpty());
    EXPECT_EQ(fresh.blocks().size(), 2);
    // The first default block has 25 minutes, as the minutes field test shows, which leaves 5 for
    // the second.
    EXPECT_EQ(fresh.totalMinutes(), 30);
    EXPECT_EQ(fresh.totalText(), "30 min · from blocks");
    EXPECT_EQ(fresh.weekdays(), QSet<Weekday>{Weekday::wednesday});
    EXPECT_EQ(fresh.from(), at(12, 0, 0));
    EXPECT_TRUE(fresh.sessionID().startsWith("session-"));
    // Eight characters for "session-" and eight that tell the sessions apart.
    EXPECT_EQ(fresh.sessionID().size(), 16);
}

TEST_F(SessionEditorModelTest, ANewSessionIdIsDrawnAgainWhileASessionOrTemplateHoldsIt) {
    // This id belongs to a template without a session, a state that removing a session leaves
    // behind. A new session stores its template under its own id, so taking this one would
    // overwrite "Left over".
    draft.templates.insert("session-0000000b", DraftTemplate{"session-0000000b", "Left over", {}});
    // The first is held by a session, the second by a template, the third is free. The list has
    // nothing left for a fourth draw, so the model must stop at the first free id.
    QStringList candidates{"maths", "session-0000000b", "session-0000000c"};
    SessionEditorModel fresh(draft, at(12, 19, 0), berlin, [&] { return candidates.takeFirst(); });
    EXPECT_EQ(fresh.sessionID(), "session-0000000c");

    const ScheduleDraft saved = fresh.save();
    EXPECT_EQ(saved.sessions.value("maths"), draft.sessions.value("maths"));
    EXPECT_EQ(saved.templates.value("session-0000000b").name, "Left over");
    EXPECT_EQ(saved.sessions.value("session-0000000c").templateID, "session-0000000c");
}

TEST_F(SessionEditorModelTest, RepeatsAndEndDateFillInWhatIsMissing) {
    SessionEditorModel fresh(draft, at(12, 19, 0), berlin);
    // A weekly rule without weekdays would have no day to fall on, so choosing weekly fills in the
    // start's day, here Wednesday. Weekdays that are already set stay, as Friday shows.
    fresh.setWeekdays({});
    fresh.setRepeats(2);
    EXPECT_EQ(fresh.weekdays(), QSet<Weekday>{Weekday::wednesday});
    fresh.setWeekdays({Weekday::friday});
    fresh.setRepeats(2);
    EXPECT_EQ(fresh.weekdays(), QSet<Weekday>{Weekday::friday});

    fresh.setHasUntil(true);
    // Without an active period the end defaults to 90 days after the first day: 12 March gives 10
    // June.
    EXPECT_EQ(fresh.until(), berlin.addDays(at(12, 0, 0), 90));
    // The stored date has to go first, so that switching the end on again fills in a fresh one,
    // now taken from the active period.
    fresh.clearUntil();
    fresh.setActivePeriodEnd(at(30, 18, 0));
    fresh.setHasUntil(true);
    EXPECT_EQ(fresh.until(), at(30, 18, 0));
    EXPECT_EQ(fresh.activePeriodNote(), "end of the active period");
    // Switching the end off keeps the date in the model but leaves it out of the rule.
    fresh.setHasUntil(false);
    EXPECT_EQ(fresh.until(), at(30, 18, 0));
    EXPECT_FALSE(fresh.editedRule()->end.has_value());
}

TEST_F(SessionEditorModelTest, FromKeepsToTheStartsDayUntilSetByHand) {
    // At 19:00 on Wednesday: starts Thursday 9:00, daily.
    SessionEditorModel fresh(draft, at(12, 19, 0), berlin);
    fresh.setStart(at(13, 9, 0));
    fresh.setRepeats(1);
    EXPECT_EQ(fresh.from(), at(13, 0, 0));
    EXPECT_EQ(fresh.editedRule()->start, at(13, 0, 0));
    // The range opens on the 12th to show that nothing falls on the day the editor was first
    // opened for.
    EXPECT_EQ(startsOf(fresh.save(), fresh.sessionID(), 12, 14),
              (QList<QDateTime>{at(13, 9, 0), at(14, 9, 0)}));

    // Set by hand, it stays where it was put.
    fresh.setFrom(at(15, 0, 0));
    fresh.setStart(at(14, 9, 0));
    EXPECT_EQ(fresh.from(), at(15, 0, 0));

    // A one-off follows too; a series keeps its first day.
    SessionEditorModel once(draft, occurrenceAt(draft, "once", at(11, 14, 0)), berlin);
    once.setStart(at(13, 14, 0));
    EXPECT_EQ(once.from(), at(13, 0, 0));
    // The series began on the 3rd, and moving the occurrence of the 10th must not cut off the
    // weeks before it.
    SessionEditorModel series(draft, occurrenceAt(draft, "maths", at(10, 9, 0)), berlin);
    series.setStart(at(11, 9, 0));
    EXPECT_EQ(series.from(), at(3, 0, 0));
}

TEST_F(SessionEditorModelTest, OneOccurrenceIsSavedAsAnOverrideThatKeepsEarlierChanges) {
    SessionEditorModel first(draft, occurrenceAt(draft, "maths", at(10, 9, 0)), berlin);
    first.setStart(at(10, 10, 0));
    first.setRepeats(1); // ignored for one occurrence
    const ScheduleDraft moved = first.save();
    // The key is built from the original 9:00 start, not from the new 10:00 one. Fields the user
    // left alone stay empty in the override, so they still come from the series.
    const DraftOverride change = moved.overrides.value(SessionOccurrence::id("maths", at(10, 9, 0)));
    EXPECT_EQ(change.newStart, at(10, 10, 0));
    EXPECT_FALSE(change.name.has_value());
    EXPECT_FALSE(change.blocks.has_value());
    EXPECT_EQ(moved.sessions.value("maths"), draft.sessions.value("maths"));

    // The occurrence is now found at 10:00, yet saving must write to the same 9:00 key and carry
    // over the earlier newStart. The name is stored trimmed.
    SessionEditorModel second(moved, occurrenceAt(moved, "maths", at(10, 10, 0)), berlin);
    second.setName("  Geometry ");
    const DraftOverride renamed =
        second.save().overrides.value(SessionOccurrence::id("maths", at(10, 9, 0)));
    EXPECT_EQ(renamed.newStart, at(10, 10, 0));
    EXPECT_EQ(renamed.name, "Geometry");
}

TEST_F(SessionEditorModelTest, SavedBlocksAreRenumberedAndHeldBetweenAMinuteAndADay) {
    SessionEditorModel fresh(draft, at(12, 19, 0), berlin);
    // A name of nothing but white space counts as missing, and saving puts the default name in its
    // place.
    fresh.setName(" \t ");
    const qint64 most = std::numeric_limits<qint64>::max();
    QList<SessionBlock> blocks{workBlock(-5), workBlock(most), workBlock(most)};
    fresh.setBlocks(blocks);
    // The sum uses the blocks as entered and stops at the largest qint64 instead of overflowing.
    // Had they been limited first, it would be 1 + 1440 + 1440 = 2881; the limits apply on saving.
    EXPECT_EQ(fresh.totalMinutes(), most);
    const DraftTemplate saved = fresh.save().templates.value(fresh.sessionID());
    EXPECT_EQ(saved.name, "Study session");
    ASSERT_EQ(saved.blocks.size(), 3);
    EXPECT_EQ(saved.blocks[0].minutes, 1);
    EXPECT_EQ(saved.blocks[1].minutes, 1'440);
    EXPECT_EQ(saved.blocks[2].minutes, 1'440);
    EXPECT_EQ(saved.blocks[2].index, 2);
}

TEST_F(SessionEditorModelTest, MovingASeriesByHalfAnHourReKeysItsOverrides) {
    draft.overrideOccurrence(occurrenceAt(draft, "maths", at(17, 9, 0)).occurrence, std::nullopt,
                             QStringLiteral("Exam prep"), std::nullopt);
    SessionEditorModel model(draft, occurrenceAt(draft, "maths", at(10, 9, 0)), berlin);
    model.setScope(SessionEditorModel::Scope::every);
    // The half hour is the difference from the opened occurrence and is applied to the series' own
    // start, so the 3rd at 9:00 becomes 9:30.
    model.setStart(at(10, 9, 30));
    const ScheduleDraft saved = model.save();

    EXPECT_EQ(saved.sessions.value("maths").start, at(3, 9, 30));
    EXPECT_EQ(saved.sessions.value("maths").rule->weekdays, QSet<Weekday>{Weekday::monday});
    // The 17th is the one occurrence with an override, so there is one move, from its 9:00 key to
    // its 9:30 key. Under the old key the override would match no occurrence and "Exam prep" would
    // be lost.
    ASSERT_EQ(saved.pendingMoves.size(), 1);
    ASSERT_EQ(model.movedIDs().size(), 1);
    EXPECT_EQ(model.movedIDs()[0].newKey, SessionOccurrence::id("maths", at(17, 9, 30)));
    EXPECT_EQ(occurrenceAt(saved, "maths", at(17, 9, 30)).name, "Exam prep");
}

// The series' weekday follows its start when the user left the weekdays
// alone, so a skipped occurrence stays skipped and every re-keyed override
// names an occurrence the new rule has.
TEST_F(SessionEditorModelTest, MovingAWeeklySeriesToAnotherDayTurnsItsUntouchedWeekdays) {
    draft.removeOccurrence(occurrenceAt(draft, "maths", at(17, 9, 0)).occurrence);
    SessionEditorModel model(draft, occurrenceAt(draft, "maths", at(10, 9, 0)), berlin);
    model.setScope(SessionEditorModel::Scope::every);
    // From the 10th to the 11th is one day, so Monday turns to Tuesday and the skip on the 17th
    // moves to the 18th.
    model.setStart(at(11, 9, 0));
    const ScheduleDraft saved = model.save();

    EXPECT_EQ(saved.sessions.value("maths").rule->weekdays, QSet<Weekday>{Weekday::tuesday});
    EXPECT_EQ(startsOf(saved, "maths", 10, 31),
              (QList<QDateTime>{at(11, 9, 0), at(25, 9, 0)})); // the 18th stays skipped
    ASSERT_EQ(model.movedIDs().size(), 1);
    EXPECT_EQ(model.movedIDs()[0].newKey, SessionOccurrence::id("maths", at(18, 9, 0)));

    // Weekdays the user chose are kept as chosen.
    SessionEditorModel chosen(draft, occurrenceAt(draft, "maths", at(10, 9, 0)), berlin);
    chosen.setScope(SessionEditorModel::Scope::every);
    chosen.setStart(at(11, 9, 0));
    chosen.setWeekdays({Weekday::thursday});
    EXPECT_EQ(chosen.save().sessions.value("maths").rule->weekdays, QSet<Weekday>{Weekday::thursday});
}

TEST_F(SessionEditorModelTest, DeletingTakesTheOccurrenceOrTheSessionAndNewEditorsChangeNothing) {
    SessionEditorModel one(draft, occurrenceAt(draft, "maths", at(10, 9, 0)), berlin);
    // Removing one occurrence marks its override as deleted and leaves the session in place.
    const ScheduleDraft withoutOne = one.remove();
    EXPECT_TRUE(withoutOne.overrides.value(SessionOccurrence::id("maths", at(10, 9, 0))).deleted);
    EXPECT_TRUE(withoutOne.sessions.contains("maths"));

    // The same model can be used again, since remove() returned a draft of its own and "maths" is
    // still there to delete. The template outlives the session.
    one.setScope(SessionEditorModel::Scope::every);
    const ScheduleDraft withoutSeries = one.remove();
    EXPECT_FALSE(withoutSeries.sessions.contains("maths"));
    EXPECT_TRUE(withoutSeries.templates.contains("maths"));

    SessionEditorModel fresh(draft, at(12, 19, 0), berlin);
    EXPECT_EQ(fresh.remove(), draft);
}

TEST_F(SessionEditorModelTest, TheWindowTextNamesTheNextSessionOrSaysTheWindowStaysOpen) {
    ScheduleDraft alone = draft;
    alone.removeSession("maths");
    SessionEditorModel once(alone, occurrenceAt(alone, "once", at(11, 14, 0)), berlin);
    EXPECT_EQ(once.windowText(), "No later session: the window stays open until you start it. "
                                 "Expiry counts 60 min against History.");

    // A 45-minute Monday before a noon session that day.
    draft.addSession("lunch", "Lunch talk", at(10, 12, 0), std::nullopt, {workBlock(30)});
    SessionEditorModel series(draft, occurrenceAt(draft, "maths", at(10, 9, 0)), berlin);
    series.setStart(at(10, 9, 0));
    // The blocks add up to 60 minutes, and noon less 60 minutes gives 11:00. Physics is named once
    // although two blocks have it, and Biology comes first although its block is second.
    series.setBlocks({workBlock(30, "Physics"), workBlock(20, "Biology"), workBlock(10, "Physics")});
    EXPECT_EQ(series.windowText(), "Must start by Mon 11:00 AM, because Lunch talk begins at noon. "
                                   "Expiry counts 60 min against Biology and Physics.");
    series.setScope(SessionEditorModel::Scope::every);
    EXPECT_TRUE(series.windowText().startsWith("Must start by Mon 11:00 AM each week, because"));

    // A next session that begins before this one would end leaves the
    // five minutes every window has, never a time before the start.
    draft.addSession("early", "Early talk", at(10, 9, 30), std::nullopt, {workBlock(30)});
    // The 45 minutes of work before 9:30 would put the latest start at 8:45, ahead of the 9:00
    // start, so the limit becomes 9:00 plus five minutes.
    SessionEditorModel squeezed(draft, occurrenceAt(draft, "maths", at(10, 9, 0)), berlin);
    EXPECT_TRUE(squeezed.windowText().startsWith("Must start by Mon 9:05 AM, because Early talk begins at 9:30 AM."));
}

TEST_F(SessionEditorModelTest, TheMinutesFieldKeepsDigitsAndHoldsThemToADay) {
    struct Case {
        const char* typed;
        qint64 stored;
    };
    // Digits are kept and joined, so "1h30" is 130, not 90, and "-3" loses its sign. Text without
    // a digit, such as "½", leaves the default 25. A number too long for qint64 still ends at
    // 1440.
    const Case cases[] = {{"45 min", 45}, {"1h30", 130}, {"", 25},    {"0", 0},
                          {"007", 7},     {"1441", 1'440}, {"99999999999999999999", 1'440},
                          {"½", 25},      {"-3", 3}};
    for (const Case& c : cases) {
        // A new model for each case, so that 25 is the value in place before the text is applied.
        SessionEditorModel fresh(draft, at(12, 19, 0), berlin);
        fresh.setBlockMinutesText(0, QString::fromUtf8(c.typed));
        EXPECT_EQ(fresh.blocks()[0].minutes, c.stored) << c.typed;
    }
}

TEST_F(SessionEditorModelTest, BlocksAreAddedEditedAndSummarised) {
    // Declared before the model, which is handed a pointer to it, so it is destroyed after the
    // model.
    FakeApplicationCatalogue apps;
    apps.installed = {{"org.gnome.Calculator", "Calculator", {}}};
    SessionEditorModel fresh(draft, at(12, 19, 0), berlin);
    fresh.setApplications(&apps);
    fresh.addWorkBlock();
    EXPECT_EQ(fresh.editingBlock(), 2);
    EXPECT_EQ(fresh.blockRows()[2].toMap()["allowance"], "off computer");
    EXPECT_TRUE(fresh.addBlockSite(2, "HTTPS://Www.Wikipedia.org/wiki/X?a=1"));
    EXPECT_TRUE(fresh.addBlockSite(2, "wikipedia.org"));
    EXPECT_FALSE(fresh.addBlockSite(2, "localhost"));
    fresh.addBlockSite(2, "user@docs.python.org:8080/3/");
    fresh.addBlockApp(2, "org.gnome.Calculator");
    fresh.addBlockApp(2, "org.gnome.Calculator");
    EXPECT_EQ(fresh.blocks()[2].allowedSites, (QList<QString>{"wikipedia.org", "docs.python.org"}));
    EXPECT_EQ(fresh.blockRows()[2].toMap()["allowance"], "wikipedia.org, docs.python.org · Calculator");
    fresh.removeBlockSite(2, "wikipedia.org");
    EXPECT_EQ(fresh.blocks()[2].allowedSites, QList<QString>{"docs.python.org"});

    // Adding a rest block closes the work block that was open for editing.
    fresh.addRestBlock();
    EXPECT_FALSE(fresh.editingBlock().has_value());
    EXPECT_EQ(fresh.blockRows()[3].toMap()["allowance"], "");
    // The row is toggled and then removed. An index kept in editingBlock() would now point at the
    // block that slid into its place.
    fresh.toggleBlock(1);
    fresh.removeBlock(1);
    EXPECT_EQ(fresh.blocks().size(), 3);
    EXPECT_FALSE(fresh.editingBlock().has_value());
    fresh.removeBlock(7); // outside the list: nothing
    EXPECT_EQ(fresh.blocks().size(), 3);
}

TEST_F(SessionEditorModelTest, ADragMovesTheBlockRowByRowAndLeavesNothingBehindWhereverItEnds) {
    SessionEditorModel fresh(draft, at(12, 19, 0), berlin);
    fresh.setBlocks({workBlock(10, "A"), workBlock(20, "B"), workBlock(30, "C")});
    const auto order = [&] {
        QString text;
        for (const SessionBlock& block : fresh.blocks())
            text += block.activity;
        return text;
    };
    fresh.beginDrag(0);
    fresh.dragEnter(0);
    EXPECT_EQ(order(), "ABC");
    // The block moves as soon as a row is entered: ABC becomes BAC, then BCA. The dragged index
    // has to follow A, or the second step would move the wrong block.
    fresh.dragEnter(1);
    fresh.dragEnter(2);
    fresh.dropOnRow();
    EXPECT_EQ(order(), "BCA");
    EXPECT_FALSE(fresh.dragging().has_value());

    // Released outside every row: the drag is over all the same.
    fresh.beginDrag(0);
    fresh.dragEnter(1);
    // Ending the drag keeps the moves already made, so BCA with its first block moved down one
    // stays CBA.
    fresh.endDrag();
    EXPECT_FALSE(fresh.dragging().has_value());
    EXPECT_EQ(order(), "CBA");
    fresh.dragEnter(2); // a later pass over a row moves nothing
    EXPECT_EQ(order(), "CBA");
}

TEST_F(SessionEditorModelTest, SabbathWarningNeedsASundayThatTheEditReaches) {
    SessionEditorModel series(draft, occurrenceAt(draft, "maths", at(10, 9, 0)), berlin);
    series.setSabbathMode(true);
    // A daily rule includes Sundays, so landsOnSunday() is true even in the narrow scope. The
    // warning also needs Sabbath mode and a scope that reaches the series.
    series.setRepeats(1);
    EXPECT_TRUE(series.landsOnSunday());
    EXPECT_FALSE(series.showsSundayWarning()); // one Monday edited alone
    series.setScope(SessionEditorModel::Scope::every);
    EXPECT_TRUE(series.showsSundayWarning());
    series.setSabbathMode(false);
    EXPECT_FALSE(series.showsSundayWarning());
}

} // namespace
