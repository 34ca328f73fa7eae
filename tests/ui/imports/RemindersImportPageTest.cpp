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
        ids.sort();
        return ids;
    }
    Reminder* stored(const QString& id) {
        for (Reminder* reminder : services.context().fetch<Reminder>())
            if (reminder->id() == id)
                return reminder;
        return nullptr;
    }

    ServicesFixture fixture;
    AppServices& services = *fixture.services;
    RemindersImportPage page{services};
    // Now is 10 March 2025, 9:00 in Berlin: the essay is past.
    const QString file = QStringLiteral(R"({"version": 1,
        "categories": [{"id": "eng", "shortName": "ENG", "name": "English", "color": "#397097"}],
        "reminders": [
          {"id": "essay", "categoryId": "eng", "title": "Essay", "due": "2025-03-01T23:59:00Z", "kind": "paper"},
          {"id": "exam", "categoryId": "eng", "title": "Exam", "due": "2025-04-01T09:00:00Z", "kind": "exam"}]})");
};

TEST_F(RemindersImportPageTest, TakesOnlyAWaitingRemindersImport) {
    services.setPendingImport(AppServices::PendingImport{ImportKind::schedule, QStringLiteral("{}")});
    page.consumePending();
    EXPECT_TRUE(services.pendingImport().has_value());
    EXPECT_EQ(page.loop()->pasted(), QString());
    services.setPendingImport(AppServices::PendingImport{ImportKind::reminders, file});
    page.consumePending();
    EXPECT_FALSE(services.pendingImport().has_value());
    EXPECT_EQ(page.loop()->pasted(), file);
    EXPECT_EQ(page.step(), 1);
}

TEST_F(RemindersImportPageTest, CommitAddsTheFileMarksPastItemsDoneAndMovesOn) {
    ASSERT_TRUE(review(file));
    EXPECT_TRUE(storedIds().isEmpty());
    page.commit();
    EXPECT_EQ(storedIds(), (QStringList{QStringLiteral("essay"), QStringLiteral("exam")}));
    EXPECT_EQ(stored(QStringLiteral("essay"))->acknowledged(), QList<QDateTime>{fixture.at(9, 0)});
    EXPECT_TRUE(stored(QStringLiteral("exam"))->acknowledged().isEmpty());
    EXPECT_EQ(services.lastMessage(),
              QStringLiteral("Reminders: 1 categories added, 0 updated; 2 reminders added, 0 updated."));
    EXPECT_EQ(services.requestedSection(), MainSection::reminders);
}

TEST_F(RemindersImportPageTest, ACommitThatCannotBeSavedStoresNothingOfIt) {
    ASSERT_TRUE(review(file));
    services.context().failNextSave(
        StoreError::store(StoreError::injectedFailure, QStringLiteral("The disk is full.")));
    page.commit();
    EXPECT_EQ(services.lastError(), QStringLiteral("The disk is full."));
    EXPECT_EQ(services.lastMessage(), std::nullopt);
    EXPECT_EQ(page.step(), 2);
    // Nothing is left pending for the next save to write.
    EXPECT_EQ(stored(QStringLiteral("essay")), nullptr);
    EXPECT_TRUE(services.context().fetch<Category>().isEmpty());
    services.context().save();
    EXPECT_TRUE(storedIds().isEmpty());

    page.commit();
    EXPECT_EQ(storedIds().size(), 2);
    EXPECT_EQ(services.lastError(), std::nullopt);
}

TEST_F(RemindersImportPageTest, AcknowledgementsAlreadyGivenAndPastDuplicatesAreLeftAlone) {
    ASSERT_TRUE(review(file));
    page.commit();
    const QDateTime first = fixture.at(9, 0);
    fixture.platform.clock.advance(std::chrono::hours(1));
    ASSERT_TRUE(review(QStringLiteral(R"({"version": 1,
        "categories": [{"id": "eng", "shortName": "ENG", "name": "English", "color": "#397097"}],
        "reminders": [
          {"id": "essay", "categoryId": "eng", "title": "Essay v2", "due": "2025-03-01T23:59:00Z"},
          {"id": "copy", "categoryId": "eng", "title": "essay", "due": "2025-03-01T23:59:00Z"}]})")));
    EXPECT_EQ(page.review()->duplicateCount(), 1);
    page.commit();
    EXPECT_EQ(stored(QStringLiteral("essay"))->title(), QStringLiteral("Essay v2"));
    EXPECT_EQ(stored(QStringLiteral("essay"))->acknowledged(), QList<QDateTime>{first});
    EXPECT_EQ(stored(QStringLiteral("copy")), nullptr);
    EXPECT_EQ(services.lastMessage(),
              QStringLiteral("Reminders: 0 categories added, 1 updated; 0 reminders added, 1 updated; "
                             "1 duplicate skipped."));
}

TEST_F(RemindersImportPageTest, CancelClearsTheWaitingImportAndWritesNothing) {
    services.setPendingImport(AppServices::PendingImport{ImportKind::reminders, file});
    ASSERT_TRUE(review(file));
    page.cancel();
    EXPECT_FALSE(services.pendingImport().has_value());
    EXPECT_EQ(services.requestedSection(), MainSection::reminders);
    EXPECT_TRUE(storedIds().isEmpty());
}

TEST(RemindersImportResultTest, CountsAndDuplicates) {
    EXPECT_EQ(RemindersImportPage::resultLine(2, 0, 5, 1, 0),
              QStringLiteral("Reminders: 2 categories added, 0 updated; 5 reminders added, 1 updated."));
    EXPECT_EQ(RemindersImportPage::resultLine(2, 0, 5, 1, 1),
              QStringLiteral("Reminders: 2 categories added, 0 updated; 5 reminders added, 1 updated; 1 duplicate skipped."));
    EXPECT_EQ(RemindersImportPage::resultLine(0, 1, 0, 0, 3),
              QStringLiteral("Reminders: 0 categories added, 1 updated; 0 reminders added, 0 updated; 3 duplicates skipped."));
}

TEST(ImportErrorTextTest, AnUnsupportedVersionNamesTheRemindersFile) {
    ServicesFixture fixture;
    RemindersFile file;
    file.version = 2;
    try {
        RemindersImporter(fixture.services->context()).apply(file);
        FAIL() << "version 2 was applied";
    } catch (const UnsupportedVersionError& error) {
        EXPECT_EQ(ImportErrorText::describe(error),
                  QStringLiteral("Unsupported reminders.json version 2; this app reads version 1."));
    }
}

} // namespace
