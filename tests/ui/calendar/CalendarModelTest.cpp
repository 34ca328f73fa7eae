/*
 * Drives CalendarModel against a real store and a clock the tests can move, with no QML involved.
 * Sessions are saved straight to the context, past the model, so the model shows them once
 * appear() or reload() has run. The tests then read the title, the banner and the two grids back
 * as variant maps. An edit goes from openNewSession() or openOccurrence() through editor() to
 * saveEditor(), which stores it or, when it overlaps something, hands it to resolver(). Column 0
 * of the week is Monday, and an hour is 44 points high.
 */
#include "ui/calendar/CalendarModel.h"

#include "db/ModelContext.h"
#include "db/StoreError.h"
#include "model/ScheduledSession.h"
#include "schedule/ScheduleStore.h"
#include "schedule/ScheduleTestSupport.h"
#include "services/ServicesFixture.h"
#include "session/SessionEngine.h"
#include "ui/calendar/SessionEditorModel.h"

#include <QSignalSpy>

#include <functional>

#include <gtest/gtest.h>

namespace {

// The calendar over a real store, on Monday 10 March 2025, 9:00 in Berlin.
class CalendarModelTest : public ::testing::Test {
protected:
    QDateTime at(int month, int day, int hour, int minute) const {
        return wallAt(fixture.calendar, 2025, month, day, hour, minute);
    }
    // Loads the whole schedule, adds one session and saves it again, so calls build on one
    // another. The id doubles as the title, which is why the tests can look for "essay" or "s0" in
    // a block. The model is not told.
    void store(const QString& id, const QDateTime& start, qint64 minutes,
               std::optional<RecurrenceRule> rule = std::nullopt) {
        ScheduleDraft draft = ScheduleStore::load(context(), fixture.calendar);
        draft.addSession(id, id, start, rule, {workBlock(minutes)});
        ScheduleStore::save(draft, context());
    }
    ModelContext& context() { return fixture.services->context(); }
    qsizetype storedSessions() { return context().fetch<ScheduledSession>().size(); }

