/*
 * Drives the reminders page model against a real store with a fixed clock, without any QML. A test
 * fills the store through the helpers, builds the model, and then acts as the user would: open an
 * editor, set its fields, save, delete or cancel. Results are read back from the model's cards and
 * messages, from the store and from the pending notifications. One store context is shared by the
 * helpers and the model, so an object created by a test is the same one that the model changes.
 * Save failures are injected to check that a change is undone as a whole.
 */
#include "ui/reminders/RemindersModel.h"

#include "services/ServicesFixture.h"

#include "db/FetchRequest.h"
#include "db/ModelContext.h"
#include "db/StoreError.h"
#include "model/AppSettings.h"
#include "model/Category.h"
#include "model/Reminder.h"
#include "platform/NotificationSchedule.h"
#include "reminders/ReminderNotifier.h"
#include "store/StoreContainer.h"

#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The page over a store whose clock reads Monday 10 March 2025, 9:00 in Berlin.
class RemindersModelTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the store is ready here. The model stays
    // null until makeModel(), which lets a test insert its data first.
    RemindersModelTest() {
        TessilorStore::settings(context())->setReminderNotifications(true);
        context().save();
    }
    ModelContext& context() { return fixture.services->context(); }
    QDateTime now() const { return fixture.at(9, 0); }

    // The context takes the new object, so the returned pointer is for looking at it later and
    // must not be deleted by the test. The long name differs from the short one, which keeps the
    // two apart in checks.
    Category* addCategory(const QString& id, const QString& shortName) {
        auto* category = new Category(id, shortName, shortName + " name", "#397097");
        context().insert(category);
        context().save();
        return category;
    }
    // Negative hours put the due time in the past. Without a lead the reminder follows the window
    // in the settings, and a null category leaves it uncategorised.
    Reminder* addReminder(Category* category, const QString& id, qint64 hoursFromNow,
                          std::optional<qint64> lead = std::nullopt) {
        auto* reminder = new Reminder(id, "Title " + id, now().addSecs(hoursFromNow * 3600),
                                      ReminderKind::exam);
        reminder->setLockLeadHours(lead);
        context().insert(reminder);
        if (category)
            category->addReminder(reminder);
        context().save();
        return reminder;
    }
    QStringList pendingNotifications() {
        QStringList ids;
        for (const NotificationRequest& r : fixture.services->notificationSchedule().pending())
            ids.append(r.id);
        return ids;
    }
    // Reads the list anew on each call, so it shows the state after the latest change. The model
    // must exist and the index must be in range, as at() does not check it in release builds.
    QVariantMap card(int index) { return model->categories().at(index).toMap(); }
    static QStringList ids(const QVariant& rows) {
        QStringList out;
        for (const QVariant& row : rows.toList())
            out.append(row.toMap().value("id").toString());
        return out;
    }
    // Handed to failNextSave(), which fails one save only: the save after it goes through again.
    static StoreError diskFull() {
        return StoreError::store(StoreError::injectedFailure, "disk full");
    }
    // A second call replaces the model and destroys the earlier one, so editor pointers must be
    // fetched again afterwards.
    void makeModel() { model = std::make_unique<RemindersModel>(*fixture.services); }

    // The model works on these services, so it is declared after them and is therefore destroyed
    // before them.
    ServicesFixture fixture;
    std::unique_ptr<RemindersModel> model;
};

TEST_F(RemindersModelTest, WithoutCategoriesAddReminderOpensTheCategoryEditor) {
    makeModel();
    EXPECT_FALSE(model->hasCategories());
    EXPECT_TRUE(model->categories().isEmpty());
    // A reminder needs a category to be saved, so with none in the store the request leads to a
    // new category and no reminder editor opens.
    model->addReminder();
    EXPECT_EQ(model->editing(), nullptr);
    ASSERT_NE(model->categoryEdit(), nullptr);
    EXPECT_TRUE(model->categoryEdit()->isNew());
    EXPECT_EQ(model->categoryEdit()->color(), "#397097");
}

