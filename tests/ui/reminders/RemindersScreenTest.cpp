/*
 * Loads the reminders screen from QML into a real window and operates it with mouse and key
 * events, so layout, focus and bindings are tested along with the model. A test inserts and saves
 * its data, calls show(), and then finds items by object name in the visual tree. The first two
 * tests follow the add sheet through a failed save. The others measure the rows at several window
 * sizes, checking that texts are whole, that columns meet and that a shortened name can be read on
 * hover.
 */
#include "services/ServicesFixture.h"

#include "db/ModelContext.h"
#include "db/StoreError.h"
#include "model/Category.h"
#include "model/Reminder.h"

#include "ui/ViewPicture.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The reminders page as the main window hosts it, over a real store.
class RemindersScreenTest : public ::testing::Test {
protected:
    ModelContext& context() { return fixture.services->context(); }

    // A failed assertion here ends only this function, not the test. The loops below therefore
    // wrap the call, so that they do not go on with a null root.
    void show(int width = 1000, int height = 760) {
        QQmlComponent component(&qml);
        component.setData("import Tessilor\n"
                          "ModalStage {\n"
                          "  property alias services: screen.services\n"
                          "  RemindersScreen { id: screen; anchors.fill: parent } }",
                          QUrl());
        // The services are passed as an initial property, so the bindings already find them when
        // they are first evaluated. If creation fails the cast gives null and the component's
        // error text explains why.
        root.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("services"), QVariant::fromValue<QObject*>(fixture.services.get())},
             {QStringLiteral("width"), width},
             {QStringLiteral("height"), height}})));
        ASSERT_NE(root, nullptr) << component.errorString().toStdString();
        ASSERT_TRUE(ViewPicture::present(window, root.get(), width, height));
    }
    // Every item of that name, through the visual tree.
    void collect(const QString& name, QList<QQuickItem*>& found, QQuickItem* from = nullptr) {
        from = from ? from : root.get();
        if (from->objectName() == name)
            found << from;
        for (QQuickItem* child : from->childItems())
            collect(name, found, child);
    }
    // Searched through the visual tree: the modal's card is inside the stage too.
    QQuickItem* item(const QString& name, QQuickItem* from = nullptr) {
        from = from ? from : root.get();
        if (from->objectName() == name)
            return from;
        for (QQuickItem* child : from->childItems())
            if (QQuickItem* found = item(name, child))
                return found;
        return nullptr;
    }
    void click(const QString& name) {
        QQuickItem* button = item(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        // The event goes to the window at this point and not to the item, so an item that is
        // covered, off screen or still moving would not receive it.
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
    }
    // With TESSILOR_SCREENSHOTS set, the window as it is now, for a person to look at.
    void screenshot(const QString& name) {
        const QString folder = qEnvironmentVariable("TESSILOR_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        // Gives the scene a moment to draw the latest change before the window is grabbed.
        QTest::qWait(50);
        window.grabWindow().save(folder + QStringLiteral("/reminders-screen-") + name
                                 + QStringLiteral(".png"));
    }
    // Does not save, so a test has to save the context itself once its data is complete. The hours
    // count from the fixed 9:00 and may be negative.
    void addReminder(Category* category, const QString& id, const QString& title, qint64 hours) {
        auto* r = new Reminder(id, title, fixture.at(9, 0).addSecs(hours * 3600), ReminderKind::exam);
        context().insert(r);
        if (category)
            category->addReminder(r);
    }

    // Members are destroyed in reverse order: the page goes first, then the window, the engine and
    // finally the services that the page uses.
    ServicesFixture fixture;
    QQmlEngine qml;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
};

TEST_F(RemindersScreenTest, AFailedSaveKeepsTheSheetOpenWithItsErrorAndTheTyping) {
    auto* work = new Category("work", "Work", "Coursework", "#BA4949");
    context().insert(work);
    addReminder(work, "r1", "Statistics exam", 30);
    addReminder(work, "r2", "Lab report", 24 * 5);
    addReminder(work, "r3", "Old essay", -24 * 3);
    addReminder(nullptr, "r4", "Reminder left without a category", 24 * 2);
    context().save();
    show();
    screenshot("list");
    ASSERT_NE(item("editCategory_work"), nullptr);
    EXPECT_NE(item("editReminder_r4"), nullptr) << "a reminder without category is not listed";

    click("addReminder");
    QQuickItem* title = item("reminderTitle");
    ASSERT_NE(title, nullptr) << "the sheet did not open";
    // The title has the focus as soon as the sheet opens. The keys below are sent to the window
    // without a click into the field and would otherwise go elsewhere.
    EXPECT_TRUE(title->hasActiveFocus());
    for (const char c : std::string("Reading week"))
        QTest::keyClick(&window, c);
    context().failNextSave(StoreError::store(StoreError::injectedFailure, "disk full"));
    click("saveReminder");
    screenshot("failed-save");
    ASSERT_NE(item("reminderTitle"), nullptr) << "the sheet closed after a failed save";
    // The typing has to survive as well as the sheet, because the second click on save further
    // down uses it without entering anything again.
    EXPECT_EQ(item("reminderTitle")->property("text").toString(), "Reading week");
    EXPECT_TRUE(item("sheetError")->property("text").toString().startsWith(
        "Could not save the reminder: "));
    EXPECT_FALSE(context().hasChanges());

    click("saveReminder");
    EXPECT_EQ(item("reminderTitle"), nullptr);
    // Four reminders from the setup and the new one. A leftover from the failed attempt would make
    // it six.
    EXPECT_EQ(context().fetch<Reminder>().size(), 5);
    EXPECT_EQ(item("pageMessage")->property("text").toString(), "Added Reading week.");
    screenshot("added");
}

// A message on screen is always the latest: a name clash after a failed save
// says so, not the save's old error.
TEST_F(RemindersScreenTest, ANameClashAfterAFailedSaveShowsTheClash) {
    context().insert(new Category("work", "Work", "Coursework", "#BA4949"));
    context().save();
    show();
    click("addReminder");
    ASSERT_NE(item("reminderTitle"), nullptr);
    for (const char c : std::string("Essay"))
        QTest::keyClick(&window, c);
    context().failNextSave(StoreError::store(StoreError::injectedFailure, "disk full"));
    click("saveReminder");
    ASSERT_FALSE(item("sheetError")->property("text").toString().isEmpty());

    click("newCategoryChip");
    // The fold opens with an animation. Until its progress reaches 1 the fields inside are still
    // moving, and a click aimed at a centre could miss.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return item("newCategoryFold")->property("progress").toDouble() == 1.0; }, 2000));
    click("newCategoryShort");
    // The blanks are cut before names are compared, so this clashes with "Work" and the note shows
    // the name without them.
    for (const char c : std::string(" Work "))
        QTest::keyClick(&window, c);
    click("newCategoryAdd");
    EXPECT_EQ(item("categoryNote")->property("text").toString(),
              "A category called Work already exists.");
    // The sheet still holds the error of the failed save at this point, and it must give way to
    // the note about the clash.
    EXPECT_FALSE(item("sheetError")->isVisible());
    EXPECT_EQ(context().fetch<Category>().size(), 1);
}

// Titles and dates are drawn whole at the sizes the main window is maximised
// to on 1280×800, 1366×768 and 1920×1080 screens: the date column is as wide
// and due columns are as wide as their texts, and no badge column stands
// empty beside them.
TEST_F(RemindersScreenTest, TitlesAndDatesAreWholeWhenThereIsRoom) {
    auto* work = new Category("work", "Work", "Coursework", "#BA4949");
    context().insert(work);
    addReminder(work, "r1", "Statistics exam, chapter 4", 24 * 5 + 1);
    addReminder(work, "r2", "Lab report on enzymes", 24 * 6 + 3);
    context().save();
    for (const auto& [width, height] : QList<std::pair<int, int>>{{1048, 740}, {1134, 708}, {1688, 1020}}) {
        SCOPED_TRACE(width);
        ASSERT_NO_FATAL_FAILURE(show(width, height));
        ViewPicture::save(window, QStringLiteral("reminders-rows-%1").arg(width));
        QList<QQuickItem*> texts;
        collect(QStringLiteral("reminderRowTitle"), texts);
        collect(QStringLiteral("reminderRowDate"), texts);
        // Two reminders give two titles and two dates. The count also guards the loop, which would
        // pass without checking anything if no item were found.
        ASSERT_EQ(texts.size(), 4);
        for (QQuickItem* text : texts) {
            SCOPED_TRACE(text->property("text").toString().toStdString());
            EXPECT_FALSE(text->property("truncated").toBool());
            // A text can be unshortened and still run past its row, so the area actually drawn is
            // compared with the row's rectangle in scene coordinates.
            const QRectF row = text->parentItem()->mapRectToScene(
                QRectF(0, 0, text->parentItem()->width(), text->parentItem()->height()));
            EXPECT_TRUE(row.contains(ViewPicture::drawnText(text)));
        }
        // Takes the old page down before the next size is shown, so that only one page is ever in
        // the window.
        root.reset();
    }
}

// A long title takes what the row's other columns leave: those stay whole,
// and the title is cut only where its column ends at the date.
TEST_F(RemindersScreenTest, ALongTitleTakesWhatTheOtherColumnsLeave) {
    auto* work = new Category("work", "Work", "Coursework", "#BA4949");
    context().insert(work);
    addReminder(work, "r1", "Chemistry quiz on reaction kinetics and equilibrium", 24 * 5 + 1);
    addReminder(work, "r2", "Read chapters four to nine of the organic chemistry textbook, with "
                            "the worked problems at the end of each", 24 * 6 + 3);
    context().save();
    for (const auto& [width, height] : QList<std::pair<int, int>>{{1134, 708}, {1688, 1020}}) {
        SCOPED_TRACE(width);
        ASSERT_NO_FATAL_FAILURE(show(width, height));
        ViewPicture::save(window, QStringLiteral("reminders-long-%1").arg(width));
        QList<QQuickItem*> titles;
        QList<QQuickItem*> dates;
        // Both lists are filled in the same tree order, so the same index stands for the same row
        // in each.
        collect(QStringLiteral("reminderRowTitle"), titles);
        collect(QStringLiteral("reminderRowDate"), dates);
        ASSERT_EQ(titles.size(), 2);
        ASSERT_EQ(dates.size(), 2);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(titles[i]->property("text").toString().toStdString());
            EXPECT_FALSE(dates[i]->property("truncated").toBool());
            // Only the left and right edges matter, so a height of 1 is enough.
            const QRectF title = titles[i]->mapRectToScene(QRectF(0, 0, titles[i]->width(), 1));
            const QRectF date = dates[i]->mapRectToScene(QRectF(0, 0, dates[i]->width(), 1));
            // The columns are 12 apart, with 1 allowed for rounding: a title column ending at 400
            // needs a date starting between 411 and 413.
            EXPECT_NEAR(title.right() + 12, date.left(), 1) << "the title column stops short";
            // The implicit width is what the full text would need. If that fits the column, there
            // is no reason for it to be cut.
            if (titles[i]->property("implicitWidth").toReal() <= titles[i]->width()) {
                EXPECT_FALSE(titles[i]->property("truncated").toBool());
            }
        }
        // Both are whole where the screen leaves room for them.
        if (width == 1688) {
            EXPECT_FALSE(titles[0]->property("truncated").toBool());
            EXPECT_FALSE(titles[1]->property("truncated").toBool());
        }
        root.reset();
    }
}

// A category name too long for its card is cut and shows whole under the
// pointer, at the page's width on both laptop screens.
TEST_F(RemindersScreenTest, ACutCategoryNameShowsWholeOnHover) {
    const QString name = QStringLiteral(
        "Introduction to New Testament Greek, readings and weekly vocabulary for the spring term "
        "with the department's own exercises and a review of every chapter before the finals");
    auto* greek = new Category("greek", "NT5150", name, "#397097");
    context().insert(greek);
    addReminder(greek, "r1", "Vocabulary quiz", 24 * 2);
    context().save();
    for (const auto& [width, height] : QList<std::pair<int, int>>{{1048, 740}, {1134, 708}}) {
        SCOPED_TRACE(width);
        ASSERT_NO_FATAL_FAILURE(show(width, height));
        ViewPicture::save(window, QStringLiteral("reminders-category-%1").arg(width));
        QQuickItem* cut = item(QStringLiteral("categoryName"));
        ASSERT_NE(cut, nullptr);
        // Asserted first, because a tip over a name that already fits would prove nothing about
        // shortened ones.
        ASSERT_TRUE(cut->property("truncated").toBool());
        EXPECT_TRUE(ViewPicture::tipShown(window, cut, name));
        root.reset();
    }
}

} // namespace
