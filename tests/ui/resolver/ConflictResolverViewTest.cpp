#include "ResolverFixture.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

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
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->hasActiveFocus(); })); // where the keyboard starts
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

    EXPECT_TRUE(QTest::qWaitFor([&] { return item("minutes_0_0")->hasActiveFocus(); }));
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

// A picker left open as its pair gives way to the next closes: the keys
// that follow reach no session the user was not shown in it.
TEST_F(ConflictResolverViewTest, APickerEditsOnlyThePairItWasOpenedFor) {
    oneOff("a", at(3, 9), {60});
    oneOff("b", at(3, 9, 30), {60});
    oneOff("c", at(4, 9), {60});
    oneOff("d", at(4, 9, 30), {60});
    present({QStringLiteral("b"), QStringLiteral("d")});
    QQuickItem* first = item("card0");
    ASSERT_NE(first, nullptr);
    auto* timeField = find(first, QStringLiteral("startField"))->property("timeField").value<QQuickItem*>();
    ASSERT_NE(timeField, nullptr);
    auto* popover = timeField->property("popover").value<QQuickItem*>();
    const auto pickerOpen = [&] { return popover->property("shown").toBool(); };
    const auto startOf = [&](const char* id) {
        return model->draft().sessions.value(QString::fromLatin1(id)).start;
    };

    EXPECT_TRUE(QTest::qWaitFor([&] { return item("minutes_0_0")->hasActiveFocus(); }));
    timeField->forceActiveFocus();
    QTest::keyClick(&window, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor(pickerOpen));
    // Up: a starts at 8:00 and ends before b; c and d take the cards.
    QTest::keyClick(&window, Qt::Key_Up);
    EXPECT_EQ(startOf("a"), at(3, 8));
    EXPECT_EQ(text("resolverSubtitle").section(QLatin1Char(' '), 0, 3), QStringLiteral("Conflict 1 of 1"));
    EXPECT_FALSE(pickerOpen()) << "the picker stayed on another pair";
    shot("picker-closed-on-next-pair");
    QTest::keyClick(&window, Qt::Key_Up);
    EXPECT_EQ(startOf("c"), at(4, 9));
    EXPECT_TRUE(model->hasConflict());
}

// The calendar's resolver holds an edit that is not saved yet: only its own
// Cancel drops it.
TEST_F(ConflictResolverViewTest, EscLeavesTheCalendarsResolverOpen) {
    show(false);
    QSignalSpy cancels(model.get(), &ResolverModel::cancelRequested);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("minutes_0_0")->hasActiveFocus(); }));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(cancels.size(), 0) << "Esc dropped the edit";
}

} // namespace