TEST_F(RemindersModelTest, CardsSplitUpcomingFromPastAndMarkWhatLocksShow) {
    Category* exams = addCategory("exams", "Exams");
    addCategory("alpha", "alpha"); // code-point order puts upper case first
    // Due on Sunday at 10:00, 23 hours ago, yet still listed as upcoming. The reminders 48 hours
    // and more overdue count as past.
    addReminder(exams, "yesterday", -23);
    // Due in 144 hours, which its own lead of 168 covers. The general window of 36 hours would not
    // show it yet.
    addReminder(exams, "far", 24 * 6, 168); // own lead of a week
    addReminder(exams, "soon", 30);         // inside the 36 h window
    for (int day = 2; day <= 6; ++day)
        addReminder(exams, QString("past%1").arg(day), -24 * day);
    makeModel();

    ASSERT_EQ(model->categories().size(), 2);
    EXPECT_EQ(card(0).value("shortName"), "Exams");
    EXPECT_EQ(card(1).value("shortName"), "alpha");
    const QVariantMap exam = card(0);
    // Upcoming rows run from the earliest due time to the latest, so the overdue one comes first.
    EXPECT_EQ(ids(exam.value("upcoming")), (QStringList{"yesterday", "soon", "far"}));
    EXPECT_EQ(exam.value("upcomingCount").toInt(), 3);
    EXPECT_EQ(exam.value("pastCount").toInt(), 5);
    // The count covers all five past reminders, but the list holds just the three most recent,
    // newest first.
    EXPECT_EQ(ids(exam.value("past")), (QStringList{"past2", "past3", "past4"}));

    QMap<QString, bool> onLocks;
    for (const QVariant& row : exam.value("upcoming").toList() + exam.value("past").toList())
        onLocks.insert(row.toMap().value("id").toString(), row.toMap().value("onLocks").toBool());
    EXPECT_TRUE(onLocks["yesterday"]);
    EXPECT_TRUE(onLocks["soon"]);
    EXPECT_TRUE(onLocks["far"]);
    EXPECT_FALSE(onLocks["past2"]);

    // Due in 30 hours, "soon" falls outside a window of 24. The model is not rebuilt, so the card
    // has to pick up the changed setting by itself.
    TessilorStore::settings(context())->setReminderWindowHours(24);
    context().save();
    for (const QVariant& row : card(0).value("upcoming").toList()) {
        if (row.toMap().value("id") == "soon") {
            EXPECT_FALSE(row.toMap().value("onLocks").toBool());
        }
    }
}

TEST_F(RemindersModelTest, ReminderWithoutCategoryIsListedAndCanBeFixedOrDeleted) {
    Category* work = addCategory("work", "Work");
    Reminder* loose = addReminder(nullptr, "loose", 5);
    addReminder(nullptr, "loose2", 6);
    makeModel();

    // The group without a category comes after the real categories, here behind "Work".
    const QVariantMap group = card(1);
    EXPECT_TRUE(group.value("uncategorised").toBool());
    EXPECT_EQ(group.value("shortName"), RemindersModel::uncategorisedName);
    EXPECT_EQ(ids(group.value("upcoming")), (QStringList{"loose", "loose2"}));

    model->editReminder("loose");
    ASSERT_NE(model->editing(), nullptr);
    EXPECT_EQ(model->editing()->categoryId(), "");
    EXPECT_FALSE(model->editing()->canSave()); // a category must be chosen first
    model->editing()->setCategoryId("work");
    ASSERT_TRUE(model->saveReminder());
    EXPECT_EQ(loose->category(), work);

    model->editReminder("loose2");
    ASSERT_TRUE(model->deleteReminder());
    // The first reminder now belongs to "Work" and stays, so only the second is gone and the group
    // has nothing left to show.
    EXPECT_EQ(context().fetch<Reminder>().size(), 1);
    EXPECT_EQ(model->categories().size(), 1); // the group goes with its last reminder
}

