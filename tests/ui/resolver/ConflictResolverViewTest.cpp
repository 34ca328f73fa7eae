#include "ResolverFixture.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

// The resolver on screen over a pair of overlapping one-off sessions.
class ConflictResolverViewTest : public ResolverFixture {
protected:
    void show(bool isImport = true) {
        oneOff("a", at(3, 9), {60, 20});
        oneOff("b", at(3, 9, 30), {60});
        present({QStringLiteral("b")}, isImport);
    }
    // The resolver on screen over the fixture's draft.
    void present(QSet<QString> imported, bool isImport = true) {
        open(std::move(imported), isImport);
        QQmlComponent component(&qml);
        component.setData("import Tessilor\nConflictResolverView { width: 1036 }", QUrl());
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        view.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("model"), QVariant::fromValue<QObject*>(model.get())}})));
        ASSERT_NE(view, nullptr) << component.errorString().toStdString();
        window.resize(1100, 900);
        view->setParentItem(window.contentItem());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Searched by the visual tree: a Repeater's rows are not its QObject children.
    static QQuickItem* find(QQuickItem* root, const QString& name) {
        if (root->objectName() == name)
            return root;
        for (QQuickItem* child : root->childItems()) {
            if (QQuickItem* found = find(child, name))
                return found;
        }
        return nullptr;
    }
    QQuickItem* item(const char* name) {
        QQuickItem* found = find(view.get(), QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString text(const char* name) {
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : QString();
    }
    // With TESSILOR_SCREENSHOTS=<folder>, a picture of the window as it is now.
    void shot(const char* name) {
        const QString folder = qEnvironmentVariable("TESSILOR_SCREENSHOTS");
        if (!folder.isEmpty())
            window.grabWindow().save(folder + QStringLiteral("/resolver-") + QLatin1String(name) +
                                     QStringLiteral(".png"));
    }
    void type(const char* text) {
        for (const char* c = text; *c != 0; ++c)
            QTest::keyClick(&window, *c);
    }
    qint64 minutesOfA(int position) const {
        return model->draft().templates.value(QStringLiteral("a")).blocks[position].minutes;
    }

    QQmlEngine qml;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> view;
};

// Each keystroke of "15" must not reach the draft: a block of 1 minute
// would end the overlap on the way and move the pair list under the user.
TEST_F(ConflictResolverViewTest, MinutesAreTakenOnEnterNotWhileTyping) {
    show();
    QQuickItem* field = item("minutes_0_0");
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_1);
    EXPECT_EQ(minutesOfA(0), 60);
    EXPECT_TRUE(model->hasConflict());
    QTest::keyClick(&window, Qt::Key_5);
    EXPECT_EQ(minutesOfA(0), 60);
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(minutesOfA(0), 15);
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("15"));
    EXPECT_TRUE(field->hasActiveFocus()); // the field stays for the next change
}

TEST_F(ConflictResolverViewTest, MinutesAreTakenWhenTheFocusLeavesAndUnreadableTextIsUndone) {
    show();
    QQuickItem* second = item("minutes_0_1");
    ASSERT_NE(second, nullptr);
    second->forceActiveFocus();
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
    type("1x0");
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_EQ(minutesOfA(1), 10);

    second->forceActiveFocus();
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_Backspace);
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(minutesOfA(1), 10);
    EXPECT_EQ(second->property("text").toString(), QStringLiteral("10"));
}

TEST_F(ConflictResolverViewTest, ResolvingTheLastPairOffersTheCommit) {
    show();
    shot("conflict");
    EXPECT_EQ(text("overlapText"), QStringLiteral("50 min"));
    EXPECT_FALSE(item("nextButton")->isEnabled());
    EXPECT_EQ(item("cardTag")->property("text").toString(), QStringLiteral("existing"));
    QSignalSpy commits(model.get(), &ResolverModel::commitRequested);
    QSignalSpy cancels(model.get(), &ResolverModel::cancelRequested);

    QQuickItem* field = item("minutes_0_0");
    field->forceActiveFocus();
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
    type("10");
    QTest::keyClick(&window, Qt::Key_Return);
    // 9:00 + 10 + 20 min ends at 9:30, when b starts.
    EXPECT_FALSE(model->hasConflict());
    EXPECT_TRUE(item("resolvedText")->isVisible());
    shot("resolved");
    QQuickItem* commit = item("commitButton");
    EXPECT_EQ(commit->property("text").toString(), QStringLiteral("Next: review ›"));
    EXPECT_TRUE(commit->hasActiveFocus());
    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_EQ(commits.size(), 1);
    EXPECT_EQ(cancels.size(), 0);
}

