/*
 * Takes an imported schedule from its text to the calendar and checks what is stored on the way.
 * The text goes through the loop's check; checkPassed() then leads to step 2, the resolver, if a
 * session overlaps another, or straight to step 3, the review. Until addToCalendar() the changes
 * live in the model's pending draft, so the tests compare that draft with what ScheduleStore
 * loads. Messages, errors, the waiting import and the requested section are shared through the
 * services, where the tests read them.
 */
#include "services/ServicesFixture.h"

#include "db/ModelContext.h"
#include "db/StoreError.h"
#include "model/AppSettings.h"
#include "schedule/ScheduleStore.h"
#include "schedule/ScheduleTestSupport.h"
#include "store/StoreContainer.h"
#include "ui/calendar/SessionEditorModel.h"
#include "ui/resolver/ResolverModel.h"
#include "ui/scheduleimport/ScheduleImportModel.h"

#include <gtest/gtest.h>

namespace {

// A schedule import over a real store, on Monday 10 March 2025 in Berlin.
class ScheduleImportModelTest : public ::testing::Test, protected ServicesFixture {
protected:
    ModelContext& context() { return services->context(); }
    // The offset comes from the calendar, so these instants can be compared with the file's
    // starts, written with +01:00, Berlin's offset on the days the files use.
    QDateTime on(int day, int hour, int minute = 0) const {
        return calendar.instant(QDate(2025, 3, day), QTime(hour, minute));
    }
    // Stored one-off sessions of one 60-minute block each.
    void store(const QList<std::pair<QString, QDateTime>>& sessions) {
        // The draft starts from what is stored and is saved back whole, so new sessions join the
        // earlier ones.
        ScheduleDraft draft = ScheduleStore::load(context(), calendar);
        for (const auto& [id, start] : sessions)
            draft.addSession(id, QStringLiteral("Stored ") + id, start, std::nullopt,
                             {workBlock(60)});
        ScheduleStore::save(draft, context());
    }
    // A file with one template "t" (Reading 25, rest 5) and these sessions.
    static QString file(const QStringList& sessions) {
        // The blocks make 25 + 5 = 30 minutes, so an imported session is half as long as a stored
        // one. Overlaps in these tests follow from that: a start at 09:30 ends at 10:00.
        return QStringLiteral(R"({"version": 1, "templates": [{"id": "t", "name": "Study", "blocks": [
            {"label": "Reading", "activity": "History", "kind": "work", "minutes": 25},
            {"label": "Rest", "activity": "", "kind": "rest", "minutes": 5}]}],
            "sessions": [%1]})")
            .arg(sessions.join(QStringLiteral(",")));
    }
    static QString once(const char* id, const char* start) {
        return QStringLiteral(R"({"id": "%1", "templateId": "t", "scheduledStart": "%2"})")
            .arg(QLatin1String(id), QLatin1String(start));
    }
    // The text checked in the loop, then its pass handled as the page does.
    void pass(const QString& text) {
        // The order matters: the check works on the loaded text, and checkPassed() acts on its
        // result. A failed ASSERT leaves this helper but not the test that called it, which is why
        // callers go on to check the step.
        model.loop()->loadText(text);
        ASSERT_TRUE(model.loop()->check()) << model.loop()->summary().toStdString();
        model.checkPassed();
    }
    QStringList storedSessionIDs() {
        // Read afresh through the store, not from the model, so an import that is still pending
        // does not show here. Sorting makes the comparison independent of the order of the keys.
        QStringList ids = ScheduleStore::load(context(), calendar).sessions.keys();
        ids.sort();
        return ids;
    }

    ScheduleImportModel model{*services};
};

