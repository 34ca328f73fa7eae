#include "platform/LinuxPlatform.h"

#include <gtest/gtest.h>

// On a real X11 desktop the real set serves: the capability holds, the
// keyboard can be taken and given back, and a snapshot sees the display.
TEST(LinuxPlatformDesktop, OnX11TheRealBackendsServe) {
    LinuxPlatform platform;
    ASSERT_TRUE(platform.hasX11());
    EXPECT_TRUE(platform.permission().isTrusted());
    EXPECT_TRUE(platform.permission().missingReason().isEmpty());
    EXPECT_TRUE(platform.appWindows().canControl());
    EXPECT_FALSE(platform.coverWindows().hasCompositor());
    EXPECT_TRUE(platform.probes().snapshot(platform.clock().now()).accessibilityTrusted);
    ASSERT_TRUE(platform.keyboard().start());
    EXPECT_TRUE(platform.keyboard().isRunning());
    platform.keyboard().stop();
    EXPECT_FALSE(platform.keyboard().isRunning());
}