    // Declared before the model, which is built from its services: members are made in this order
    // and destroyed in reverse, so the services outlive the model.
    ServicesFixture fixture;
    CalendarModel calendar{*fixture.services};
};

TEST_F(CalendarModelTest, AnEmptyScheduleShowsTheCurrentWeekWithoutABanner) {
    calendar.appear();
    EXPECT_EQ(calendar.title(), "Mar 10 to Mar 16");
    EXPECT_EQ(calendar.conflictText(), "");
    const QVariantList columns = calendar.weekColumns();
    // 10 March is itself a Monday, so today falls in the first column and the week runs to Sunday
    // the 16th.
    ASSERT_EQ(columns.size(), 7);
    EXPECT_EQ(columns[0].toMap()["label"], "Mon 10");
    EXPECT_TRUE(columns[0].toMap()["isToday"].toBool());
    EXPECT_TRUE(columns[0].toMap()["blocks"].toList().isEmpty());
}

TEST_F(CalendarModelTest, TheBannerCountsOverlapsOfTheWholeWindowButNotTouchingSessions) {
    // a ends at 10:00, the minute b starts. A session's end is not part of it, so the pair is no
    // conflict.
    store("a", at(3, 11, 9, 0), 60);
    store("b", at(3, 11, 10, 0), 30); // starts as a ends
    calendar.appear();
    EXPECT_EQ(calendar.conflictText(), "");

    store("c", at(6, 20, 9, 0), 60); // months ahead
    store("d", at(6, 20, 9, 30), 60);
    calendar.reload();
    EXPECT_EQ(calendar.conflictText(), "1 conflict in the schedule · ");
    // 9:45 to 9:55 lies inside both c (9:00 to 10:00) and d (9:30 to 10:30). Conflicts are counted
    // by pairs, so one more session takes the count from 1 to 3: c-d, c-e and d-e.
    store("e", at(6, 20, 9, 45), 10);
    calendar.reload();
    EXPECT_EQ(calendar.conflictText(), "3 conflicts in the schedule · ");
}

TEST_F(CalendarModelTest, TheBannerCountsEveryPairTheDraftFindsInABusySchedule) {
    // Series that overlap one another on some days, one-offs over them, and
    // sessions that only touch.
    for (int i = 0; i < 12; ++i) {
        // The remainders spread the starts over seven days, five hours and three minute marks. For
        // i = 5 this is 15 March at 8:40, for 45 minutes.
        const QDateTime start = at(3, 10 + i % 7, 8 + i % 5, (i * 20) % 60);
        store(QStringLiteral("series-%1").arg(i), start, 30 + 15 * (i % 4),
              RecurrenceRule{RecurrenceFrequency::weekly, {Weekday(1 + i % 7), Weekday(1 + (i + 2) % 7)}, start,
                             std::nullopt});
        store(QStringLiteral("once-%1").arg(i), at(4, 1 + i, 8 + i % 5, 0), 60);
    }
    // The expected number comes from the draft's own pair search, over the window that starts from
    // the same clock the model reads. With another now the two counts could differ.
    const ScheduleDraft draft = ScheduleStore::load(context(), fixture.calendar);
    const qsizetype pairs = draft.collisions(draft.window(fixture.platform.clock.now())).size();
    // Guards the comparison below: with few or no pairs, a wrong way of counting could still agree
    // by chance.
    ASSERT_GT(pairs, 100);
    calendar.appear();
    EXPECT_EQ(calendar.storedCollisions(), pairs);
}

TEST_F(CalendarModelTest, NavigatesByWeekAndMonthAndTakesTheAnchorOnce) {
    // 31 January is a Friday, so its week runs from Monday the 27th to 2 February. The day also
    // makes the month step below hit a shorter month.
    fixture.services->setCalendarAnchor(at(1, 31, 12, 0));
    fixture.services->setLastMessage(QStringLiteral("Schedule: 2 sessions added, 0 updated."));
    // Month mode is set first to show that taking an anchor switches back to the week.
    calendar.setMode(1);
    calendar.appear();
    EXPECT_EQ(calendar.mode(), 0);
    EXPECT_EQ(calendar.title(), "Jan 27 to Feb 2");
    EXPECT_EQ(calendar.message(), "Schedule: 2 sessions added, 0 updated.");
    // Both values are cleared from the services once taken. Otherwise the next appear() would jump
    // back to January and show the old message again.
    EXPECT_FALSE(fixture.services->calendarAnchor().has_value());
    EXPECT_FALSE(fixture.services->lastMessage().has_value());

    calendar.setMode(1);
    calendar.step(1);
    EXPECT_EQ(calendar.title(), "February 2025"); // 31 January + 1 month is 28 February
    calendar.showDay(0);                          // the Monday before 1 February
    EXPECT_EQ(calendar.mode(), 0);
    EXPECT_EQ(calendar.title(), "Jan 27 to Feb 2");
    calendar.setMode(1);
    // Going to today moves the date and leaves the mode alone, so the month's title is expected
    // here.
    calendar.today();
    EXPECT_EQ(calendar.title(), "March 2025");

    // Without an anchor, appear() keeps the mode the user was in.
    calendar.appear(); // nothing left to take
    EXPECT_EQ(calendar.mode(), 1);
}

TEST_F(CalendarModelTest, MonthCellsShowThreeSessionsTwoRemindersAndTheRest) {
    for (int i = 0; i < 5; ++i)
        store(QStringLiteral("s%1").arg(i), at(3, 12, 8 + i, 0), 30);
    calendar.setMode(1);
    calendar.appear();
    const QVariantList cells = calendar.monthCells();
    // Six full weeks, starting on the Monday on or before the 1st.
    ASSERT_EQ(cells.size(), 42);
    const QVariantMap wednesday = cells[16].toMap(); // Feb 24 + 16 days
    EXPECT_EQ(wednesday["day"], 12);
    EXPECT_EQ(wednesday["chips"].toList().size(), 3);
    EXPECT_EQ(wednesday["chips"].toList()[0].toMap()["text"], "8:00 AM s0");
    // Five sessions less the three chips shown. The count covers what the cell leaves out, not the
    // day's total.
    EXPECT_EQ(wednesday["beyond"], 2);
    // Cell 0 is 24 February, shown to fill the first week of March's grid.
    EXPECT_FALSE(cells[0].toMap()["inMonth"].toBool());
}

TEST_F(CalendarModelTest, TheGridsAreBuiltOncePerChangeOfWhatTheyShow) {
    store("tuesdays", at(3, 11, 18, 0), 45,
          RecurrenceRule{RecurrenceFrequency::weekly, {Weekday::tuesday}, at(3, 11, 18, 0), std::nullopt});
    calendar.appear();
    const auto tuesdayBlocks = [&] { return calendar.weekColumns()[1].toMap()["blocks"].toList().size(); };
    // Reads a grid 50 times and returns how far the build counter moved. 1 means the first read
    // built it and the other 49 were served from the kept copy; 0 means it was already up to date.
    const auto builtWhileRead = [&](const std::function<void()>& read) {
        const int before = calendar.gridBuilds();
        for (int i = 0; i < 50; ++i)
            read();
        return calendar.gridBuilds() - before;
    };
    EXPECT_EQ(builtWhileRead([&] { calendar.weekColumns(); }), 1);
    EXPECT_EQ(builtWhileRead([&] { calendar.monthCells(); }), 1);
    // The grids are kept side by side: reading one in turn with the other throws neither away.
    EXPECT_EQ(builtWhileRead([&] { calendar.weekColumns(); calendar.monthCells(); }), 0);

    // A step of one week makes the week grid stale. 17 March is in the same month, so the month
    // grid stays valid, as the read of monthCells() below shows.
    calendar.step(1);
    EXPECT_EQ(builtWhileRead([&] { calendar.weekColumns(); }), 1);
    EXPECT_EQ(calendar.weekColumns()[1].toMap()["label"], "Tue 18");
    EXPECT_EQ(builtWhileRead([&] { calendar.monthCells(); }), 0); // still March
    calendar.today();
    EXPECT_EQ(builtWhileRead([&] { calendar.weekColumns(); }), 1);
    EXPECT_EQ(calendar.weekColumns()[1].toMap()["label"], "Tue 11");
    calendar.setMode(1);
    // From 10 March one month on is April. The 1st is a Tuesday, so the grid opens on the Monday
    // before it.
    calendar.step(1);
    EXPECT_EQ(builtWhileRead([&] { calendar.monthCells(); }), 1);
    EXPECT_EQ(calendar.monthCells()[0].toMap()["day"], 31); // March 31 opens April's grid
    calendar.setMode(0);
    // Back to the week of 10 March, where the midnight check below needs today in column 0.
    calendar.today();

    // A load builds both again, even when nothing changed in the store.
    calendar.reload();
    EXPECT_EQ(builtWhileRead([&] { calendar.weekColumns(); calendar.monthCells(); }), 2);
    EXPECT_EQ(tuesdayBlocks(), 1);

    // The clock's day: the views are told at midnight, and today moves.
    QSignalSpy view(&calendar, &CalendarModel::viewChanged);
    // This read also leaves a built week grid behind, so the single build after midnight is due to
    // the change of day.
    EXPECT_TRUE(calendar.weekColumns()[0].toMap()["isToday"].toBool());
    fixture.platform.clock.advanceTo(at(3, 10, 23, 59));
    EXPECT_EQ(view.count(), 0);
    // One signal for the new day. The shown week stays 10 to 16 March, and the today mark moves
    // from column 0 to column 1.
    fixture.platform.clock.advanceTo(at(3, 11, 0, 0));
    EXPECT_EQ(view.count(), 1);
    EXPECT_EQ(builtWhileRead([&] { calendar.weekColumns(); }), 1);
    EXPECT_FALSE(calendar.weekColumns()[0].toMap()["isToday"].toBool());
    EXPECT_TRUE(calendar.weekColumns()[1].toMap()["isToday"].toBool());

    // A fixed now is a change of today too.
    calendar.setPinnedNow(at(3, 14, 12, 0));
    // 14 March is the Friday, column 4, although the clock still stands on the 11th.
    EXPECT_TRUE(calendar.weekColumns()[4].toMap()["isToday"].toBool());
}

TEST_F(CalendarModelTest, BlocksStackInTheirListOrderEvenWhenTheyStartTogether) {
    // Stored out of time order on purpose: c is saved last but starts first, so it has to come
    // first in the list.
    store("a", at(3, 12, 10, 0), 60);
    store("b", at(3, 12, 10, 0), 30);
    store("c", at(3, 12, 9, 0), 120);
    calendar.appear();
    const QVariantList blocks = calendar.weekColumns()[2].toMap()["blocks"].toList();
    ASSERT_EQ(blocks.size(), 3);
    // c, then a and b at 10:00: each above the one before, c by its own top.
    EXPECT_DOUBLE_EQ(blocks[0].toMap()["stack"].toDouble(), 9 * 44);
    EXPECT_DOUBLE_EQ(blocks[1].toMap()["stack"].toDouble(), 10 * 44);
    // b starts with a, so its top alone would tie. A fraction of a point lifts it above a, and the
    // upper bound below keeps that lift under one point.
    EXPECT_GT(blocks[2].toMap()["stack"].toDouble(), blocks[1].toMap()["stack"].toDouble());
    EXPECT_LT(blocks[2].toMap()["stack"].toDouble(), 10 * 44 + 1);
}

TEST_F(CalendarModelTest, AStoreChangeReachesTheGridWhenThePageLoads) {
    calendar.appear();
    // Asks the model again on every call. A list kept from an earlier call would be a copy and
    // would not show a later change.
    const auto wednesday = [&] { return calendar.weekColumns()[2].toMap()["blocks"].toList(); };
    EXPECT_TRUE(wednesday().isEmpty());
    calendar.setMode(1);
    // Both grids are read while empty, so each has a kept copy that the later load must replace.
    EXPECT_TRUE(calendar.monthCells()[16].toMap()["chips"].toList().isEmpty());
    calendar.setMode(0);

    // Another screen writes the schedule; the page takes it when it comes on again.
    store("essay", at(3, 12, 16, 30), 60);
    calendar.appear();
    ASSERT_EQ(wednesday().size(), 1);
    EXPECT_EQ(wednesday()[0].toMap()["title"], "essay");
    calendar.setMode(1);
    EXPECT_EQ(calendar.monthCells()[16].toMap()["chips"].toList().size(), 1);

    // An edit saved from the page reaches both grids, and its block opens.
    calendar.setMode(0);
    // The key comes from the block just read and names one occurrence, which openOccurrence()
    // looks up to fill the editor.
    calendar.openOccurrence(wednesday()[0].toMap()["key"].toString());
    ASSERT_NE(calendar.editor(), nullptr);
    calendar.editor()->setName(QStringLiteral("Long essay"));
    calendar.saveEditor();
    // No appear() or reload() in between: a successful save refreshes the grids by itself.
    EXPECT_EQ(wednesday()[0].toMap()["title"], "Long essay");
    calendar.setMode(1);
    EXPECT_EQ(calendar.monthCells()[16].toMap()["chips"].toList()[0].toMap()["text"], "4:30 PM Long essay");
    // The chip's key in the month opens the same edited session as the block's key in the week.
    calendar.openOccurrence(calendar.monthCells()[16].toMap()["chips"].toList()[0].toMap()["key"].toString());
    ASSERT_NE(calendar.editor(), nullptr);
    EXPECT_EQ(calendar.editor()->name(), "Long essay");
}

TEST_F(CalendarModelTest, ANewSessionSavedFromTheEditorReachesTheStoreAndTheEngine) {
    calendar.appear();
    calendar.openNewSession();
    SessionEditorModel* editor = calendar.editor();
    ASSERT_NE(editor, nullptr);
    // With no time given, a new session is put at 19:00 on the current day.
    EXPECT_EQ(editor->start(), at(3, 10, 19, 0));
    // Closing drops the draft. The single stored session counted further down is the one from the
    // second editor.
    calendar.closeModal();
    EXPECT_EQ(calendar.editor(), nullptr);

    // The arguments are the column and the height within it: 470 points / 44 is 10.68, and the
    // start is cut down to the full hour, 10:00.
    calendar.openNewSessionAt(0, 10 * 44 + 30); // Monday, the 10 o'clock row
    editor = calendar.editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->start(), at(3, 10, 10, 0));
    editor->setName(QStringLiteral("Chemistry"));
    calendar.saveEditor();