TEST_F(ScheduleImportModelTest, AFileThatOverlapsNothingGoesStraightToTheReview) {
    // The stored session runs from 09:00 to 10:00 and the imported "a" starts at 10:00 that day.
    // Sessions that only touch are no conflict.
    store({{QStringLiteral("s"), on(11, 9)}});
    // Set so that the test can see a passing import clear an older error.
    services->setLastError(QStringLiteral("an earlier failure"));
    pass(file({once("b", "2025-03-12T10:00:00+01:00"),
                            once("a", "2025-03-11T10:00:00+01:00")}));
    EXPECT_EQ(model.step(), 3);
    EXPECT_EQ(model.resolver(), nullptr);
    EXPECT_EQ(services->lastError(), std::nullopt);
    EXPECT_EQ(model.countsText(), QStringLiteral("Passed · 0 conflicts · 2 sessions · 1 template"));
    EXPECT_EQ(model.rangeText(), QStringLiteral("Mar 11 to Mar 12 · 2 occurrences"));
    // The file lists "b" before "a", but the rows go by start, so "a" on 11 March comes first. The
    // stored session is not among them.
    const QVariantList sessions = model.sessionRows();
    ASSERT_EQ(sessions.size(), 2);
    EXPECT_EQ(sessions[0].toMap()[QStringLiteral("id")], QStringLiteral("a"));
    EXPECT_EQ(sessions[0].toMap()[QStringLiteral("title")], QStringLiteral("Study"));
    EXPECT_EQ(sessions[0].toMap()[QStringLiteral("subtitle")], QStringLiteral("Tue, Mar 11 · 10:00 AM"));
    EXPECT_EQ(sessions[0].toMap()[QStringLiteral("trailing")], QStringLiteral("once"));
    const QVariantList templates = model.templateRows();
    ASSERT_EQ(templates.size(), 1);
    EXPECT_EQ(templates[0].toMap()[QStringLiteral("subtitle")], QStringLiteral("Reading 25 · rest 5"));
    EXPECT_EQ(templates[0].toMap()[QStringLiteral("trailing")], QStringLiteral("30 min"));
    EXPECT_EQ(storedSessionIDs(), QStringList{QStringLiteral("s")}); // nothing saved yet
}

TEST_F(ScheduleImportModelTest, AnOverlapOpensTheResolverAndItsCommitLeadsToTheReview) {
    store({{QStringLiteral("s"), on(11, 9)}});
    // From 09:30 to 10:00 the import lies inside the stored session of 09:00 to 10:00, which makes
    // the one conflict counted below.
    pass(file({once("a", "2025-03-11T09:30:00+01:00")}));
    EXPECT_EQ(model.step(), 2);
    ResolverModel* resolver = model.resolver();
    ASSERT_NE(resolver, nullptr);
    EXPECT_TRUE(resolver->isImport());
    EXPECT_EQ(resolver->importedIDs(), QSet<QString>{QStringLiteral("a")});
    EXPECT_EQ(model.countsText(), QStringLiteral("Passed · 1 conflict · 1 session · 1 template"));

    const ResolvedOccurrence imported = resolver->current()->second;
    // Moved to 10:00, the session starts just as the stored one ends, so the commit finds no
    // overlap left.
    resolver->setStart(imported, on(11, 10));
    resolver->commit();
    EXPECT_EQ(model.step(), 3);
    // The model lets go of its resolver at the commit, so the pointer taken above must not be used
    // from here on.
    EXPECT_EQ(model.resolver(), nullptr);
    EXPECT_EQ(model.pending()->draft.sessions.value(QStringLiteral("a")).start, on(11, 10));
    EXPECT_EQ(model.countsText(), QStringLiteral("Passed · 0 conflicts · 1 session · 1 template"));
    EXPECT_EQ(storedSessionIDs(), QStringList{QStringLiteral("s")});
}

// The message counts what the save adds, not what the file held.
TEST_F(ScheduleImportModelTest, ASessionDeletedInTheResolverIsNotCountedAsAdded) {
    store({{QStringLiteral("s"), on(11, 9)}, {QStringLiteral("u"), on(14, 9)}});
    // "a" overlaps the stored "s", "b" is new, and "u" has the ID of a stored session and so
    // counts as an update. With "a" removed, the three sessions of the file become one added and
    // one updated.
    pass(file({once("a", "2025-03-11T09:30:00+01:00"), once("b", "2025-03-12T10:00:00+01:00"),
               once("u", "2025-03-14T09:00:00+01:00")}));
    ASSERT_EQ(model.step(), 2);
    ResolverModel* resolver = model.resolver();
    resolver->remove(resolver->current()->second);
    resolver->commit();
    ASSERT_EQ(model.step(), 3);
    model.addToCalendar();
    EXPECT_EQ(storedSessionIDs(), (QStringList{"b", "s", "u"}));
    EXPECT_EQ(services->lastMessage(), QStringLiteral("Schedule: 1 sessions added, 1 updated."));
}

