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

} // namespace
