/*
 * Takes the reminders import page from incoming text to the saved store. Text reaches the page's
 * loop directly or as a pending import held by the services; a passed check leads from step 1 to
 * the review at step 2, and commit() writes the reviewed rows. Results are read from the store
 * through a new context, and from the message, error and requested section that the services hold.
 * The two tests at the end need no page object: they check the wording of the result line and of
 * the error for an unsupported version.
 */
#include "ui/imports/RemindersImportPage.h"

#include "services/ServicesFixture.h"
#include "ui/imports/ImportErrorText.h"

#include "db/StoreError.h"
#include "formats/UnsupportedVersionError.h"
#include "import/RemindersImporter.h"
#include "model/Category.h"
#include "model/Reminder.h"

#include <gtest/gtest.h>

namespace {

// The reminders import page over a real store: the commit lands whole or not
// at all, with past items marked done.
class RemindersImportPageTest : public ::testing::Test {
protected:
    // Brings the page to its review. Text that fails the check returns early, so checkPassed() is
    // called only after a good check.
    bool review(const QString& text) {
        page.loop()->loadText(text);
        if (!page.loop()->check())
            return false;
        page.checkPassed();
        return page.step() == 2;
    }
    // What a fresh context reads from the store file.
    QStringList storedIds() {
        auto context = fixture.store.open();
        QStringList ids;
        for (const Reminder* reminder : context->fetch<Reminder>())
            ids.append(reminder->id());
        // Sorted so that comparisons don't depend on the order in which fetch() returns the
        // reminders.
        ids.sort();
        return ids;
    }
    // Looks in the services' own context, where storedIds() opens a new one. The test of a failed
    // save needs both, to check the objects in memory as well as the file.
    Reminder* stored(const QString& id) {
        for (Reminder* reminder : services.context().fetch<Reminder>())
            if (reminder->id() == id)
                return reminder;
        return nullptr;
    }

    ServicesFixture fixture;
    AppServices& services = *fixture.services;
    // Declared after the fixture and the services it refers to, so it is destroyed before them.
    RemindersImportPage page{services};
    // Now is 10 March 2025, 9:00 in Berlin: the essay is past.
    const QString file = QStringLiteral(R"({"version": 1,
        "categories": [{"id": "eng", "shortName": "ENG", "name": "English", "color": "#397097"}],
        "reminders": [
          {"id": "essay", "categoryId": "eng", "title": "Essay", "due": "2025-03-01T23:59:00Z", "kind": "paper"},
          {"id": "exam", "categoryId": "eng", "title": "Exam", "due": "2025-04-01T09:00:00Z", "kind": "exam"}]})");
};

TEST_F(RemindersImportPageTest, TakesOnlyAWaitingRemindersImport) {
    // A schedule file is not for this page, so it must stay pending and leave the loop empty.
    services.setPendingImport(AppServices::PendingImport{ImportKind::schedule, QStringLiteral("{}")});
    page.consumePending();
    EXPECT_TRUE(services.pendingImport().has_value());
    EXPECT_EQ(page.loop()->pasted(), QString());
    services.setPendingImport(AppServices::PendingImport{ImportKind::reminders, file});
    page.consumePending();
    EXPECT_FALSE(services.pendingImport().has_value());
    EXPECT_EQ(page.loop()->pasted(), file);
    // Taking a file only fills in its text. The page stays at step 1 until a check has passed.
    EXPECT_EQ(page.step(), 1);
}