    EXPECT_EQ(calendar.editor(), nullptr);
    EXPECT_EQ(storedSessions(), 1);
    EXPECT_FALSE(calendar.message().has_value());
    const QVariantList blocks = calendar.weekColumns()[0].toMap()["blocks"].toList();
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_EQ(blocks[0].toMap()["title"], "Chemistry");
    // The clock is at 9:00 and the session starts at 10:00, so the engine has something to come if
    // the save reached it.
    EXPECT_TRUE(fixture.services->sessions().hasNext());
}

TEST_F(CalendarModelTest, AFailedSaveShowsItsErrorAndLeavesNothingPending) {
    store("a", at(3, 11, 9, 0), 60);
    calendar.appear();
    calendar.openNewSession();
    // Set up after store(), which saves as well and would use up the failure. It holds for one
    // save.
    context().failNextSave(StoreError::store(StoreError::injectedFailure, QStringLiteral("disk full")));
    calendar.saveEditor();

    EXPECT_EQ(storedSessions(), 1);
    ASSERT_TRUE(calendar.message().has_value());
    EXPECT_TRUE(calendar.message()->contains("disk full"));
    // The session that could not be written must leave the context too, or the next save of
    // anything would store it along.
    EXPECT_FALSE(context().hasChanges());
    // The next save goes through and clears the message.
    calendar.openNewSession();
    calendar.saveEditor();
    EXPECT_EQ(storedSessions(), 2);
    EXPECT_FALSE(calendar.message().has_value());
}

