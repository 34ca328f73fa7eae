/*
 * Runs the start-nag card in a real window against a session engine that is already nagging. Each
 * test calls nag() first, which brings the engine into that phase and then builds the model and
 * the view on top of it. From there time moves through advance() and input through mouse clicks,
 * and the results are read from both the card's texts and the engine's state.
 */
#include "session/SessionEngineFixture.h"
#include "ui/session/StartNagModel.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// The start-nag card on screen over a real engine whose session nags: its
// texts follow the engine's clock and its buttons reach the engine.
class StartNagViewTest : public SessionEngineTest {
protected:
    // A failed ASSERT in here leaves only this function, not the test that called it.
    void nag() {
        const QDateTime start = at(2025, 3, 10, 10);
        scheduleBlocks(QStringLiteral("a"), start, numbered({work(25), rest(5), work(20)}));
        launch(start.addSecs(60));
        engine().start();
        advance(2); // the nag lock engages and the countdown begins
        ASSERT_TRUE(lock().phase().isEngaged(LockKind::sessionNag));

        model = std::make_unique<StartNagModel>();
        model->setCalendar([this] { return calendar; });
        model->setEngine(&engine());

        QQmlComponent component(&qml);
        component.setData("import Tessilor\nStartNagView { width: 760 }", QUrl());
        // The model is passed in at creation, so the card's bindings have it from their first
        // evaluation.
        view.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("model"), QVariant::fromValue<QObject*>(model.get())}})));
        ASSERT_NE(view, nullptr) << component.errorString().toStdString();
        window.resize(800, 700);
        // This sets only the visual parent; the unique_ptr still owns the item.
        view->setParentItem(window.contentItem());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Looks items up by objectName. A missing one fails the test but still returns null, so
    // callers check before using it.
    QQuickItem* item(const char* name) {
        auto* found = view->findChild<QQuickItem*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString text(const char* name) {
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : QString();
    }
    void click(const char* name) {
        QQuickItem* button = item(name);
        ASSERT_NE(button, nullptr);
        // The click is sent to the window, so the button's centre is mapped from its own
        // coordinates to the scene's.
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
    }

    // Members are destroyed in reverse order: the view goes first, then the model it is bound to,
    // the window and the QML engine.
    QQmlEngine qml;
    QQuickWindow window;
    std::unique_ptr<StartNagModel> model;
    std::unique_ptr<QQuickItem> view;
};

TEST_F(StartNagViewTest, ShowsTheNaggingSessionAndCountsDownWithTheEngine) {
    nag();
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(text("name"), QStringLiteral("a study"));
    EXPECT_EQ(text("startBy"), QStringLiteral("No later session: window stays open"));
    const QDateTime deadline = *engine().current()->run.phase.until;
    // Stops 200 seconds before the deadline, and 200 = 3 * 60 + 20 gives 3:20.
    advance(now().secsTo(deadline) - 200);
    EXPECT_EQ(text("countdown"), QStringLiteral("3:20"));
    EXPECT_EQ(text("resets"), QStringLiteral("Resets so far: 0 \u00B7 each one is logged"));
}

TEST_F(StartNagViewTest, FiveMoreMinutesPutsTheDeadlineOffAndCountsTheReset) {
    nag();
    // Some of the countdown is used up first, so the check below shows that the new deadline is
    // 300 seconds from the click.
    advance(100);
    click("moreTimeButton");
    EXPECT_EQ(engine().current()->run.resets, 1);
    EXPECT_EQ(engine().current()->run.phase, SessionRun::Phase::nagging(now().addSecs(300)));
    EXPECT_EQ(logged(EventKind::nagReset).size(), 1);
    EXPECT_EQ(text("countdown"), QStringLiteral("5:00"));
    EXPECT_EQ(text("resets"), QStringLiteral("Resets so far: 1 \u00B7 each one is logged"));
}

TEST_F(StartNagViewTest, StartHandsTheSessionToTheEngineAndLiftsTheNag) {
    nag();
    click("startButton");
    EXPECT_EQ(runPhase(), SessionRun::Phase::Kind::active);
    EXPECT_FALSE(lock().phase().isEngaged(LockKind::sessionNag));
}

TEST_F(StartNagViewTest, AReleasedEngineLeavesTheCardEmpty) {
    nag();
    // The model still points at this engine when it goes, and has to drop the pointer by itself.
    app->engine.reset();
    EXPECT_EQ(model->engine(), nullptr);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(view->implicitHeight(), 0);
}