// A file handed over while the page is shown is never left waiting unseen:
// over nothing of the user's it is taken at once; over a review or text
// changed by hand the page asks, and the file waits for the answer.
TEST_F(RemindersImportPageTest, AFileHandedWhileThePageIsShownIsTakenOrAskedAbout) {
    // The reminder has nothing but an id and the file has no categories, so the check fails and
    // leaves problems and an attempt to be cleared later.
    const QString broken = QStringLiteral(R"({"version": 1, "reminders": [{"id": "x"}]})");
    // The copy is needed because replace() changes the string in place. It is case-sensitive, so
    // only the title "Exam" becomes "Oral"; the id and the kind "exam" stay.
    const QString other = QString(file).replace(QStringLiteral("Exam"), QStringLiteral("Oral"));
    // This first file is taken by consumePending(). From then on queueImport() alone makes the
    // page act.
    services.queueImport(ImportKind::reminders, broken);
    page.consumePending();
    ASSERT_FALSE(page.loop()->check());
    ASSERT_EQ(page.loop()->attempts(), 1);

    // The checked text as it came: the new file replaces it, unchecked, and
    // its checks are counted from the start.
    services.queueImport(ImportKind::reminders, file);
    EXPECT_EQ(services.pendingImport(), std::nullopt);
    EXPECT_FALSE(page.handed()->asking());
    EXPECT_EQ(page.loop()->pasted(), file);
    EXPECT_EQ(page.loop()->problems(), std::nullopt);
    EXPECT_EQ(page.loop()->attempts(), 0);
    EXPECT_EQ(page.loop()->attemptLabel(), QStringLiteral(" "));

    // Over the review: asked; "Keep this import" drops the file, not the review.
    ASSERT_TRUE(page.loop()->check());
    EXPECT_EQ(page.loop()->attempts(), 1);
    // After a check the label runs one ahead of the count: one attempt made, so it reads 2.
    EXPECT_EQ(page.loop()->attemptLabel(), QStringLiteral("Attempt 2"));
    page.checkPassed();
    ASSERT_EQ(page.step(), 2);
    // An edit that would be lost if the review were reloaded. With the two rows of the file it
    // makes the three counted after keep().
    page.review()->addRow();
    services.queueImport(ImportKind::reminders, other);
    EXPECT_TRUE(page.handed()->asking());
    EXPECT_EQ(page.step(), 2);
    EXPECT_TRUE(services.pendingImport().has_value()) << "the file waits for the answer";
    page.handed()->keep();
    EXPECT_FALSE(page.handed()->asking());
    EXPECT_EQ(services.pendingImport(), std::nullopt);
    EXPECT_EQ(page.step(), 2);
    EXPECT_EQ(page.review()->rows().size(), 3);

    // Asked again; "Load the new file" brings the loop back with it.
    services.queueImport(ImportKind::reminders, other);
    ASSERT_TRUE(page.handed()->asking());
    page.handed()->load();
    EXPECT_FALSE(page.handed()->asking());
    EXPECT_EQ(services.pendingImport(), std::nullopt);
    EXPECT_EQ(page.step(), 1);
    EXPECT_EQ(page.loop()->pasted(), other);

    // Text changed by hand is asked about too; an import button's empty
    // request and a file of another kind ask nothing and take nothing.
    page.loop()->setPasted(other + QStringLiteral(" "));
    services.queueImport(ImportKind::reminders, file);
    EXPECT_TRUE(page.handed()->asking());
    // Only one import waits at a time, so the schedule file pushes out the reminders file that the
    // question was about.
    services.queueImport(ImportKind::schedule, QStringLiteral("{}"));
    EXPECT_FALSE(page.handed()->asking()) << "the question went with its file";
    EXPECT_EQ(services.pendingImport()->kind, ImportKind::schedule);
    // A request without text also clears what was waiting, here the schedule file.
    services.queueImport(ImportKind::reminders, std::nullopt);
    EXPECT_FALSE(page.handed()->asking());
    EXPECT_EQ(services.pendingImport(), std::nullopt);
    EXPECT_EQ(page.loop()->pasted(), other + QStringLiteral(" "));
}

TEST_F(RemindersImportPageTest, CommitAddsTheFileMarksPastItemsDoneAndMovesOn) {
    ASSERT_TRUE(review(file));
    // The review itself writes nothing to the store.
    EXPECT_TRUE(storedIds().isEmpty());
    page.commit();
    EXPECT_EQ(storedIds(), (QStringList{QStringLiteral("essay"), QStringLiteral("exam")}));
    // The essay was due on 1 March, before now. It is acknowledged at the time of the commit,
    // 9:00, and not at its due date; the exam in April stays open.
    EXPECT_EQ(stored(QStringLiteral("essay"))->acknowledged(), QList<QDateTime>{fixture.at(9, 0)});
    EXPECT_TRUE(stored(QStringLiteral("exam"))->acknowledged().isEmpty());
    EXPECT_EQ(
        services.lastMessage(),
        QStringLiteral("Reminders: 1 category added, 0 updated; 2 reminders added, 0 updated."));
    EXPECT_EQ(services.requestedSection(), MainSection::reminders);
}

