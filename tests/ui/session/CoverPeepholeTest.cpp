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

} // namespace
