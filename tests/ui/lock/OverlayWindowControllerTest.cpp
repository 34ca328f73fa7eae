#include "ui/lock/OverlayFixture.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

namespace {

using namespace std::chrono_literals;

// A prompt's window that counts the key presses it gets.
class PromptWindow : public QWindow {
public:
    int presses = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++presses; }
};

TEST_F(OverlayTest, ShowCoversEveryScreenAboveEverythingAndHandsTheKeyboardToTheCardWindow) {
    overlay.show(LockKind::interrupt, &makeSession());

    const QList<QQuickWindow*> windows = overlay.windows();
    ASSERT_EQ(windows.size(), QGuiApplication::screens().size());
    for (QQuickWindow* window : windows) {
        EXPECT_TRUE(window->isVisible());
        const FakeCoverWindows::Window& cover = platform.coverWindows.windows.value(window);
        EXPECT_EQ(cover.level, CoverWindows::Level::Shielding);
        EXPECT_EQ(cover.covers, window->screen()->geometry());
    }
    EXPECT_EQ(overlay.keyWindow()->screen(), QGuiApplication::primaryScreen());
    EXPECT_TRUE(overlay.keyWindow()->property("takesKeyboardFocus").toBool());
    EXPECT_EQ(platform.keyboard.keyWindow, overlay.keyWindow());
    EXPECT_TRUE(overlay.isShowing());
    EXPECT_EQ(overlay.model().session(), session.get());
    EXPECT_EQ(overlay.model().card(), OverlayModel::Card::Question);
}

TEST_F(OverlayTest, ShowingAgainReplacesTheWindowsAndStartsFromAnUnpressedHold) {
    overlay.show(LockKind::interrupt, &makeSession());
    QQuickWindow* first = overlay.keyWindow();
    send(Qt::Key_Escape);
    platform.clock.advance(1000ms);
    ASSERT_GT(overlay.model().escProgress(), 0);

    overlay.show(LockKind::sessionNag, nullptr);

    EXPECT_NE(overlay.keyWindow(), first);
    EXPECT_EQ(overlay.model().escProgress(), 0);
    EXPECT_FALSE(overlay.tracker().isPressed());
    EXPECT_EQ(overlay.model().card(), OverlayModel::Card::Fallback);
    platform.clock.advance(5000ms);
    EXPECT_EQ(overlay.model().escProgress(), 0); // the old hold's timer is gone
}

TEST_F(OverlayTest, HideFadesTheWindowsOutAndThenDropsTheSession) {
    overlay.show(LockKind::interrupt, &makeSession());
    QQuickWindow* window = overlay.keyWindow();

    overlay.hide();

    EXPECT_FALSE(overlay.isShowing());
    EXPECT_TRUE(window->property("fading").toBool());
    EXPECT_TRUE(platform.coverWindows.windows.value(window).clickThrough);
    EXPECT_EQ(platform.keyboard.keyWindow, nullptr);
    EXPECT_EQ(overlay.model().session(), session.get()); // still drawn while it fades
    platform.clock.advance(249ms);
    EXPECT_GT(overlay.fadingWindowCount(), 0);
    platform.clock.advance(1ms);
    EXPECT_EQ(overlay.fadingWindowCount(), 0);
    EXPECT_EQ(overlay.model().session(), nullptr);
}

TEST_F(OverlayTest, HideWithNothingShownOnlyDropsTheSession) {
    overlay.model().setSession(&makeSession());
    overlay.hide();
    EXPECT_EQ(overlay.model().session(), nullptr);
    EXPECT_EQ(overlay.fadingWindowCount(), 0);
}

TEST_F(OverlayTest, ALockShownWhileTheLastOneFadesKeepsItsWindowsAndSession) {
    overlay.show(LockKind::interrupt, &makeSession());
    overlay.hide();
    platform.clock.advance(100ms);
    overlay.show(LockKind::interrupt, session.get());
    platform.clock.advance(300ms);

    EXPECT_TRUE(overlay.isShowing());
    EXPECT_TRUE(overlay.keyWindow()->isVisible());
    EXPECT_EQ(overlay.model().session(), session.get());
    EXPECT_EQ(overlay.fadingWindowCount(), 0);
}

TEST_F(OverlayTest, SuspendAndResumeActOnlyFromTheRightState) {
    overlay.resume(); // nothing suspended
    EXPECT_FALSE(overlay.isShowing());
    overlay.suspend(); // nothing shown
    EXPECT_FALSE(overlay.isSuspended());

    overlay.show(LockKind::interrupt, &makeSession());
    overlay.suspend();
    QQuickWindow* window = overlay.keyWindow();
    overlay.suspend();
    EXPECT_TRUE(overlay.isSuspended());
    EXPECT_FALSE(overlay.isShowing());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(overlay.keyWindow(), window); // kept, only ordered out
    EXPECT_FALSE(send(Qt::Key_1));          // keys no longer act

    overlay.resume();
    EXPECT_TRUE(overlay.isShowing());
    EXPECT_TRUE(overlay.keyWindow()->isVisible());
    EXPECT_EQ(platform.keyboard.keyWindow, overlay.keyWindow());
    EXPECT_EQ(overlay.model().session(), session.get());
}