TEST_F(ScheduleImportModelTest, CancellingInTheResolverLeavesForTheCalendarAndSavesNothing) {
    store({{QStringLiteral("s"), on(11, 9)}});
    // Queued and then consumed, the text reaches the loop as it does when another part of the
    // program hands over an import. It still has to be checked.
    services->queueImport(ImportKind::schedule, file({once("a", "2025-03-11T09:30:00+01:00")}));
    model.consumePending();
    EXPECT_EQ(model.loop()->problems(), std::nullopt); // taken, not checked
    ASSERT_TRUE(model.loop()->check());
    model.checkPassed();
    // The token is read first because only its change can be tested: leaving must raise it by
    // exactly one.
    const int token = services->navigationToken();
    model.resolver()->cancel();
    EXPECT_EQ(services->pendingImport(), std::nullopt);
    EXPECT_EQ(services->requestedSection(), MainSection::calendar);
    EXPECT_EQ(services->navigationToken(), token + 1);
    EXPECT_EQ(storedSessionIDs(), QStringList{QStringLiteral("s")});
    EXPECT_FALSE(context().hasChanges());
}

TEST_F(ScheduleImportModelTest, OnlyAWaitingScheduleIsTaken) {
    model.loop()->loadText(QStringLiteral("typed before"));
    services->queueImport(ImportKind::reminders, QStringLiteral("{}"));
    model.consumePending();
    EXPECT_EQ(model.loop()->pasted(), QStringLiteral("typed before"));
    // Reminders are left waiting, so that whatever handles that kind can still take them.
    EXPECT_EQ(services->pendingImport()->kind, ImportKind::reminders);
    // A request without text is used up like any other but leaves alone what was typed.
    services->queueImport(ImportKind::schedule, std::nullopt); // the calendar's button
    model.consumePending();
    EXPECT_EQ(model.loop()->pasted(), QStringLiteral("typed before"));
    EXPECT_EQ(services->pendingImport(), std::nullopt);
}

// A schedule handed over while the resolver is open is asked about; loading
// it closes the resolver and brings the loop back with the new text.
TEST_F(ScheduleImportModelTest, AScheduleHandedOverMidResolveIsAskedAboutThenTakenIntoTheLoop) {
    store({{QStringLiteral("s"), on(11, 9)}});
    model.consumePending();
    pass(file({once("a", "2025-03-11T09:30:00+01:00")}));
    ASSERT_EQ(model.step(), 2);
    const QString other = file({once("b", "2025-03-12T10:00:00+01:00")});
    // No consumePending() follows, so the model has to notice this hand-over by itself. Until
    // load() is called, the open resolver and the old text must stay as they are.
    services->queueImport(ImportKind::schedule, other);
    EXPECT_TRUE(model.handed()->asking());
    EXPECT_NE(model.resolver(), nullptr);
    EXPECT_EQ(model.loop()->pasted(), file({once("a", "2025-03-11T09:30:00+01:00")}));

    model.handed()->load();
    EXPECT_EQ(model.step(), 1);
    EXPECT_EQ(model.resolver(), nullptr);
    EXPECT_EQ(model.loop()->pasted(), other);
    EXPECT_EQ(services->pendingImport(), std::nullopt);
    pass(other);
    EXPECT_EQ(model.step(), 3);
}

TEST_F(ScheduleImportModelTest, AddingSavesEverythingAndOpensTheCalendarAtTheFirstNewSession) {
    store({{QStringLiteral("s"), on(11, 9)}});
    // "b" comes first in the file but "a" is earlier, so the calendar opens at 12 March, 10:00.
    // "s" is already stored and is moved from 11 to 14 March, which makes the one update.
    pass(file({once("b", "2025-03-13T10:00:00+01:00"),
                            once("a", "2025-03-12T10:00:00+01:00"), once("s", "2025-03-14T08:00:00+01:00")}));
    ASSERT_EQ(model.step(), 3);
    const int token = services->navigationToken();
    model.addToCalendar();
    EXPECT_EQ(storedSessionIDs(), (QStringList{"a", "b", "s"}));
    EXPECT_EQ(services->lastMessage(), QStringLiteral("Schedule: 2 sessions added, 1 updated."));
    EXPECT_EQ(services->calendarAnchor(), on(12, 10));
    EXPECT_EQ(services->requestedSection(), MainSection::calendar);
    EXPECT_EQ(services->navigationToken(), token + 1);
    EXPECT_FALSE(context().hasChanges());
}