TEST_F(RemindersImportPageTest, ACommitThatCannotBeSavedStoresNothingOfIt) {
    ASSERT_TRUE(review(file));
    // Affects one save only, so the plain save and the second commit further down go through.
    services.context().failNextSave(
        StoreError::store(StoreError::injectedFailure, QStringLiteral("The disk is full.")));
    page.commit();
    EXPECT_EQ(services.lastError(), QStringLiteral("The disk is full."));
    EXPECT_EQ(services.lastMessage(), std::nullopt);
    // The page stays on the review, so the same rows can be committed again.
    EXPECT_EQ(page.step(), 2);
    // Nothing is left pending for the next save to write.
    EXPECT_EQ(stored(QStringLiteral("essay")), nullptr);
    EXPECT_TRUE(services.context().fetch<Category>().isEmpty());
    // A save that succeeds would write whatever the failed commit had left in the context.
    services.context().save();
    EXPECT_TRUE(storedIds().isEmpty());

    page.commit();
    EXPECT_EQ(storedIds().size(), 2);
    // The successful retry also clears the earlier error.
    EXPECT_EQ(services.lastError(), std::nullopt);
}

TEST_F(RemindersImportPageTest, AcknowledgementsAlreadyGivenAndPastDuplicatesAreLeftAlone) {
    ASSERT_TRUE(review(file));
    page.commit();
    const QDateTime first = fixture.at(9, 0);
    // Moves now to 10:00, so a fresh acknowledgement would differ from the first one, made at
    // 9:00.
    fixture.platform.clock.advance(std::chrono::hours(1));
    ASSERT_TRUE(review(QStringLiteral(R"({"version": 1,
        "categories": [{"id": "eng", "shortName": "ENG", "name": "English", "color": "#397097"}],
        "reminders": [
          {"id": "essay", "categoryId": "eng", "title": "Essay v2", "due": "2025-03-01T23:59:00Z"},
          {"id": "copy", "categoryId": "eng", "title": "essay", "due": "2025-03-01T23:59:00Z"}]})")));
    // The row essay has a new title and so updates the stored reminder by its id. The row copy
    // equals that reminder in category, old title and minute, so it is the duplicate, even though
    // the same file renames the original.
    EXPECT_EQ(page.review()->duplicateCount(), 1);
    page.commit();
    EXPECT_EQ(stored(QStringLiteral("essay"))->title(), QStringLiteral("Essay v2"));
    EXPECT_EQ(stored(QStringLiteral("essay"))->acknowledged(), QList<QDateTime>{first});
    EXPECT_EQ(stored(QStringLiteral("copy")), nullptr);
    // The category counts as updated although its fields are the same as before.
    EXPECT_EQ(services.lastMessage(),
              QStringLiteral("Reminders: 0 categories added, 1 updated; 0 reminders added, 1 updated; "
                             "1 duplicate skipped."));
}

TEST_F(RemindersImportPageTest, CancelClearsTheWaitingImportAndWritesNothing) {
    // Set beside the text under review, so that cancel() has a waiting import to clear.
    services.setPendingImport(AppServices::PendingImport{ImportKind::reminders, file});
    ASSERT_TRUE(review(file));
    page.cancel();
    EXPECT_FALSE(services.pendingImport().has_value());
    EXPECT_EQ(services.requestedSection(), MainSection::reminders);
    EXPECT_TRUE(storedIds().isEmpty());
}

TEST(RemindersImportResultTest, CountsAndDuplicates) {
    // The arguments are categories added and updated, reminders added and updated, then duplicates
    // skipped. With no duplicates the last clause is left out.
    EXPECT_EQ(RemindersImportPage::resultLine(2, 0, 5, 1, 0),
              QStringLiteral("Reminders: 2 categories added, 0 updated; 5 reminders added, 1 updated."));
    EXPECT_EQ(RemindersImportPage::resultLine(2, 0, 5, 1, 1),
              QStringLiteral("Reminders: 2 categories added, 0 updated; 5 reminders added, 1 updated; 1 duplicate skipped."));
    // Zero takes the plural, as in "0 categories"; only a count of one is singular.
    EXPECT_EQ(RemindersImportPage::resultLine(0, 1, 0, 0, 3),
              QStringLiteral("Reminders: 0 categories added, 1 updated; 0 reminders added, 0 updated; 3 duplicates skipped."));
}

TEST(ImportErrorTextTest, AnUnsupportedVersionNamesTheRemindersFile) {
    ServicesFixture fixture;
    RemindersFile file;
    // Set on the struct directly, so the version reaches apply() without any text being parsed.
    file.version = 2;
    try {
        RemindersImporter(fixture.services->context()).apply(file);
        // Reached only if apply() returns without throwing.
        FAIL() << "version 2 was applied";
    } catch (const UnsupportedVersionError& error) {
        EXPECT_EQ(ImportErrorText::describe(error),
                  QStringLiteral("Unsupported reminders.json version 2; this app reads version 1."));
    }
}

} // namespace
