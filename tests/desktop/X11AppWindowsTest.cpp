/*
 * Runs X11AppWindows, and WindowControl on top of it, against real windows under a window manager.
 * The tests look windows up by process id, then change their full-screen, minimised or hidden
 * state and compare what the class reports with what the desktop helper sees for itself. The
 * window manager carries out such requests in its own time, so a return value of 0 is followed by
 * a wait for the state to change.
 */
#include "DesktopFixture.h"

#include "lock/WindowControl.h"
#include "platform/QtClock.h"
#include "platform/x11/X11AppWindows.h"
#include "platform/x11/X11Connection.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

class X11AppWindowsTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        connection = X11Connection::open();
        ASSERT_TRUE(connection);
        // Built on the open connection, and declared after it below so that it is destroyed first.
        windows = std::make_unique<X11AppWindows>(*connection);
    }

    // The order in which windows are listed is not part of what is tested, so both sides are
    // sorted; taking the list by value leaves the caller's alone.
    QList<AppWindows::WindowId> sorted(QList<AppWindows::WindowId> ids) {
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // The minimised state is an optional, so it is compared with false: a window that is gone
    // gives nullopt and does not count as shown, whereas a plain negation would turn nullopt into
    // true.
    bool shows(xcb_window_t window) {
        return desktop->isViewable(window) && windows->isMinimized(window) == false;
    }

    std::unique_ptr<X11Connection> connection;
    std::unique_ptr<X11AppWindows> windows;
};

TEST_F(X11AppWindowsTest, AProcessesWindowsAreTheManagedOnesCarryingItsPid) {
    const xcb_window_t first = desktop->show(aWindow().withPid(foreignPid(1)));
    const xcb_window_t second = desktop->show(aWindow().withPid(foreignPid(1)));
    const xcb_window_t other = desktop->show(aWindow().withPid(foreignPid(2)));
    desktop->show(aWindow()); // no pid at all

    EXPECT_TRUE(windows->canControl());
    EXPECT_EQ(sorted(windows->windows(foreignPid(1)).value()), sorted({first, second}));
    EXPECT_EQ(windows->windows(foreignPid(2)), QList<AppWindows::WindowId>{other});
    // A process without windows gives an empty list, which is not the same as nullopt, the lack of
    // an answer.
    EXPECT_EQ(windows->windows(foreignPid(3)), QList<AppWindows::WindowId>{});
    // Nothing to hide is no failure.
    EXPECT_EQ(windows->setHidden(foreignPid(3), true), 0);

    desktop->destroy(first);
    EXPECT_EQ(windows->windows(foreignPid(1)), QList<AppWindows::WindowId>{second});
}

TEST_F(X11AppWindowsTest, AWindowThatIsGoneReadsAsNothingAndRefusesRequests) {
    const xcb_window_t gone = desktop->goneWindow();
    EXPECT_EQ(windows->isFullScreen(gone), std::nullopt);
    EXPECT_EQ(windows->isMinimized(gone), std::nullopt);
    // The setters return an X error code, with 0 for success; XCB_WINDOW is 3, the code for a
    // window id the server does not know.
    EXPECT_EQ(windows->setFullScreen(gone, false), XCB_WINDOW); // BadWindow
    EXPECT_EQ(windows->setMinimized(gone, true), XCB_WINDOW);
    EXPECT_EQ(windows->setMinimized(gone, false), XCB_WINDOW);
    // Nothing left in the event queue to trip over later.
    drainEvents(*connection);
}

TEST_F(X11AppWindowsTest, AFullScreenWindowLeavesFullScreenWhenWindowControlAsks) {
    const xcb_window_t window = desktop->show(aWindow().withPid(foreignPid(1)).asFullScreen());
    const xcb_window_t plain = desktop->show(aWindow().withPid(foreignPid(1)));
    EXPECT_EQ(windows->isFullScreen(window), true);
    EXPECT_EQ(windows->isFullScreen(plain), false);

    QtClock clock;
    WindowControl control(*windows, clock);
    bool done = false;
    // The end of the exit is reported through the callback, which writes to a local, so the test
    // waits for it before looking at the state.
    control.exitFullScreen(foreignPid(1), [&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }, 3s));
    EXPECT_EQ(windows->isFullScreen(window), false);
    // The state comes first; the window manager resizes the frame after it.
    EXPECT_TRUE(
        waitUntil([&] { return desktop->rootGeometry(window).size() != desktop->screenSize(); }));
    EXPECT_FALSE(control.exiting().contains(foreignPid(1)));

    // And back, which the same request does with the other action.
    EXPECT_EQ(windows->setFullScreen(window, true), 0);
    EXPECT_TRUE(waitUntil([&] { return windows->isFullScreen(window) == true; }));
}

TEST_F(X11AppWindowsTest, AHiddenApplicationComesBackButWhatTheUserMinimisedStaysDown) {
    const xcb_window_t first = desktop->show(aWindow().withPid(foreignPid(1)));
    const xcb_window_t second = desktop->show(aWindow().withPid(foreignPid(1)));
    const xcb_window_t minimisedByUser = desktop->show(aWindow().withPid(foreignPid(1)));
    const xcb_window_t bystander = desktop->show(aWindow().withPid(foreignPid(2)));
    // This window is down before the application is hidden, so hiding must tell it apart from the
    // two windows it minimises itself.
    desktop->iconify(minimisedByUser);
    EXPECT_EQ(windows->isMinimized(minimisedByUser), true);

    EXPECT_EQ(windows->setHidden(foreignPid(1), true), 0);
    ASSERT_TRUE(waitUntil([&] {
        return windows->isMinimized(first) == true && windows->isMinimized(second) == true;
    }));
    EXPECT_FALSE(desktop->isViewable(first));
    EXPECT_TRUE(shows(bystander));
    // Hiding twice changes nothing and remembers nothing twice.
    EXPECT_EQ(windows->setHidden(foreignPid(1), true), 0);

    EXPECT_EQ(windows->setHidden(foreignPid(1), false), 0);
    EXPECT_TRUE(waitUntil([&] { return shows(first) && shows(second); }));
    // A window restored by mistake might come up late, so the loop runs a little longer before its
    // absence is checked.
    runEventLoop(100ms);
    EXPECT_EQ(windows->isMinimized(minimisedByUser), true);
    EXPECT_FALSE(desktop->isViewable(minimisedByUser));
}

TEST_F(X11AppWindowsTest, WindowControlRestoresTheWindowsItMinimisedEvenIfOneIsGone) {
    const xcb_window_t kept = desktop->show(aWindow().withPid(foreignPid(1)));
    const xcb_window_t closed = desktop->show(aWindow().withPid(foreignPid(1)));
    QtClock clock;
    WindowControl control(*windows, clock);

    control.minimizeAll(foreignPid(1));
    // The list is filled as soon as minimizeAll returns, while the windows themselves go down
    // later; hence the wait that follows.
    ASSERT_EQ(control.minimizedByUs().size(), 2);
    ASSERT_TRUE(
        waitUntil([&] { return !desktop->isViewable(kept) && !desktop->isViewable(closed); }));
    // Destroyed while still on the list, so the restore has to get past an id that no longer
    // exists and still reach the other window.
    desktop->destroy(closed);

    control.restoreMinimized();
    // The list is emptied at once, including the entry whose window could not be restored.
    EXPECT_TRUE(control.minimizedByUs().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return shows(kept); }));
    drainEvents(*connection);
}

} // namespace
