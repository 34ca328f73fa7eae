#include "ui/session/FreeArea.h"

#include <gtest/gtest.h>

namespace {

// A 1366 x 768 screen with a 26-px panel along its top.
const QRect laptop(0, 26, 1366, 742);

TEST(FreeAreaTest, AWindowIsMovedTheLeastToLieInsideTheFreeArea) {
    const struct {
        QRect frame;
        QPoint expected;
    } cases[] = {
        {{100, 100, 600, 550}, {100, 100}},  // inside: stays
        {{830, 222, 600, 550}, {766, 218}},  // the end-of-rest card past the corner
        {{200, 0, 600, 400}, {200, 26}},     // under the top panel
        {{-50, 300, 600, 400}, {0, 300}},    // off the left edge
        {{300, 100, 1400, 900}, {0, 26}},    // larger than the area: its top-left at the area's
    };
    for (const auto& c : cases)
        EXPECT_EQ(FreeArea::keptInside(c.frame, laptop), c.expected) << c.frame.x() << "," << c.frame.y();
}

TEST(FreeAreaTest, TheClearPartIsTheLargestBesideAboveOrBelowTheObstacle) {
    const QRectF cover(0, 0, 1366, 742);
    const struct {
        QRectF obstacle;
        QRectF expected;
    } cases[] = {
        {{2000, 0, 500, 500}, cover},                         // elsewhere: the whole cover
        {{826, 180, 540, 600}, {0, 0, 826, 742}},             // the panel in the corner: left of it
        {{0, 0, 1366, 200}, {0, 200, 1366, 542}},             // across the top: below it
        {{-100, 500, 400, 400}, {300, 0, 1066, 742}},         // bottom-left: right of it
        {{400, 300, 300, 600}, {700, 0, 666, 742}},           // off centre: its wider side
        {{200, 500, 966, 300}, {0, 0, 1366, 500}},            // wide and low: above it
    };
    for (const auto& c : cases)
        EXPECT_EQ(FreeArea::clearOf(cover, c.obstacle), c.expected) << c.obstacle.x() << "," << c.obstacle.y();
}

} // namespace
