#include "ui/session/CardOutline.h"

#include <gtest/gtest.h>

namespace {

TEST(CardOutlineRegion, RoundsEachCornerAndStaysInside) {
    const QRegion region = CardOutline::roundedRegion(QRect(0, 0, 100, 60), 20);
    EXPECT_EQ(region.boundingRect(), QRect(0, 0, 100, 60));
    EXPECT_FALSE(region.contains(QPoint(2, 2)));
    EXPECT_TRUE(region.contains(QPoint(20, 20)));
    EXPECT_TRUE(region.contains(QPoint(50, 0)));
    EXPECT_TRUE(region.contains(QPoint(0, 30)));
    // A radius beyond half the height is held to it; an empty size has none.
    EXPECT_TRUE(CardOutline::roundedRegion(QRect(0, 0, 100, 10), 20).contains(QPoint(50, 5)));
    EXPECT_TRUE(CardOutline::roundedRegion(QRect(0, 0, 0, 10), 4).isEmpty());
    // A card inside its window: the region stands where the card does.
    EXPECT_EQ(CardOutline::roundedRegion(QRect(40, 40, 100, 60), 20).boundingRect(),
              QRect(40, 40, 100, 60));
    EXPECT_FALSE(CardOutline::roundedRegion(QRect(40, 40, 100, 60), 20).contains(QPoint(41, 41)));
}

} // namespace
