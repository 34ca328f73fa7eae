#include "session/SessionEngineFixture.h"
#include "platform/fake/FakeCoverWindows.h"
#include "ui/session/SessionPresenter.h"
#include "ui/session/SessionWindowFactory.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QScreen>
#include <QQuickWindow>
#include <QTest>

// The real presenter beside a running engine, driven by hand: the engine
// itself still talks to its recording presenter.
class SessionDialogTest : public SessionEngineTest {
protected:
    void startSession(bool compositor = true, QList<SessionBlock> blocks = {work(25), rest(5), work(20)}) {
        const QDateTime start = at(2025, 3, 10, 10);
        scheduleBlocks(QStringLiteral("a"), start, numbered(blocks));
        launch(start.addSecs(60));
        engine().start();
        engine().startSession();
        ASSERT_TRUE(engine().current());
        FakePlatform& p = app->platform;
        p.coverWindows.compositor = compositor;
        presenter = std::make_unique<SessionPresenter>(SessionPresenter::Collaborators{
            p.clock, p.coverWindows, p.appRegistry, p.appWindows, p.presentation,
            p.lockdownShortcuts, p.escKeys, p.applications, p.identity,
            [this] { return calendar; }});
        presenter->show(&engine(), engine().current()->run.blocks.first());
    }
    QString confirmOpacity() {
        auto* button = dialogContent()->findChild<QQuickItem*>(QStringLiteral("confirmButton"));
        return button ? button->property("opacity").toString() : QString();
    }
    QQuickItem* dialogContent() { return presenter->dialog()->contentItem(); }

    std::unique_ptr<SessionPresenter> presenter;
};

TEST_F(SessionDialogTest, ThePanelShowsTheTimerCardOfTheRunningBlock) {
    startSession();
    ASSERT_NE(presenter->panel(), nullptr);
    QQuickItem* root = SessionWindowFactory::rootView(*presenter->panel());
    ASSERT_NE(root, nullptr) << "the timer panel's view did not load";
    // The card and its 40 px around it.
    EXPECT_EQ(presenter->panel()->width(), 460 + 80);
    EXPECT_GT(presenter->panel()->height(), 80);
}

// The end of a rest shows a larger card, moved as need be to stay on
// screen; the next block's card is back where the panel stood before, in its
// corner or where the user moved it.
TEST_F(SessionDialogTest, AfterTheEndOfARestThePanelIsBackInItsPlace) {
    startSession(true, {work(25), rest(5), work(20), rest(5), work(20)});
    QQuickWindow* panel = presenter->panel();
    ASSERT_NE(panel, nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const auto settle = [] { QCoreApplication::processEvents(); };
    const auto nextBlock = [&] {
        presenter->show(&engine(), engine().current()->run.blocks[engine().current()->run.blockIndex]);
        settle();
    };
    settle();
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "moved by the user" : "in its corner");
        if (moved) {
            panel->setPosition(panel->position() - QPoint(30, 20));
            settle();
        }
        const QRect before = panel->geometry();
        // Too near the edge for the end-of-rest card, 60 px wider.
        ASSERT_EQ(before.right(), screen.right() - (moved ? 30 : 0));
        advance(moved ? 20 * 60 : 25 * 60 + 1); // the rest begins
        nextBlock();
        advance(5 * 60 - 20);
        settle();
        ASSERT_EQ(panel->width(), 520 + 2 * SessionPresenter::panelInset) << "no end-of-rest card";
        EXPECT_TRUE(screen.contains(panel->geometry()));
        advance(21);
        nextBlock();
        EXPECT_EQ(panel->geometry(), before);
    }
}

TEST_F(SessionDialogTest, PauseOpensOnlyWhileTheRunIsActiveAndConfirmingPauses) {
    startSession();
    presenter->showPauseDialog();
    ASSERT_NE(presenter->dialog(), nullptr);
    EXPECT_TRUE(presenter->chrome()->dialogOpen());
    EXPECT_EQ(confirmOpacity(), QStringLiteral("0.5")); // no reason yet

    presenter->confirmPause(15, QStringLiteral("  phone call "));
    EXPECT_EQ(presenter->dialog(), nullptr);
    EXPECT_EQ(presenter->backdropCount(), 0);
    EXPECT_EQ(runPhase(), SessionRun::Phase::Kind::paused);
    ASSERT_EQ(logged(EventKind::pause).size(), 1);
    EXPECT_EQ(logged(EventKind::pause).first()->reason(), QStringLiteral("  phone call "));

    presenter->showPauseDialog(); // paused: no pause dialog
    EXPECT_EQ(presenter->dialog(), nullptr);
}