TEST_F(RemindersModelTest, NewReminderIsSavedTrimmedAndScheduled) {
    addCategory("work", "Work");
    makeModel();
    model->addReminderIn("work");
    ReminderEdit* edit = model->editing();
    ASSERT_NE(edit, nullptr);
    // A new reminder is proposed for one week ahead at 8:00, here from Monday 10 March to Monday
    // 17 March.
    EXPECT_EQ(edit->due(), fixture.calendar.instant(QDate(2025, 3, 17), QTime(8, 0)));
    EXPECT_EQ(edit->kind(), "other");

    edit->setTitle(" \t ");
    EXPECT_FALSE(model->saveReminder());
    // A title of blanks is refused, and the very same editor object stays open, so the pointer can
    // still be used below.
    EXPECT_EQ(model->editing(), edit);

    // Outer blanks are cut but the line break inside them is kept, so the stored title and the
    // message both contain it. Notes made up of nothing but white space are stored as no notes at
    // all.
    edit->setTitle("  Essay draft\n ");
    edit->setNotes("\n\n  ");
    edit->setKind("paper");
    edit->chooseLead(48);
    ASSERT_TRUE(model->saveReminder());
    EXPECT_EQ(model->editing(), nullptr);

    const QList<Reminder*> stored = context().fetch<Reminder>();
    ASSERT_EQ(stored.size(), 1);
    const Reminder* r = stored.front();
    // The id is made up on saving, so only its form can be checked: "r-" and eight lower-case hex
    // digits.
    EXPECT_TRUE(QRegularExpression("^r-[0-9a-f]{8}$").match(r->id()).hasMatch()) << r->id().toStdString();
    EXPECT_EQ(r->title(), "Essay draft\n");
    EXPECT_EQ(r->notes(), std::nullopt);
    EXPECT_EQ(r->kind(), ReminderKind::paper);
    EXPECT_EQ(r->lockLeadHours(), 48);
    EXPECT_EQ(model->message(), "Added Essay draft\n.");
    EXPECT_FALSE(context().hasChanges());
    // The lead of 48 hours puts the notice at 15 March, 8:00, still ahead of the fixed clock, so
    // it is pending. Its id is the family prefix followed by the reminder's id.
    EXPECT_TRUE(pendingNotifications().contains(ReminderNotifier::family + r->id()));
}

// The sheet's "Shows on lock screens from" is the user's day and clock; the
// page's due dates are Tessilor's English on every machine.
TEST_F(RemindersModelTest, TheLeadLineFollowsTheLocaleTheDueDatesStayEnglish) {
    Category* work = addCategory("work", "Work");
    addReminder(work, "essay", 47); // due Wednesday 8:00, on locks 36 h before
    // Wednesday 8:00 less 36 hours is Monday 20:00. The English (US) text has a narrow no-break
    // space before PM, so an ordinary space there would fail the comparison.
    const char* const cases[][2] = {{"en_US", "Mon, Mar 10 \u00B7 8:00\u202FPM"},
                                    {"de_DE", "Mo., 10. März \u00B7 20:00"},
                                    {"en_GB", "Mon, 10 Mar \u00B7 20:00"}};
    for (const auto& [locale, from] : cases) {
        // The pin is a local of the loop body, so it covers both building the model and reading
        // its texts, and each pass sets its own locale.
        const LocalFormat::Pin pin{QLocale(QString::fromLatin1(locale))};
        makeModel();
        model->editReminder("essay");
        ASSERT_NE(model->editing(), nullptr);
        EXPECT_EQ(model->editing()->visibleFromText(), QString::fromUtf8(from));
        const QVariantMap row = card(0).value("upcoming").toList().value(0).toMap();
        EXPECT_EQ(row.value("dateText"), QStringLiteral("Wed, Mar 12 \u00B7 8:00 AM")) << locale;
    }
}

TEST_F(RemindersModelTest, EditingMovesBetweenCategoriesAndKeepsAcknowledgements) {
    addCategory("a", "A");
    Category* b = addCategory("b", "B");
    Reminder* r = addReminder(context().fetch<Category>().front(), "r1", 10);
    r->setAcknowledged({now()});
    context().save();
    makeModel();
    // This first save leaves an "Added" message behind. The edit further down must clear it, which
    // could not be seen if there were none.
    model->addReminderIn("a");
    model->editing()->setTitle("Other");
    model->saveReminder();
    ASSERT_FALSE(model->message().isEmpty());

    model->editReminder("r1");
    model->editing()->setCategoryId("b");
    // The due time moves as well, and the acknowledgement still has to survive the save.
    model->editing()->setDue(now().addDays(3));
    ASSERT_TRUE(model->saveReminder());
    EXPECT_EQ(r->category(), b);
    EXPECT_EQ(r->acknowledged(), QList<QDateTime>{now()});
    EXPECT_EQ(model->message(), "");
    EXPECT_EQ(ids(card(1).value("upcoming")), QStringList{"r1"});
}