TEST_F(CalendarModelTest, AnEditThatOverlapsGoesThroughTheResolverBeforeAnythingIsSaved) {
    store("a", at(3, 11, 9, 0), 60);
    calendar.appear();
    calendar.openNewSession(at(3, 11, 9, 30));
    // The id is read before saving, because the editor is gone once the resolver takes over.
    const QString edited = calendar.editor()->sessionID();
    calendar.saveEditor();
    ASSERT_NE(calendar.resolver(), nullptr);
    EXPECT_EQ(calendar.editor(), nullptr);
    // The edited session is marked as the incoming one, so the resolver can tell it from what was
    // stored before.
    EXPECT_EQ(calendar.resolver()->importedIDs(), QSet<QString>{edited});
    EXPECT_EQ(storedSessions(), 1);
    // Cancelling drops the edit as well as the resolver: a stays as the one stored session.
    calendar.resolver()->cancel();
    EXPECT_EQ(calendar.resolver(), nullptr);
    EXPECT_EQ(storedSessions(), 1);

    calendar.openNewSession(at(3, 11, 9, 30));
    const QString second = calendar.editor()->sessionID();
    calendar.saveEditor();
    ResolverModel* resolver = calendar.resolver();
    ASSERT_NE(resolver, nullptr);
    ASSERT_EQ(resolver->conflicts().size(), 1);
    resolver->remove(resolver->conflicts().front().first); // the stored one-off goes
    // Removal and new session are written together here. Until then the store still holds a alone.
    resolver->commit();
    EXPECT_EQ(calendar.resolver(), nullptr);
    const QList<ScheduledSession*> stored = context().fetch<ScheduledSession>();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.front()->id(), second);
    EXPECT_EQ(calendar.conflictText(), "");
}

