/*
 * Measures the time since the last key press with real input on the display, for both sources the
 * class can use. Each check lets the event loop run for a known time, sends a key or pointer
 * movement and compares the reported seconds with bounds that leave room for timing jitter.
 */
#include "DesktopFixture.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11KeyIdle.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class X11KeyIdleTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        connection = X11Connection::open();
        ASSERT_TRUE(connection);
    }

    std::unique_ptr<X11Connection> connection;
};

TEST_F(X11KeyIdleTest, KeyPressesResetTheIdleTimeAndTheMouseOnlyWithoutRawKeys) {
    const struct {
        const char* name;
        X11KeyIdle::Source source;
        bool rawKeys;
        bool mouseCounts;
    } cases[] = {
        {"raw key presses", X11KeyIdle::Source::rawKeys, true, false},
        {"the server's idle time", X11KeyIdle::Source::serverIdle, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        X11KeyIdle idle(*connection, c.source);
        EXPECT_EQ(idle.watchesRawKeys(), c.rawKeys);

        runEventLoop(300ms);
        // The loop ran for 0.3 s without a key, so 0.25 leaves some slack for timers.
        EXPECT_GE(idle.secondsSinceLastKeyPress(), 0.25);
        desktop->pressAndReleaseKey();
        EXPECT_TRUE(waitUntil([&] { return idle.secondsSinceLastKeyPress() < 0.2; }));

        runEventLoop(300ms);
        desktop->movePointer(200, 300);
        desktop->movePointer(220, 310);
        runEventLoop(50ms);
        // About 0.35 s have passed since the key and 0.05 s since the pointer moved. The 0.25
        // limit lies between them, so it shows which of the two the source counted from.
        EXPECT_EQ(idle.secondsSinceLastKeyPress() < 0.25, c.mouseCounts);
    }
}

TEST_F(X11KeyIdleTest, BeforeTheFirstKeyPressTheServersIdleTimeCounts) {
    desktop->pressAndReleaseKey();
    runEventLoop(400ms);
    // Watching starts now, but the press 0.4 s ago is known to the server.
    X11KeyIdle idle(*connection);
    // Counting from the construction of the object would give nearly 0 here instead of about 0.4.
    EXPECT_GE(idle.secondsSinceLastKeyPress(), 0.35);
}

} // namespace