TEST_F(OverlayTest, HoldingEscForFiveSecondsSkipsOnceAndANewHoldNeedsANewPress) {
    int holds = 0;
    overlay.setOnEscHold(nullptr, [&] { ++holds; });
    overlay.show(LockKind::interrupt, &makeSession());

    EXPECT_TRUE(send(Qt::Key_Escape));
    platform.clock.advance(2500ms);
    EXPECT_NEAR(overlay.model().escProgress(), 0.5, 0.011);
    // Key repeats neither restart nor extend the hold; X11's repeat releases end nothing.
    EXPECT_TRUE(send(Qt::Key_Escape, false, {}, true));
    EXPECT_TRUE(send(Qt::Key_Escape, true, {}, true));
    platform.clock.advance(2500ms);
    EXPECT_EQ(holds, 1);
    EXPECT_EQ(overlay.model().escProgress(), 0);

    send(Qt::Key_Escape, true, {}, true); // still held after the skip
    platform.clock.advance(6000ms);
    EXPECT_EQ(holds, 1);
    EXPECT_EQ(overlay.model().escProgress(), 0);
}

// X11 repeats a held key as a release and a press sharing one time stamp
// (every 40 ms after 660 ms); the toolkit flags some of them as repeats and
// misses others, and with detectable auto-repeat only the presses come.
TEST_F(OverlayTest, AutoRepeatOfAHeldEscNeitherRestartsNorBreaksTheHold) {
    int holds = 0;
    overlay.setOnEscHold(nullptr, [&] { ++holds; });
    overlay.show(LockKind::interrupt, &makeSession());

    EXPECT_TRUE(sendEsc(true, 1000));
    int at = 0;
    for (int repeat = 0; at + 40 < 5000; ++repeat) {
        const int next = repeat == 0 ? 660 : at + 40;
        platform.clock.advance(std::chrono::milliseconds(next - at));
        at = next;
        const quint64 stamp = 1000 + quint64(at);
        if (repeat % 3 == 2) {
            EXPECT_TRUE(sendEsc(true, stamp)); // a press alone
            continue;
        }
        const bool flagged = repeat % 3 == 1;
        EXPECT_TRUE(sendEsc(false, stamp, flagged));
        EXPECT_TRUE(sendEsc(true, stamp, flagged));
    }
    EXPECT_EQ(holds, 0);
    EXPECT_GT(overlay.model().escProgress(), 0.95);
    platform.clock.advance(std::chrono::milliseconds(5000 - at));
    EXPECT_EQ(holds, 1);

    // Still held: the repeats after the skip start nothing.
    sendEsc(false, 6040);
    sendEsc(true, 6040);
    sendEsc(true, 6080);
    platform.clock.advance(6000ms);
    EXPECT_EQ(holds, 1);
    EXPECT_EQ(overlay.model().escProgress(), 0);
}

// Esc held on as the last lock lifted: its release went elsewhere, and the
// toolkit reads the next press as a repeat. The desktop-wide watch knows better.
TEST_F(OverlayTest, TheDesktopWideWatchTellsAFreshEscFromARepeatTheToolkitMistookItFor) {
    int holds = 0;
    overlay.setOnEscHold(nullptr, [&] { ++holds; });
    EXPECT_FALSE(platform.escKeys.running);
    overlay.show(LockKind::interrupt, &makeSession());
    EXPECT_TRUE(platform.escKeys.running);

    EXPECT_TRUE(sendEsc(true, 1000, true));
    platform.escKeys.press(false, 1000);
    platform.clock.advance(5000ms);
    EXPECT_EQ(holds, 1);

    // Released: the watch alone says so.
    platform.escKeys.release(6000);
    platform.escKeys.press(false, 7000);
    EXPECT_TRUE(sendEsc(true, 7000, true));
    platform.clock.advance(2000ms);
    EXPECT_GT(overlay.model().escProgress(), 0.3);
    platform.escKeys.release(9000);
    EXPECT_EQ(overlay.model().escProgress(), 0);

    // Not while a prompt over the lock has the keys, nor once the lock is gone.
    PromptWindow prompt;
    overlay.promptOpened(&prompt);
    platform.escKeys.press(false, 10000);
    platform.clock.advance(6000ms);
    overlay.promptClosed();
    platform.escKeys.release(16000);
    overlay.hide();
    EXPECT_FALSE(platform.escKeys.running);
    platform.escKeys.press(false, 17000);
    platform.clock.advance(6000ms);
    EXPECT_EQ(holds, 1);
}

