#include "ui/session/CoverPeephole.h"

#include <gtest/gtest.h>

namespace {

TEST(CoverPeepholeTest, TheBarePixelLiesNearAnEdgeClearOfThePanel) {
    // A maximised browser on a 1366 x 768 laptop with a 26-px top panel.
    const QSize browser(1366, 742);
    const struct {
        std::optional<QRectF> panel;
        std::optional<QPoint> expected;
    } cases[] = {
        {std::nullopt, QPoint(4, 737)},                 // no panel: the lower left corner
        {QRectF(826, 180, 540, 562), QPoint(4, 737)},  // the panel at its usual corner
        {QRectF(0, 400, 500, 342), QPoint(1361, 737)}, // moved to the lower left
        {QRectF(0, 600, 1366, 142), QPoint(4, 371)},   // across the bottom: a side
        {QRectF(-10, 200, 1400, 600), std::nullopt},   // over every place
    };
    for (const auto& c : cases) {
        const auto bare = CoverPeephole::place(browser, c.panel);
        EXPECT_EQ(bare, c.expected) << (c.panel ? c.panel->y() : -1);
        if (bare) {
            EXPECT_EQ(CoverPeephole::outline(browser, bare),
                      QRegion(0, 0, 1366, 742) - QRegion(bare->x(), bare->y(), 1, 1));
        }
    }
    EXPECT_EQ(CoverPeephole::place(QSize(8, 500), std::nullopt), std::nullopt) << "too narrow";
    EXPECT_EQ(CoverPeephole::outline(browser, std::nullopt), QRegion(0, 0, 1366, 742));
}

// Only a pixel that shows counts: on a browser reaching past the screen's
// edge, or under another window standing above the cover, the bare pixel
// would leave the browser wholly hidden.
TEST(CoverPeepholeTest, TheBarePixelShowsOnScreenAndClearOfTheWindowsAbove) {
    const QSize browser(1366, 742);
    const QRectF panel(826, 180, 540, 562);
    const struct {
        const char* name;
        std::optional<QRect> onScreen;
        QRegion above;
        std::optional<QPoint> expected;
    } cases[] = {
        {"past the bottom", QRect(0, 0, 1366, 600), {}, QPoint(4, 595)},
        {"past the bottom and the left", QRect(300, 0, 1066, 600), {}, QPoint(304, 595)},
        {"a terminal over the lower left", std::nullopt, QRegion(0, 500, 400, 242), QPoint(4, 371)},
        {"a dock along the bottom", std::nullopt, QRegion(0, 700, 1366, 42), QPoint(4, 371)},
        {"past the bottom, a terminal above", QRect(0, 0, 1366, 600), QRegion(0, 500, 400, 100),
         QPoint(4, 300)},
        {"on no screen: as if all of it showed", QRect(2000, 0, 100, 100), {}, QPoint(4, 737)},
        {"everything hidden", std::nullopt, QRegion(0, 0, 826, 742), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CoverPeephole::place(browser, panel, c.onScreen, c.above), c.expected);
    }
}

} // namespace
