#include "platform/LinuxPlatform.h"

#include <QWindow>
#include <gtest/gtest.h>

// The unit tests run offscreen: no X11, so every facility that needs it
// answers harmlessly and the capability says why.
TEST(LinuxPlatform, WithoutX11NothingCanLockAndTheReasonIsGiven) {
    LinuxPlatform platform;
    EXPECT_FALSE(platform.hasX11());
    EXPECT_FALSE(platform.permission().isTrusted());
    EXPECT_FALSE(platform.permission().missingReason().isEmpty());
    EXPECT_FALSE(platform.keyboard().start());
    EXPECT_FALSE(platform.appWindows().canControl());
    QWindow window;
    EXPECT_FALSE(platform.coverWindows().setInputHoles(&window, {QRectF(0, 0, 10, 10)}));
    const SystemSnapshot snapshot = platform.probes().snapshot(platform.clock().now());
    EXPECT_FALSE(snapshot.accessibilityTrusted);
    EXPECT_FALSE(platform.probes().isCallAppVisible({QStringLiteral("zoom")}));
    platform.presentation().request(platform.presentation().add(), 506);
    EXPECT_EQ(platform.presentation().applied(), 506u);
}