TEST_F(CalendarModelTest, TheBannerOpensTheResolverOnTheStoredSchedule) {
    store("a", at(3, 11, 9, 0), 60);
    store("b", at(3, 11, 9, 30), 60);
    calendar.appear();
    calendar.openResolver();
    ASSERT_NE(calendar.resolver(), nullptr);
    // Nothing is incoming when the banner opens the resolver: both sides of the conflict are
    // already stored.
    EXPECT_TRUE(calendar.resolver()->importedIDs().isEmpty());
    EXPECT_EQ(calendar.resolver()->conflicts().size(), 1);
    calendar.closeModal();
    EXPECT_EQ(calendar.resolver(), nullptr);
}

TEST_F(CalendarModelTest, AnUnreadableScheduleTurnsEditingOff) {
    store("a", at(3, 11, 9, 0), 60);
    // Must follow store(), which loads the schedule first and would run into the failure itself.
    context().failNextFetch(StoreError::store(StoreError::injectedFailure, QStringLiteral("unreadable")));
    calendar.appear();
    EXPECT_TRUE(calendar.loadErrorText().startsWith("The schedule could not be read: "));
    EXPECT_TRUE(calendar.loadErrorText().endsWith(". Editing is off until it can."));
    calendar.openNewSession();
    // With no schedule read, an editor would work on an empty one, and saving that could overwrite
    // what is stored.
    EXPECT_EQ(calendar.editor(), nullptr);
    calendar.importSchedule();
    EXPECT_FALSE(fixture.services->pendingImport().has_value());
}

