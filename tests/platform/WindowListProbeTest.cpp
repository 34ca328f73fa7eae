/*
 * Checks two questions put to a list of window descriptions: which applications own a full-screen
 * window, and whether a window counts as a visible one of a given set of processes. The
 * descriptions are built by hand, so screens, sizes and layers are the same on any machine.
 */
#include "platform/WindowListProbe.h"

#include <gtest/gtest.h>

namespace {

const QList<QRectF> screens{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
constexpr qint64 ownPid = 1;

// Fills in 1 as the last value, with which a window can count as visible; the visibility test
// passes 0 there by hand to see it refused.
WindowDescription window(qint64 pid, QString name, QRectF bounds, int layer = 0) {
    return {pid, std::move(name), layer, bounds, 1};
}

} // namespace

// The limit itself is already too far: 1918.5 is 1.5 short of 1920 and passes, 1918 is 2 short and
// fails. Only the size is compared, so a window at (7, 9) still counts.
TEST(WindowListProbe, FullScreenMeansAScreensSizeWithinTwoPixels) {
    const struct {
        const char* name;
        WindowDescription window;
        bool fullScreen;
    } cases[] = {
        {"exact, first screen", window(5, "Films", {0, 0, 1920, 1080}), true},
        {"second screen's size anywhere", window(5, "Films", {7, 9, 1280, 1024}), true},
        {"1.5 px short each way", window(5, "Films", {0, 0, 1918.5, 1078.5}), true},
        {"2 px short", window(5, "Films", {0, 0, 1918, 1080}), false},
        {"our own window", window(ownPid, "Tessilor", {0, 0, 1920, 1080}), false},
        {"a panel layer", window(5, "Panel", {0, 0, 1920, 1080}, 25), false},
        {"unreadable bounds", {5, "Films", 0, std::nullopt, 1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WindowListProbe::fullScreenOwners({c.window}, screens, ownPid).size(),
                  c.fullScreen ? 1 : 0);
    }
}

// Process 8 owns the first and third windows but is listed once, at its first place.
TEST(WindowListProbe, OwnersComeOnceEachInListOrderAndUnnamedOnesAreAnApp) {
    const QList<WindowDescription> windows{
        window(8, "", {0, 0, 1920, 1080}),
        window(5, "Films", {0, 0, 1920, 1080}),
        window(8, "", {1920, 0, 1280, 1024}),
        window(5, "Films", {0, 0, 1280, 1024}),
    };
    EXPECT_EQ(WindowListProbe::fullScreenOwners(windows, screens, ownPid),
              (QList<WindowOwner>{{8, "An app"}, {5, "Films"}}));
}

// Both sides must exceed 40: 41 by 41 counts, 40 by 400 does not.
TEST(WindowListProbe, AVisibleWindowIsOwnedOpaqueAndLargerThanFortyPixels) {
    const QSet<qint64> calls{9};
    EXPECT_TRUE(WindowListProbe::isVisibleWindow(window(9, "Call", {0, 0, 41, 41}), calls));
    EXPECT_FALSE(WindowListProbe::isVisibleWindow(window(9, "Call", {0, 0, 40, 400}), calls));
    EXPECT_FALSE(WindowListProbe::isVisibleWindow(window(7, "Other", {0, 0, 400, 400}), calls));
    EXPECT_FALSE(
        WindowListProbe::isVisibleWindow({9, "Call", 0, QRectF(0, 0, 400, 400), 0}, calls));
    EXPECT_FALSE(WindowListProbe::isVisibleWindow({9, "Call", 0, std::nullopt, 1}, calls));
    // The layer does not matter.
    EXPECT_TRUE(WindowListProbe::isVisibleWindow(window(9, "Call", {0, 0, 400, 400}, 3), calls));
}