// A failed save keeps nothing of the import pending: a later save of
// something else writes none of it, and the page can try again.
TEST_F(ScheduleImportModelTest, AFailedAddStoresNothingShowsTheErrorAndCanBeRetried) {
    store({{QStringLiteral("s"), on(11, 9)}});
    pass(file({once("a", "2025-03-12T10:00:00+01:00"), once("s", "2025-03-14T08:00:00+01:00")}));
    ASSERT_EQ(model.step(), 3);
    // The failure strikes one save only, so the later save of the setting and the second try both
    // go through.
    context().failNextSave(StoreError::store(StoreError::injectedFailure, QStringLiteral("disk full")));
    model.addToCalendar();
    EXPECT_EQ(services->lastError(), QStringLiteral("disk full"));
    EXPECT_EQ(services->requestedSection(), std::nullopt);
    EXPECT_EQ(model.step(), 3);
    // The failed add must leave the context without changes. Otherwise the save of the setting
    // below would write "a" as well and move "s" to 14 March.
    EXPECT_FALSE(context().hasChanges());
    TessilorStore::settings(context())->setSabbathMode(true);
    context().save();
    EXPECT_EQ(storedSessionIDs(), QStringList{QStringLiteral("s")});
    EXPECT_EQ(ScheduleStore::load(context(), calendar).sessions.value("s").start, on(11, 9));

    model.addToCalendar();
    EXPECT_EQ(storedSessionIDs(), (QStringList{"a", "s"}));
}

TEST_F(ScheduleImportModelTest, TheRangeFollowsTheActivePeriodUnlessItIsInverted) {
    pass(file({once("a", "2025-03-12T10:00:00+01:00"), once("b", "2025-03-20T10:00:00+01:00")}));
    // The settings are changed but not saved, and rangeText() follows them at once. The rollback
    // at the end drops them.
    AppSettings* settings = TessilorStore::settings(context());
    settings->setActivePeriodStart(on(1, 0));
    settings->setActivePeriodEnd(on(31, 0));
    EXPECT_EQ(model.rangeText(), QStringLiteral("Mar 1 to Mar 31 · 2 occurrences"));
    // The period now ends before "b" on 20 March, so only "a" on 12 March is counted.
    settings->setActivePeriodEnd(on(15, 0));
    EXPECT_EQ(model.rangeText(), QStringLiteral("Mar 1 to Mar 15 · 1 occurrence"));

    // Start after end: the import's own range, never an inverted one.
    settings->setActivePeriodStart(on(31, 0));
    settings->setActivePeriodEnd(on(1, 0));
    EXPECT_EQ(model.rangeText(), QStringLiteral("Mar 12 to Mar 20 · 2 occurrences"));
    EXPECT_EQ(model.importedOccurrences().size(), 2);
    context().rollback();
}

TEST_F(ScheduleImportModelTest, AnEditorSaveThatLeavesAnOverlapReopensTheResolverAndMovesAccumulate) {
    pass(file({once("a", "2025-03-12T10:00:00+01:00"), once("b", "2025-03-12T12:00:00+01:00")}));
    ASSERT_EQ(model.step(), 3);
    // This is a copy, so the pending import stays as it is until editorSaved() hands the changed
    // draft back.
    ScheduleDraft edited = model.pending()->draft;
    // "a" runs from 10:00 to 10:30, so a start at 10:15 overlaps it.
    edited.sessions[QStringLiteral("b")].start = on(12, 10, 15);
    // The keys match no session here; the test only follows the pair from the save into
    // movedIDs().
    const ScheduleDraft::KeyPair pair{QStringLiteral("x@1"), QStringLiteral("x@2")};
    model.editorSaved(edited, {pair});
    EXPECT_EQ(model.step(), 2);
    ASSERT_NE(model.resolver(), nullptr);
    EXPECT_EQ(model.movedIDs(), QList<ScheduleDraft::KeyPair>{pair});

    model.back(); // a new passing check starts afresh
    pass(file({once("a", "2025-03-12T10:00:00+01:00")}));
    EXPECT_TRUE(model.movedIDs().isEmpty());
    EXPECT_EQ(model.step(), 3);
}