TEST_F(OverlayTest, AHoldEndsWithoutASkipWhenEscIsReleasedOrTessilorStopsBeingActive) {
    int holds = 0;
    overlay.setOnEscHold(nullptr, [&] { ++holds; });
    overlay.show(LockKind::sessionNag, nullptr);

    send(Qt::Key_Escape, true, Qt::ControlModifier); // Ctrl changes nothing for Esc
    platform.clock.advance(3000ms);
    EXPECT_GT(overlay.model().escProgress(), 0.5);
    send(Qt::Key_Escape, false);
    EXPECT_EQ(overlay.model().escProgress(), 0);

    send(Qt::Key_Escape);
    platform.clock.advance(4000ms);
    overlay.cancelEscHold();
    EXPECT_EQ(overlay.model().escProgress(), 0);
    platform.clock.advance(2000ms);
    EXPECT_EQ(holds, 0);
}

TEST_F(OverlayTest, WhileAPromptHoldsTheKeyboardKeysNeverActOnTheLock) {
    int holds = 0;
    overlay.setOnEscHold(nullptr, [&] { ++holds; });
    QuizSession& quiz = makeSession(AnswerMode::multipleChoice);
    overlay.show(LockKind::interrupt, &quiz);
    PromptWindow prompt;

    overlay.promptOpened(&prompt);
    EXPECT_EQ(platform.keyboard.keyWindow, &prompt);
    // The prompt takes typing, but no chord with Super.
    QKeyEvent superD(QEvent::KeyPress, Qt::Key_D, Qt::MetaModifier, QStringLiteral("d"));
    QKeyEvent d(QEvent::KeyPress, Qt::Key_D, {}, QStringLiteral("d"));
    QCoreApplication::sendEvent(&prompt, &superD);
    QCoreApplication::sendEvent(&prompt, &d);
    EXPECT_EQ(prompt.presses, 1);
    send(Qt::Key_1);
    send(Qt::Key_Escape);
    platform.clock.advance(6000ms);
    EXPECT_EQ(quiz.phaseKind(), QuizSession::PhaseKind::answering);
    EXPECT_EQ(holds, 0);

    overlay.promptClosed();
    EXPECT_EQ(platform.keyboard.keyWindow, overlay.keyWindow());
    EXPECT_TRUE(send(Qt::Key_1));
    EXPECT_NE(quiz.phaseKind(), QuizSession::PhaseKind::answering);
}

// Super and Hyper reach Qt as the Meta modifier (Mod4); a Meta key on Alt's
// modifier shows only as its own key press. Alt's chords are the window
// manager's (Alt+Space, Alt+`).
TEST_F(OverlayTest, ChordsWithAltSuperMetaOrHyperNeitherTypeNorPickWhileEscStillHolds) {
    QuizSession& quiz = makeSession(AnswerMode::multipleChoice);
    overlay.show(LockKind::interrupt, &quiz);

    EXPECT_FALSE(send(Qt::Key_Alt, true, Qt::AltModifier));
    for (const int key : {int(Qt::Key_Space), int(Qt::Key_QuoteLeft), int(Qt::Key_D), int(Qt::Key_2)})
        EXPECT_TRUE(send(key, true, Qt::AltModifier)) << "Alt with key " << key;
    EXPECT_EQ(quiz.phaseKind(), QuizSession::PhaseKind::answering);

    EXPECT_TRUE(send(Qt::Key_D, true, Qt::MetaModifier));
    EXPECT_TRUE(send(Qt::Key_D, true, Qt::MetaModifier | Qt::ShiftModifier));
    EXPECT_TRUE(send(Qt::Key_2, true, Qt::MetaModifier));
    // Meta_L on the second level of its key: once Shift is up, its release reads as Alt.
    constexpr quint32 metaKey = 205;
    EXPECT_FALSE(overlay.handleKeyEvent(
        QKeyEvent(QEvent::KeyPress, Qt::Key_Meta, Qt::ShiftModifier, metaKey, 0, 0)));
    EXPECT_TRUE(send(Qt::Key_1, true, Qt::AltModifier));
    EXPECT_FALSE(overlay.handleKeyEvent(
        QKeyEvent(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier, metaKey, 0, 0)));
    EXPECT_FALSE(send(Qt::Key_D)); // let go
    EXPECT_FALSE(send(Qt::Key_Hyper_L));
    EXPECT_TRUE(send(Qt::Key_3));
    EXPECT_EQ(quiz.phaseKind(), QuizSession::PhaseKind::answering);

    // A key let go while the lock's window had lost the keyboard is not held for ever.
    QFocusEvent focusOut(QEvent::FocusOut);
    QCoreApplication::sendEvent(overlay.keyWindow(), &focusOut);
    EXPECT_FALSE(send(Qt::Key_D)); // typing reaches the card again

    EXPECT_TRUE(send(Qt::Key_Escape, true, Qt::MetaModifier));
    platform.clock.advance(1000ms);
    EXPECT_GT(overlay.model().escProgress(), 0);
    send(Qt::Key_Escape, false, Qt::MetaModifier);
    EXPECT_TRUE(send(Qt::Key_1));
    EXPECT_NE(quiz.phaseKind(), QuizSession::PhaseKind::answering);
}

} // namespace
