#include "ui/SessionPresenterFixture.h"

// The hold runs without a session too; only its completion needs one.
TEST_F(SessionPresenterTest, EscHeldAndReleasedEarlyCountsDownAndResets) {
    platform.escKeys.press();
    advanceMs(2000);
    EXPECT_NEAR(presenter->chrome()->escProgress(), 0.4, 1e-9);
    EXPECT_EQ(presenter->chrome()->escSecondsLeft(), 3);

    platform.escKeys.press(/*autoRepeat=*/true); // repeats never restart it
    advanceMs(1000);
    EXPECT_NEAR(presenter->chrome()->escProgress(), 0.6, 1e-9);

    platform.escKeys.release();
    EXPECT_EQ(presenter->chrome()->escProgress(), 0);
    EXPECT_EQ(presenter->chrome()->escSecondsLeft(), 5);
    EXPECT_EQ(presenter->dialog(), nullptr);
}

// The desktop-wide watch sees one press and one release; Tessilor's own
// window also gets X11's repeats, a release and a press sharing one stamp,
// flagged as repeats by the toolkit or not.
TEST_F(SessionPresenterTest, AutoRepeatOfAHeldEscNeitherRestartsNorEndsTheHold) {
    const QDateTime start = platform.clock.now();
    platform.escKeys.press(false, 1000);
    presenter->handleEscKey(true, 1000, false);
    advanceMs(700);
    presenter->handleEscKey(false, 1700, true);
    presenter->handleEscKey(true, 1700, true);
    advanceMs(40);
    presenter->handleEscKey(false, 1740, false);
    presenter->handleEscKey(true, 1740, false);
    advanceMs(2260);
    EXPECT_EQ(presenter->escTracker().pressedAt, start);
    EXPECT_NEAR(presenter->chrome()->escProgress(), 0.6, 0.011);

    // The real release, reported by both.
    presenter->handleEscKey(false, 4000, false);
    platform.escKeys.release(4000);
    EXPECT_EQ(presenter->chrome()->escProgress(), 0);
    EXPECT_FALSE(presenter->escTracker().isPressed());
}

TEST_F(SessionPresenterTest, ACompletedHoldWithoutASessionOnlyResets) {
    platform.escKeys.press();
    advanceMs(5000);
    EXPECT_FALSE(presenter->escTracker().isPressed());
    EXPECT_EQ(presenter->chrome()->escProgress(), 0);
    EXPECT_EQ(presenter->dialog(), nullptr);
}

TEST_F(SessionPresenterTest, WritingTheSameChromeValueNotifiesNobody) {
    int notified = 0;
    QObject::connect(presenter->chrome(), &PresenterChrome::escProgressChanged,
                     [&notified] { ++notified; });
    presenter->chrome()->setEscProgress(0);
    EXPECT_EQ(notified, 0);
    presenter->chrome()->setEscProgress(0.5);
    presenter->chrome()->setEscProgress(0.5);
    EXPECT_EQ(notified, 1);
}