TEST_F(ScheduleImportModelTest, ARowOpensTheEditorOnTheWholeSessionAndItsSaveStaysInTheImport) {
    store({{QStringLiteral("s"), on(11, 9)}});
    pass(file({once("a", "2025-03-12T10:00:00+01:00"),
               R"({"id": "w", "templateId": "t", "scheduledStart": "2025-03-11T14:00:00+01:00",
                   "recurrence": {"freq": "weekly", "byWeekday": [3, 5],
                                  "start": "2025-03-11T00:00:00+01:00"}})"}));
    ASSERT_EQ(model.step(), 3);

    // A stored session, an unknown one or a template no session uses open nothing.
    model.openEditor(QStringLiteral("s"));
    model.openEditor(QStringLiteral("missing"));
    model.openTemplate(QStringLiteral("missing"));
    EXPECT_EQ(model.editor(), nullptr);

    // A template row edits its earliest listed session; a repeating one is
    // edited as a whole.
    model.openTemplate(QStringLiteral("t"));
    ASSERT_NE(model.editor(), nullptr);
    EXPECT_EQ(model.editor()->sessionID(), QStringLiteral("w"));
    EXPECT_EQ(model.editor()->scope(), SessionEditorModel::Scope::every);
    EXPECT_EQ(model.editor()->start(), on(11, 14));

    // Cancel keeps the import as it was.
    model.editor()->setName(QStringLiteral("Dropped"));
    model.closeEditor();
    EXPECT_EQ(model.editor(), nullptr);
    EXPECT_EQ(model.pending()->draft.templates.value(QStringLiteral("t")).name, QStringLiteral("Study"));

    // A save moves the one-off session in the import only; the review follows.
    model.openEditor(QStringLiteral("a"));
    ASSERT_NE(model.editor(), nullptr);
    model.editor()->setStart(on(13, 16));
    model.saveEditor();
    EXPECT_EQ(model.editor(), nullptr);
    EXPECT_EQ(model.step(), 3);
    EXPECT_EQ(model.pending()->draft.sessions.value(QStringLiteral("a")).start, on(13, 16));
    // "w" still starts on 11 March and keeps row 0, so the moved "a" is row 1.
    EXPECT_EQ(model.sessionRows()[1].toMap()[QStringLiteral("subtitle")],
              QStringLiteral("Thu, Mar 13 · 4:00 PM"));
    EXPECT_EQ(storedSessionIDs(), QStringList{QStringLiteral("s")});
    EXPECT_FALSE(context().hasChanges());

    // Delete takes the session out of the import, and out of the message's count.
    model.openEditor(QStringLiteral("w"));
    // The editor works on the whole series, so its one row goes and only "a" is left to add.
    model.removeEditor();
    EXPECT_EQ(model.editor(), nullptr);
    EXPECT_EQ(model.sessionRows().size(), 1);

    model.addToCalendar();
    EXPECT_EQ(storedSessionIDs(), (QStringList{"a", "s"}));
    EXPECT_EQ(ScheduleStore::load(context(), calendar).sessions.value("a").start, on(13, 16));
    EXPECT_EQ(services->lastMessage(), QStringLiteral("Schedule: 1 sessions added, 0 updated."));
}

TEST_F(ScheduleImportModelTest, AnEditMadeOverlappingReopensTheResolverAndANewCheckClosesTheEditor) {
    pass(file({once("a", "2025-03-12T10:00:00+01:00"), once("b", "2025-03-12T12:00:00+01:00")}));
    model.openEditor(QStringLiteral("b"));
    ASSERT_NE(model.editor(), nullptr);
    // Moved from 12:00 to 10:15, "b" runs into "a", which lasts until 10:30. Saving closes the
    // editor first and then opens the resolver on the overlap.
    model.editor()->setStart(on(12, 10, 15));
    model.saveEditor();
    EXPECT_EQ(model.editor(), nullptr);
    EXPECT_EQ(model.step(), 2);
    ASSERT_NE(model.resolver(), nullptr);

    // An editor left open behind "Back" never writes over the next import.
    model.back();
    pass(file({once("a", "2025-03-12T10:00:00+01:00")}));
    model.openEditor(QStringLiteral("a"));
    ASSERT_NE(model.editor(), nullptr);
    model.back();
    // The editor was opened on "a", which this import does not hold. The passing check has to
    // close it, or its save would bring the old draft back.
    pass(file({once("c", "2025-03-14T10:00:00+01:00")}));
    EXPECT_EQ(model.editor(), nullptr);
}

} // namespace