// "Added …" stays while the reminder it names is there, through other
// changes, and goes with it, deleted alone, with its category or elsewhere.
TEST_F(RemindersModelTest, TheAddedMessageGoesWithTheReminderItNames) {
    struct Case {
        const char* what;
        // Receives the page, the store behind it and the generated id of the reminder that the
        // message names.
        std::function<void(RemindersModel&, ModelContext&, const QString& added)> change;
        bool kept;
    };
    const Case cases[] = {
        {"a category added",
         [](RemindersModel& m, ModelContext&, const QString&) {
             m.addCategory();
             m.categoryEdit()->setShortName("Lang");
             ASSERT_TRUE(m.saveCategory());
         },
         true},
        {"another reminder deleted",
         [](RemindersModel& m, ModelContext&, const QString&) {
             m.editReminder("other");
             ASSERT_TRUE(m.deleteReminder());
         },
         true},
        {"the reminder deleted",
         [](RemindersModel& m, ModelContext&, const QString& added) {
             m.editReminder(added);
             ASSERT_TRUE(m.deleteReminder());
         },
         false},
        {"its category deleted",
         [](RemindersModel& m, ModelContext&, const QString&) {
             m.editCategory("exams");
             ASSERT_TRUE(m.deleteCategory());
         },
         false},
        {"the reminder deleted by another window",
         [](RemindersModel&, ModelContext& store, const QString& added) {
             // Goes straight to the store and past the page's own methods, so the page has to
             // notice the removal by itself.
             store.remove(store.fetchFirst<Reminder>(FetchRequest().where("id", added)));
             store.save();
         },
         false},
    };
    for (const Case& c : cases) {
        // Each case gets a store of its own, so what one deletes cannot affect the next. The
        // members of the test class stay unused here.
        ServicesFixture own;
        auto* exams = new Category("exams", "Exams", "Exams", "#397097");
        auto* other = new Reminder("other", "Other", own.at(9, 0).addDays(2), ReminderKind::exam);
        own.services->context().insert(exams);
        own.services->context().insert(other);
        exams->addReminder(other);
        own.services->context().save();
        RemindersModel page(*own.services);
        page.addReminderIn("exams");
        page.editing()->setTitle("Vokabeltest");
        ASSERT_TRUE(page.saveReminder());
        // The id is generated while saving, so it has to be looked up by the title.
        QString added;
        for (const Reminder* r : own.services->context().fetch<Reminder>())
            if (r->title() == "Vokabeltest")
                added = r->id();

        c.change(page, own.services->context(), added);
        EXPECT_EQ(page.message().toStdString(), c.kept ? "Added Vokabeltest." : "") << c.what;
    }
}

// Every change is saved whole or not at all; a failed one is shown and its
// editor keeps what the user typed.
TEST_F(RemindersModelTest, FailedSavesAreUndoneShownAndKeepTheEditorOpen) {
    Category* work = addCategory("work", "Work");
    Reminder* r = addReminder(work, "r1", 10);
    makeModel();

    model->addReminderIn("work");
    model->editing()->setTitle("Lab report");
    context().failNextSave(diskFull());
    EXPECT_FALSE(model->saveReminder());
    ASSERT_NE(model->editing(), nullptr);
    EXPECT_EQ(model->editing()->title(), "Lab report");
    EXPECT_TRUE(model->error().startsWith("Could not save the reminder: ")) << model->error().toStdString();
    // The new reminder must have been taken out of the context again. If it stayed as a pending
    // change, the next successful save would store it a second time.
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(context().fetch<Reminder>().size(), 1);
    ASSERT_TRUE(model->saveReminder()); // the same input saves once the store can
    EXPECT_EQ(model->error(), "");
    EXPECT_EQ(context().fetch<Reminder>().size(), 2);

    model->editReminder("r1");
    model->editing()->setTitle("Renamed");
    context().failNextSave(diskFull());
    EXPECT_FALSE(model->saveReminder());
    // The undo restores the existing object in place, so the pointer taken before the failed save
    // still shows the old title.
    EXPECT_EQ(r->title(), "Title r1");
    EXPECT_FALSE(context().hasChanges());
    context().failNextSave(diskFull());
    EXPECT_FALSE(model->deleteReminder());
    // A failed delete brings the reminder back as a live object, not merely as a row in the store.
    EXPECT_FALSE(r->isDeleted());
    EXPECT_TRUE(model->error().startsWith("Could not delete the reminder: "));
    model->cancelEdit();

    model->editCategory("work");
    model->categoryEdit()->setShortName("Job");
    context().failNextSave(diskFull());
    EXPECT_FALSE(model->saveCategory());
    ASSERT_NE(model->categoryEdit(), nullptr);
    EXPECT_EQ(model->categoryEdit()->shortName(), "Job");
    EXPECT_EQ(work->shortName(), "Work");
    context().failNextSave(diskFull());
    EXPECT_FALSE(model->deleteCategory());
    EXPECT_FALSE(work->isDeleted());
    // Deleting a category takes its reminders along, so undoing the failed delete has to restore
    // both of them as well.
    EXPECT_EQ(context().fetch<Reminder>().size(), 2);
    EXPECT_FALSE(context().hasChanges());

    context().failNextSave(diskFull());
    // Returns the new id, or an empty string when nothing was created. The error text tells a
    // failed save from a name clash, which leaves it empty.
    EXPECT_EQ(model->createCategory("New", "", "#397097"), "");
    EXPECT_TRUE(model->error().startsWith("Could not add the category: "));
    EXPECT_EQ(context().fetch<Category>().size(), 1);
    EXPECT_EQ(model->createCategory("Work", "", "#397097"), "");
    EXPECT_EQ(model->error(), "") << "a clash leaves no older failure behind";
}