// Esc closes an open picker first; with none open it leaves the calendar's
// resolver but never an import, which only "Cancel import" drops.
TEST_F(ConflictResolverViewTest, EscClosesThePickerFirstAndNeverDropsAnImport) {
    show();
    QSignalSpy cancels(model.get(), &ResolverModel::cancelRequested);
    QQuickItem* imported = item("card1");
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(find(imported, QStringLiteral("cardTag"))->property("text").toString(),
              QStringLiteral("from import"));
    auto* timeField = find(imported, QStringLiteral("startField"))->property("timeField").value<QQuickItem*>();
    ASSERT_NE(timeField, nullptr);
    auto* popover = timeField->property("popover").value<QQuickItem*>();
    const auto pickerOpen = [&] { return popover->property("shown").toBool(); };

    EXPECT_TRUE(QTest::qWaitFor([&] { return window.activeFocusItem() == item("keyboardRest"); }));
    timeField->forceActiveFocus();
    QTest::keyClick(&window, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor(pickerOpen));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(pickerOpen());
    EXPECT_TRUE(model->hasConflict());
    EXPECT_EQ(cancels.size(), 0);

    // Down moves the imported session to 10:30, after the other ends: the
    // cards go, and the picker with them.
    QTest::keyClick(&window, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor(pickerOpen));
    QTest::keyClick(&window, Qt::Key_Down);
    EXPECT_FALSE(model->hasConflict());
    EXPECT_FALSE(pickerOpen()) << "the picker outlived its field";
    EXPECT_TRUE(item("commitButton")->hasActiveFocus());
    shot("picker-gone");
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(cancels.size(), 0) << "Esc dropped the import";
    EXPECT_TRUE(item("commitButton")->hasActiveFocus());
}

// Keys reach only a pair on show: the resolver opens with nothing editable
// focused, and when a picker or a block's minutes end the pair on show, the
// keyboard goes back to the resolver, the picker closing, so the keys that
// follow open and move nothing of the next pair.
TEST_F(ConflictResolverViewTest, KeysReachOnlyThePairTheyWereTypedFor) {
    oneOff("a", at(3, 9), {60});
    oneOff("b", at(3, 9, 30), {60});
    oneOff("c", at(4, 9), {60});
    oneOff("d", at(4, 9, 30), {60});
    oneOff("e", at(5, 9), {60});
    oneOff("f", at(5, 9, 30), {60});
    present({QStringLiteral("b"), QStringLiteral("d"), QStringLiteral("f")});
    const auto startOf = [&](const char* id) {
        return model->draft().sessions.value(QString::fromLatin1(id)).start;
    };
    const auto minutesOf = [&](const char* id) {
        return model->draft().templates.value(QString::fromLatin1(id)).blocks[0].minutes;
    };
    QList<QQuickItem*> popovers;
    for (const char* card : {"card0", "card1"}) {
        QQuickItem* field = find(item(card), QStringLiteral("startField"));
        for (const char* part : {"dateField", "timeField"})
            popovers.append(field->property(part).value<QQuickItem*>()->property("popover").value<QQuickItem*>());
    }
    const auto onTheResolver = [&] { return window.activeFocusItem() == item("keyboardRest"); };
    const auto anyPickerOpen = [&] {
        return std::any_of(popovers.begin(), popovers.end(),
                           [](QQuickItem* popover) { return popover->property("shown").toBool(); });
    };
    // The keys a user goes on pressing: none may open or edit anything.
    const auto pressOn = [&] {
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Return, Qt::Key_Space, Qt::Key_Up,
                                  Qt::Key_5, Qt::Key_Return})
            QTest::keyClick(&window, key);
        QTest::qWait(50); // a picker opens on the next turn of the event loop
    };
    const auto untouched = [&](const char* first, const char* second, int day) {
        SCOPED_TRACE(first);
        EXPECT_EQ(startOf(first), at(day, 9));
        EXPECT_EQ(startOf(second), at(day, 9, 30));
        EXPECT_EQ(minutesOf(first), 60);
        EXPECT_EQ(minutesOf(second), 60);
        EXPECT_FALSE(anyPickerOpen());
        EXPECT_TRUE(onTheResolver());
    };

    ASSERT_TRUE(QTest::qWaitFor(onTheResolver)) << "the keyboard starts elsewhere";
    pressOn();
    untouched("a", "b", 3);
    // Tab leads into the first card; its time field's picker moves a to 8:00,
    // past b: c and d take the cards.
    QTest::keyClick(&window, Qt::Key_Tab);
    QTest::keyClick(&window, Qt::Key_Tab);
    QTest::keyClick(&window, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor(anyPickerOpen));
    QTest::keyClick(&window, Qt::Key_Up);
    EXPECT_EQ(startOf("a"), at(3, 8));
    EXPECT_EQ(text("resolverSubtitle").section(QLatin1Char(' '), 0, 3), QStringLiteral("Conflict 1 of 2"));
    shot("picker-closed-on-next-pair");
    pressOn();
    untouched("c", "d", 4);

    // c's minutes: 30 ends the pair, and e and f come.
    QQuickItem* minutes = item("minutes_0_0");
    minutes->forceActiveFocus();
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
    type("30");
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(minutesOf("c"), 30);
    EXPECT_EQ(text("resolverSubtitle").section(QLatin1Char(' '), 0, 3), QStringLiteral("Conflict 1 of 1"));
    pressOn();
    untouched("e", "f", 5);
}

// The calendar's resolver holds an edit that is not saved yet: only its own
// Cancel drops it.
TEST_F(ConflictResolverViewTest, EscLeavesTheCalendarsResolverOpen) {
    show(false);
    QSignalSpy cancels(model.get(), &ResolverModel::cancelRequested);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.activeFocusItem() == item("keyboardRest"); }));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(cancels.size(), 0) << "Esc dropped the edit";
}

} // namespace
