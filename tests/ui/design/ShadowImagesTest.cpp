/*
 * Checks how ShadowImages::ninePatch cuts a square tile into pieces and where it lays each one on
 * a target rectangle. Each case lists the expected pairs row by row from the top left, and the
 * loop compares them by index, so the order of the pieces counts as well as their geometry.
 */
#include "ui/design/ShadowImages.h"

#include <gtest/gtest.h>

namespace {

// A tile of 97 pixels with corners of 48: one uniform middle row and column.
constexpr int side = 97;
constexpr int border = 48;

// In each expected pair, from is a rectangle in the tile and to is where it lands in the target's
// coordinates.
struct NinePatchCase {
    const char* name;
    QRectF target;
    QList<ShadowImages::Patch> expected;
};

// For the 330 by 230 card the middle is 330 - 96 = 234 wide and 230 - 96 = 134 high, so the far
// corner starts at 282, 182. Off the grid, the edges 0.4 and 100.6 round to 0 and 101, leaving 101
// - 96 = 5 for the middle column; 10.6 and 110.6 round to 11 and 111, leaving 4 for the middle
// row.
TEST(ShadowImagesTest, NinePatchKeepsCornersAndStretchesTheMiddle) {
    const QRectF corner(0, 0, 48, 48);
    const QRectF middle(48, 48, 1, 1);
    const QRectF farCorner(49, 49, 48, 48);
    const QList<NinePatchCase> cases{
        {"a card", QRectF(0, 0, 330, 230),
         {{corner, QRectF(0, 0, 48, 48)},
          {QRectF(48, 0, 1, 48), QRectF(48, 0, 234, 48)},
          {QRectF(49, 0, 48, 48), QRectF(282, 0, 48, 48)},
          {QRectF(0, 48, 48, 1), QRectF(0, 48, 48, 134)},
          {middle, QRectF(48, 48, 234, 134)},
          {QRectF(49, 48, 48, 1), QRectF(282, 48, 48, 134)},
          {QRectF(0, 49, 48, 48), QRectF(0, 182, 48, 48)},
          {QRectF(48, 49, 1, 48), QRectF(48, 182, 234, 48)},
          {farCorner, QRectF(282, 182, 48, 48)}}},
        // Seams fall on whole pixels.
        {"a card off the pixel grid", QRectF(0.4, 10.6, 100.2, 100),
         {{corner, QRectF(0, 11, 48, 48)},
          {QRectF(48, 0, 1, 48), QRectF(48, 11, 5, 48)},
          {QRectF(49, 0, 48, 48), QRectF(53, 11, 48, 48)},
          {QRectF(0, 48, 48, 1), QRectF(0, 59, 48, 4)},
          {middle, QRectF(48, 59, 5, 4)},
          {QRectF(49, 48, 48, 1), QRectF(53, 59, 48, 4)},
          {QRectF(0, 49, 48, 48), QRectF(0, 63, 48, 48)},
          {QRectF(48, 49, 1, 48), QRectF(48, 63, 5, 48)},
          {farCorner, QRectF(53, 63, 48, 48)}}},
        // Narrower than two corners: they shrink to half of it, and the
        // middle column, covering nothing, is left out.
        {"a narrow card", QRectF(0, 0, 60, 200),
         {{corner, QRectF(0, 0, 30, 30)},
          {QRectF(49, 0, 48, 48), QRectF(30, 0, 30, 30)},
          {QRectF(0, 48, 48, 1), QRectF(0, 30, 30, 140)},
          {QRectF(49, 48, 48, 1), QRectF(30, 30, 30, 140)},
          {QRectF(0, 49, 48, 48), QRectF(0, 170, 30, 30)},
          {farCorner, QRectF(30, 170, 30, 30)}}},
        {"nothing to cover", QRectF(5, 5, 0, 40), {}},
    };
    for (const NinePatchCase& test : cases) {
        const QList<ShadowImages::Patch> patches = ShadowImages::ninePatch(side, test.target, border);
        // The sizes must match before the loop, which indexes expected by the positions in
        // patches.
        ASSERT_EQ(patches.size(), test.expected.size()) << test.name;
        for (qsizetype i = 0; i < patches.size(); ++i) {
            EXPECT_EQ(patches[i].from, test.expected[i].from) << test.name << " piece " << i;
            EXPECT_EQ(patches[i].to, test.expected[i].to) << test.name << " piece " << i;
        }
    }
}

} // namespace