TEST_F(RemindersModelTest, NewCategoriesGetASlugIdAndRefuseClashes) {
    addCategory("work", "work");
    makeModel();
    struct Case {
        QString shortName;
        bool created;
    };
    // Case and punctuation do not make a new category: all three names clash with the existing
    // "work". The message quotes the name as it was typed.
    for (const Case& c : {Case{"Work", false}, Case{"Work!", false}, Case{"WORK", false}}) {
        model->addCategory();
        model->categoryEdit()->setShortName(c.shortName);
        EXPECT_EQ(model->saveCategory(), c.created) << c.shortName.toStdString();
        EXPECT_EQ(model->message(), "A category called " + c.shortName + " already exists.");
        EXPECT_NE(model->categoryEdit(), nullptr);
    }
    // The last refused editor is still open and is used again here. The outer blanks go, the id is
    // the name in lower case, and the long name left blank takes the short one.
    model->categoryEdit()->setShortName("  Uni \t");
    model->categoryEdit()->setColor("#5B3A6E");
    ASSERT_TRUE(model->saveCategory());
    EXPECT_EQ(model->categoryEdit(), nullptr);
    Category* uni = context().fetchFirst<Category>(FetchRequest().where("id", "uni"));
    ASSERT_NE(uni, nullptr);
    EXPECT_EQ(uni->shortName(), "Uni");
    EXPECT_EQ(uni->name(), "Uni");
    EXPECT_EQ(uni->color(), "#5B3A6E");

    model->addCategory();
    // No character of this name can go into an id, so the id is built from the current time in
    // seconds, which the fixed clock makes predictable.
    model->categoryEdit()->setShortName("!!!");
    ASSERT_TRUE(model->saveCategory());
    EXPECT_TRUE(context().fetchFirst<Category>(FetchRequest().where(
                    "id", QString("deck-%1").arg(now().toSecsSinceEpoch()))) != nullptr);

    // From the sheet: the same rules, the id handed back.
    EXPECT_EQ(model->createCategory("uni", "", "#397097"), "");
    EXPECT_EQ(model->error(), "");
    EXPECT_EQ(model->createCategory("Lab", "Chemistry lab", "#38858A"), "lab");
}

TEST_F(RemindersModelTest, EditingACategoryKeepsItsIdAndDeletingTakesItsReminders) {
    Category* work = addCategory("work", "Work");
    addCategory("home", "Home");
    for (const char* id : {"a", "b", "c"})
        addReminder(work, id, 100); // notified from 64 h on
    makeModel();
    // Building the model alone schedules nothing. The three notices appear only after the category
    // has been saved below.
    ASSERT_EQ(pendingNotifications().size(), 0); // nothing rescheduled before a change

    model->editCategory("work");
    model->categoryEdit()->setShortName("Home");
    ASSERT_TRUE(model->saveCategory()); // the same short name as another is accepted
    // The id is kept on renaming even though the new short name would give another one. The
    // reminders stay attached, and the check for clashes applies to new categories only.
    EXPECT_EQ(work->id(), "work");
    EXPECT_EQ(work->shortName(), "Home");
    EXPECT_EQ(work->reminders().size(), 3);
    EXPECT_EQ(pendingNotifications().size(), 3);

    model->editCategory("work");
    ASSERT_TRUE(model->deleteCategory());
    EXPECT_TRUE(context().fetch<Reminder>().isEmpty());
    EXPECT_EQ(context().fetch<Category>().size(), 1);
    // The delete must also withdraw the notices scheduled by the rename, or they would announce
    // reminders that no longer exist.
    EXPECT_TRUE(pendingNotifications().isEmpty());
}

