/*
 * Checks which windows leave a hole in the dimming and where each hole lies. Windows are first
 * filtered by process, layer, opacity and size; those left are then sorted onto the screens they
 * touch and moved into each screen's own coordinates.
 */
#include "session/DimHoles.h"

#include <gtest/gtest.h>

namespace {

// Takes the arguments in a handier order than ScreenWindow's fields; the defaults describe an
// ordinary, opaque window.
ScreenWindow window(qint64 pid, QRectF bounds, int layer = 0, double alpha = 1) {
    return {pid, layer, bounds, alpha};
}

} // namespace

TEST(DimHoles, OnlyOrdinaryVisibleWindowsOfAllowedProcessesLargerThan40Count) {
    struct Case {
        const char* what;
        ScreenWindow window;
        bool hole;
    };
    // Both limits are exclusive: a side of exactly 40 or an alpha of exactly 0.05 makes no hole.
    const Case cases[] = {
        {"41 x 41", window(1, {10, 10, 41, 41}), true},
        {"40 wide", window(1, {10, 10, 40, 300}), false},
        {"40 high", window(1, {10, 10, 300, 40}), false},
        {"floating panel", window(1, {10, 10, 300, 300}, 3), false},
        {"alpha 0.05", window(1, {10, 10, 300, 300}, 0, 0.05), false},
        {"alpha 0.06", window(1, {10, 10, 300, 300}, 0, 0.06), true},
        {"other process", window(2, {10, 10, 300, 300}), false},
    };
    for (const Case& c : cases) {
        const auto holes = DimHoles::candidates({c.window}, {1});
        EXPECT_EQ(holes.size(), c.hole ? 1 : 0) << c.what;
    }
}

TEST(DimHoles, HolesAreInEachScreensCoordinatesAndNotClipped) {
    const QList<QRectF> screens = {{0, 0, 1440, 900}, {1440, 0, 1920, 1080}};
    const QList<ScreenWindow> windows = {
        window(1, {1700, 100, 400, 300}), // on the right screen only
        window(1, {1300, 200, 300, 200}), // across both
        window(1, {100, 100, 200, 200}),  // on the left only
    };
    const auto holes = DimHoles::compute(windows, {1}, screens);
    ASSERT_EQ(holes.size(), 2);
    EXPECT_EQ(holes[0], (QList<QRectF>{{1300, 200, 300, 200}, {100, 100, 200, 200}}));
    // The right screen starts at x 1440, so 1700 becomes 260 and 1300 becomes -140. The negative x
    // stays, since the part beyond the edge is not cut off.
    EXPECT_EQ(holes[1], (QList<QRectF>{{260, 100, 400, 300}, {-140, 200, 300, 200}}));
}

TEST(DimHoles, OverlappingWindowsEachKeepTheirHoleInFrontToBackOrder) {
    const auto holes = DimHoles::compute(
        {window(1, {0, 0, 300, 300}), window(2, {200, 200, 300, 300})}, {1, 2}, {{0, 0, 800, 600}});
    // The shared corner from 200 to 300 is neither merged nor taken from either hole.
    EXPECT_EQ(holes[0], (QList<QRectF>{{0, 0, 300, 300}, {200, 200, 300, 300}}));
}