TEST_F(CalendarModelTest, AFixedNowSetsTheWeekTheNewSessionAndTheConflictWindow) {
    // Two overlapping sessions nine days before the clock's now, outside the window in which
    // conflicts are counted.
    store("a", at(3, 1, 9, 0), 60); // more than a day before the clock's now
    store("b", at(3, 1, 9, 30), 60);
    calendar.appear();
    EXPECT_EQ(calendar.conflictText(), "");
    // Pinning now moves the window back to before 1 March. Banner and title follow at once, with
    // no reload().
    calendar.setPinnedNow(at(2, 28, 15, 0));
    EXPECT_EQ(calendar.conflictText(), "1 conflict in the schedule · ");
    EXPECT_EQ(calendar.title(), "Feb 24 to Mar 2");
    calendar.openNewSession();
    ASSERT_NE(calendar.editor(), nullptr);
    // The default hour of 19:00 is kept, on the pinned day instead of the clock's.
    EXPECT_EQ(calendar.editor()->start(), at(2, 28, 19, 0));
}

TEST_F(CalendarModelTest, TheEditorSceneOpensOnAFridayOfASeriesWithoutStoringAModal) {
    const auto weekly = [&](Weekday day) {
        return RecurrenceRule{RecurrenceFrequency::weekly, {day}, at(3, 10, 0, 0), std::nullopt};
    };
    // A one-off on the Friday, there to show that the scene looks for a series and not just for
    // the day.
    store("friday-once", at(3, 14, 7, 0), 30);
    store("tuesdays", at(3, 11, 18, 0), 45, weekly(Weekday::tuesday));
    store("once", at(3, 11, 8, 0), 30);
    calendar.appear();
    calendar.setScene(QStringLiteral("editor"));
    // No series on a Friday this week: the week's first occurrence.
    ASSERT_NE(calendar.shownEditor(), nullptr);
    // Tuesday 8:00 comes before Tuesday 18:00 and Friday 7:00, whatever the order in which they
    // were stored.
    EXPECT_EQ(calendar.shownEditor()->sessionID(), "once");

    store("fridays", at(3, 14, 12, 0), 45, weekly(Weekday::friday));
    calendar.reload();
    ASSERT_NE(calendar.shownEditor(), nullptr);
    // The scene's editor is reached through shownEditor() alone. editor() stays null, as no modal
    // was opened.
    EXPECT_EQ(calendar.editor(), nullptr);
    EXPECT_EQ(calendar.shownEditor()->start(), at(3, 14, 12, 0));
    EXPECT_EQ(calendar.shownEditor()->scope(), SessionEditorModel::Scope::thisOnly);
    calendar.saveEditor(); // a picture saves nothing
    EXPECT_EQ(storedSessions(), 4);

    // The week of 3 to 9 March. The series begin on the 11th and 14th, so there is no occurrence
    // to open.
    calendar.step(-1); // a week before any of them: no modal
    EXPECT_EQ(calendar.shownEditor(), nullptr);
    // An open modal comes before the scene's.
    calendar.openNewSession();
    EXPECT_NE(calendar.editor(), nullptr);
    EXPECT_EQ(calendar.shownEditor(), calendar.editor());
}

TEST_F(CalendarModelTest, TheResolverSceneMarksSessionsFromAnImport) {
    store("mine", at(3, 11, 9, 0), 60);
    store("import-1", at(3, 11, 9, 30), 60);
    calendar.appear();
    calendar.setScene(QStringLiteral("resolver"));
    // The resolver is built from the stored overlap, 9:30 to 10:00, and shown without
    // openResolver() being called.
    ASSERT_NE(calendar.shownResolver(), nullptr);
    EXPECT_EQ(calendar.resolver(), nullptr);
    EXPECT_TRUE(calendar.shownResolver()->isImport());
    EXPECT_EQ(calendar.shownResolver()->importedIDs(), QSet<QString>{"import-1"});
    // Another scene name takes the picture's resolver away again.
    calendar.setScene(QStringLiteral("month"));
    EXPECT_EQ(calendar.shownResolver(), nullptr);
}

} // namespace
