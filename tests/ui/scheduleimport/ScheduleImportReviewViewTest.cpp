/*
 * Takes a small schedule document through the import model, builds the QML review on that model in
 * a real window, then reads item texts and sends mouse clicks. A test calls show() before anything
 * else, because the view is null until then. Items are found by objectName, so those names tie the
 * QML to the tests. What a click does is read back from the store, the requested section and the
 * model's step.
 */
#include "services/ServicesFixture.h"

#include "schedule/ScheduleStore.h"
#include "ui/scheduleimport/ScheduleImportModel.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The review of a prepared import on screen, over a real store.
class ScheduleImportReviewViewTest : public ::testing::Test, protected ServicesFixture {
protected:
    void show() {
        // Weekdays 3 and 5 are Tuesday and Thursday: up to the end on March 28 they fall on March
        // 11, 13, 18, 20, 25 and 27. With the single session on March 12 that makes the 7
        // occurrences the range text expects.
        model.loop()->loadText(QStringLiteral(R"({"version": 1, "templates": [{"id": "t", "name": "Study",
            "blocks": [{"label": "Reading", "activity": "History", "kind": "work", "minutes": 25},
                       {"label": "Rest", "activity": "", "kind": "rest", "minutes": 5}]}],
            "sessions": [{"id": "w", "templateId": "t", "scheduledStart": "2025-03-11T18:00:00+01:00",
                          "recurrence": {"freq": "weekly", "byWeekday": [3, 5],
                                         "start": "2025-03-11T18:00:00+01:00",
                                         "end": "2025-03-28T23:00:00+01:00"}},
                         {"id": "o", "templateId": "t", "scheduledStart": "2025-03-12T09:00:00+01:00"}]})"));
        ASSERT_TRUE(model.loop()->check());
        model.checkPassed();
        ASSERT_EQ(model.step(), 3);
        QQmlComponent component(&qml);
        component.setData("import Tessilor\nScheduleImportReview { width: 1000 }", QUrl());
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        // The model is set as an initial property so that bindings find it when they are first
        // evaluated.
        view.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("model"), QVariant::fromValue<QObject*>(&model)}})));
        ASSERT_NE(view, nullptr);
        window.resize(1040, 700);
        view->setParentItem(window.contentItem());
        view->setPosition({20, 20});
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QString folder = qEnvironmentVariable("TESSILOR_SCREENSHOTS");
        if (!folder.isEmpty())
            window.grabWindow().save(folder + QStringLiteral("/schedule-review.png"));
    }
    // Walks the visual tree, parent before children, because items made by a QML repeater or list
    // need not be QObject children of the root. The expected text lists depend on this order.
    static QList<QQuickItem*> named(QQuickItem* root, const QString& name) {
        QList<QQuickItem*> found;
        if (root->objectName() == name)
            found.append(root);
        for (QQuickItem* child : root->childItems())
            found += named(child, name);
        return found;
    }
    QStringList texts(const char* name) {
        QStringList list;
        for (QQuickItem* item : named(view.get(), QString::fromLatin1(name)))
            list.append(item->property("text").toString());
        return list;
    }
    void click(const char* name) {
        const QList<QQuickItem*> items = named(view.get(), QString::fromLatin1(name));
        ASSERT_EQ(items.size(), 1) << name;
        QQuickItem* button = items.first();
        // Scene coordinates include the view's offset of 20 pixels and are what mouseClick takes
        // for a window.
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
    }

    ScheduleImportModel model{*services};
    QQmlEngine qml;
    QQuickWindow window;
    // Owns the item, which its visual parent does not. Declared last, it is destroyed first, while
    // the window, the engine and the model it points to still exist.
    std::unique_ptr<QQuickItem> view;
};

TEST_F(ScheduleImportReviewViewTest, ListsTheTemplatesAndSessionsWithTheirTexts) {
    show();
    EXPECT_EQ(texts("countsText"),
              QStringList{QStringLiteral("Passed · 0 conflicts · 2 sessions · 1 template")});
    EXPECT_EQ(texts("rangeText"), QStringList{QStringLiteral("Mar 11 to Mar 27 · 7 occurrences")});
    EXPECT_EQ(texts("rowTitle"), (QStringList{"Study", "Study", "Study"}));
    EXPECT_EQ(texts("rowSubtitle"), (QStringList{QStringLiteral("Reading 25 · rest 5"),
                                                 QStringLiteral("Tue, Thu · 6:00 PM"),
                                                 QStringLiteral("Wed, Mar 12 · 9:00 AM")}));
    // 30 min is the sum of the template's blocks, 25 of work and 5 of rest.
    EXPECT_EQ(texts("rowTrailing"), (QStringList{"30 min", "weekly until Mar 28", "once"}));
}

TEST_F(ScheduleImportReviewViewTest, AddToCalendarSavesAndBackReturnsToTheCheck) {
    show();
    click("addButton");
    EXPECT_EQ(ScheduleStore::load(services->context(), calendar).sessions.size(), 2);
    EXPECT_EQ(services->requestedSection(), MainSection::calendar);
    click("backButton");
    EXPECT_EQ(model.step(), 1);
}

} // namespace
