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
    void show() {
        oneOff("a", at(3, 9), {60, 20});
        oneOff("b", at(3, 9, 30), {60});
        open({QStringLiteral("b")}, true);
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

TEST_F(ConflictResolverViewTest, ResolvingTheLastPairOffersTheCommitAndEscCancels) {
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
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(cancels.size(), 1);
}

} // namespace