TEST_F(RemindersModelTest, CancellingACategoryEditLeavesTheStoreAlone) {
    Category* work = addCategory("work", "Work");
    makeModel();
    model->editCategory("work");
    model->categoryEdit()->setShortName("Changed");
    model->categoryEdit()->setColor("#BA4949");
    model->cancelCategoryEdit();
    EXPECT_EQ(model->categoryEdit(), nullptr);
    EXPECT_EQ(work->shortName(), "Work");
    EXPECT_EQ(work->color(), "#397097");
    // Nothing may be left pending, because a later save of something else would then write the
    // abandoned edit.
    EXPECT_FALSE(context().hasChanges());
}

TEST_F(RemindersModelTest, TheSheetSceneShowsANewQuizInTheFirstCategoryAtTheFixedNow) {
    Category* work = addCategory("work", "Work");
    addCategory("art", "Art");
    addReminder(work, "essay", 24 * 10);
    makeModel();
    EXPECT_EQ(model->sceneEdit(), nullptr); // no scene, no edit

    // A still rendering one week on: the row is marked at that now.
    model->setSnapshotNow(now().addDays(9));
    // The essay is due in 240 hours. Nine days on, 24 remain, which is inside the 36 hour window;
    // at the real clock it would not be marked.
    EXPECT_TRUE(card(1).value("upcoming").toList().at(0).toMap().value("onLocks").toBool());
    model->setSnapshotScene(QStringLiteral("sheet"));
    ASSERT_NE(model->sceneEdit(), nullptr);
    EXPECT_EQ(model->editing(), nullptr); // shown, not kept
    EXPECT_EQ(model->sceneEdit()->categoryId(), "art"); // first by short name, no reminders
    EXPECT_EQ(model->sceneEdit()->title(), "");
    EXPECT_EQ(model->sceneEdit()->kind(), "quiz");
    // The proposed week counts from the snapshot time and not from the clock: 9 + 7 = 16 days from
    // now.
    EXPECT_EQ(model->sceneEdit()->due().date(), now().addDays(16).date());
    EXPECT_FALSE(model->saveReminder()); // nothing to save

    // A real edit takes the sheet; closing it brings the scene back.
    model->addReminderIn("work");
    // Only one of the two may fill the sheet at a time, and the user's edit goes before the scene.
    // The scene itself stays set, which is why cancelling shows it again.
    EXPECT_EQ(model->sceneEdit(), nullptr);
    model->cancelEdit();
    EXPECT_NE(model->sceneEdit(), nullptr);
    model->setSnapshotScene({});
    EXPECT_EQ(model->sceneEdit(), nullptr);
}

TEST_F(RemindersModelTest, TheSheetSceneTakesTheFirstReminderTitle) {
    Category* work = addCategory("work", "Work");
    addReminder(work, "essay", 48);
    makeModel();
    model->setSnapshotScene(QStringLiteral("sheet"));
    ASSERT_NE(model->sceneEdit(), nullptr);
    // Here the first category has a reminder to borrow a title from, and with title and category
    // both filled the edit counts as ready to save.
    EXPECT_EQ(model->sceneEdit()->title(), "Title essay");
    EXPECT_EQ(model->sceneEdit()->categoryId(), "work");
    EXPECT_TRUE(model->sceneEdit()->canSave());
}

TEST_F(RemindersModelTest, LeavingClearsTheImportSummary) {
    makeModel();
    // The summary is kept by the services and not by the model, so it would still be there on the
    // next visit if leaving did not clear it.
    fixture.services->setLastMessage(QString("Imported 3 reminders."));
    model->leave();
    EXPECT_EQ(fixture.services->lastMessage(), std::nullopt);
}

} // namespace