TEST_F(SessionDialogTest, TheEndEarlyDialogReplacesAnOpenDialog) {
    startSession();
    presenter->showPauseDialog();
    presenter->showOverrideDialog();
    ASSERT_NE(presenter->dialog(), nullptr);
    EXPECT_EQ(presenter->backdropCount(), qsizetype(QGuiApplication::screens().size()));
    auto* total = presenter->dialog()->contentItem()->findChild<QQuickItem*>(
        QStringLiteral("totalMissed"));
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->property("text").toString(), QStringLiteral("45 min"));

    presenter->closeDialog();
    EXPECT_FALSE(presenter->chrome()->dialogOpen());
    EXPECT_TRUE(engine().current().has_value()); // cancelling ends nothing
}

// Every tick of a block shows its card again; an open dialog and its
// backdrops stay over the panel all the same, as every raise keeps them.
TEST_F(SessionDialogTest, AnOpenDialogStaysOverThePanelAsTheBlockGoesOn) {
    startSession();
    presenter->showOverrideDialog();
    ASSERT_NE(presenter->dialog(), nullptr);
    const QList<QWindow*>& raised = app->platform.coverWindows.raised;
    for (const SessionBlock& block : engine().current()->run.blocks) {
        SCOPED_TRACE(block.label.toStdString());
        presenter->show(&engine(), block);
        presenter->raise();
        ASSERT_FALSE(raised.isEmpty());
        EXPECT_EQ(raised.last(), presenter->dialog());
        EXPECT_GT(raised.lastIndexOf(presenter->dialog()), raised.lastIndexOf(presenter->panel()));
    }
}

// A busy desktop may hand over the keys typed right after a click on the
// reason box before the click itself: the box has the keyboard from the start.
TEST_F(SessionDialogTest, TypingGoesToTheReasonBoxAsSoonAsADialogOpens) {
    startSession();
    for (const bool pause : {true, false}) {
        SCOPED_TRACE(pause ? "pause dialog" : "end-early dialog");
        pause ? presenter->showPauseDialog() : presenter->showOverrideDialog();
        QQuickWindow* dialog = presenter->dialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        for (const char letter : {'c', 'a', 'l', 'l'})
            QTest::keyClick(dialog, letter);
        auto* editor = dialogContent()->findChild<QQuickItem*>(QStringLiteral("reasonEditor"));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->property("text").toString(), QStringLiteral("call"));
        EXPECT_EQ(confirmOpacity(), QStringLiteral("1"));
        presenter->closeDialog();
    }
}

TEST_F(SessionDialogTest, HoldingEscFiveSecondsOpensTheEndEarlyDialog) {
    startSession();
    app->platform.escKeys.press();
    advance(5);
    ASSERT_NE(presenter->dialog(), nullptr);
    EXPECT_EQ(presenter->chrome()->escProgress(), 0);
    EXPECT_EQ(presenter->chrome()->escSecondsLeft(), 5);

    // With the dialog open Esc neither starts nor ends a hold.
    app->platform.escKeys.press();
    clock().advance(std::chrono::milliseconds(500));
    EXPECT_FALSE(presenter->escTracker().isPressed());
}

TEST_F(SessionDialogTest, OpeningADialogEndsAHoldUnderWay) {
    startSession();
    app->platform.escKeys.press();
    clock().advance(std::chrono::milliseconds(2000));
    presenter->showPauseDialog();
    EXPECT_FALSE(presenter->escTracker().isPressed());
    EXPECT_EQ(presenter->chrome()->escProgress(), 0);

    presenter->closeDialog();
    clock().advance(std::chrono::milliseconds(4000)); // no end-early dialog behind the user's back
    EXPECT_EQ(presenter->dialog(), nullptr);
}

// Without a compositor the clear margin around a card shows black: each
// window is cut to its card, also when the card changes size.
TEST_F(SessionDialogTest, ThePanelAndTheDialogsAreCutToTheirCardsAsTheCardsChange) {
    startSession();
    FakeCoverWindows& covers = app->platform.coverWindows;
    QQuickWindow* panel = presenter->panel();
    ASSERT_NE(panel, nullptr);
    const auto outline = [&](QWindow* window) { return covers.windows.value(window).outline; };
    // The card stands 40 px inside the panel, its corners rounded.
    const auto expectCutToCard = [&](QQuickWindow* window, int width, int radius) {
        const QRegion cut = outline(window);
        EXPECT_EQ(cut.boundingRect(), QRect(40, 40, width, window->height() - 80));
        EXPECT_FALSE(cut.contains(QPoint(41, 41)));
        EXPECT_TRUE(cut.contains(QPoint(40 + radius, 40)));
        EXPECT_TRUE(cut.contains(QPoint(40, 40 + radius)));
    };

    SCOPED_TRACE("work card");
    expectCutToCard(panel, 460, 22);
    for (const bool pause : {true, false}) {
        pause ? presenter->showPauseDialog() : presenter->showOverrideDialog();
        ASSERT_NE(presenter->dialog(), nullptr);
        SCOPED_TRACE(pause ? "pause dialog" : "end-early dialog");
        expectCutToCard(presenter->dialog(), 440, 18);
    }
    presenter->closeDialog();

    advance(25 * 60 + 1);
    SCOPED_TRACE("rest card");
    expectCutToCard(panel, 460, 22);
    advance(5 * 60 - 20);
    SCOPED_TRACE("end-of-rest card");
    expectCutToCard(panel, 520, 24);
}

TEST_F(SessionDialogTest, WithoutACompositorTheRoundedEdgesBlendIntoTheCard) {
    startSession(false);
    FakeCoverWindows& covers = app->platform.coverWindows;
    const auto cardColour = [](QQuickWindow* window) {
        for (const QQuickItem* card :
             window->contentItem()->findChildren<QQuickItem*>(QStringLiteral("windowCard")))
            if (card->isVisible())
                return card->property("color").value<QColor>();
        return QColor();
    };
    EXPECT_EQ(presenter->panel()->color(), cardColour(presenter->panel()));
    EXPECT_EQ(presenter->panel()->color().alpha(), 255);
    presenter->showPauseDialog();
    EXPECT_EQ(presenter->dialog()->color(), QColor(Qt::white));

    // With a compositor the margin stays clear, its shadow drawn.
    covers.compositor = true;
    presenter->closeDialog();
    presenter->showPauseDialog();
    EXPECT_EQ(presenter->dialog()->color().alpha(), 0);
}

// The dims hold the keys on a window of their own, once per hold, never on
// the panel (a click on it must leave the browser in front), and never over
// an open dialog, whose reason box keeps them.
TEST_F(SessionDialogTest, TheDimsHoldTheKeysNeitherOnThePanelNorOverADialog) {
    startSession();
    FakeCoverWindows& covers = app->platform.coverWindows;
    covers.focused.clear();
    presenter->setDim(true, true);
    presenter->setDim(true, true);
    QWindow* holder = presenter->focusHolder();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(covers.focused, QList<QWindow*>{holder});
    EXPECT_TRUE(holder->isVisible());
    EXPECT_TRUE(presenter->panel()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    presenter->setDim(false, false);
    EXPECT_FALSE(holder->isVisible());

    presenter->showPauseDialog();
    ASSERT_NE(presenter->dialog(), nullptr);
    EXPECT_EQ(covers.focused.last(), presenter->dialog());
    covers.focused.clear();
    presenter->setDim(true, true);
    EXPECT_TRUE(covers.focused.isEmpty());
    EXPECT_FALSE(presenter->dimFocusHeld());
    presenter->closeDialog();
    presenter->setDim(true, true); // the next tick
    EXPECT_EQ(covers.focused, QList<QWindow*>{holder});
    EXPECT_TRUE(presenter->panel()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
}
