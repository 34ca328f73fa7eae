#include "ui/restday/GraceCardPlace.h"

#include <gtest/gtest.h>

namespace {

// A screen of 1280 x 1024 with a panel of 30 along its top; the final card.
const QRect area(0, 30, 1280, 994);
const QSize card(372, 300);
const QPoint topRight(1280 - 372 - 36, 30 + 12);

struct Case {
    const char* name;
    QList<QRect> titleBars;
    QPoint expected;
};

TEST(GraceCardPlaceTest, TheCardLeavesEveryTitleBarUncovered) {
    const QList<Case> cases{
        {"no window", {}, topRight},
        {"a window on the left half", {QRect(0, 30, 600, 28)}, topRight},
        {"a window below where the card stands", {QRect(0, 400, 1280, 28)}, topRight},
        // The main window across the screen's top: just below its title bar.
        {"a maximised window", {QRect(0, 30, 1280, 28)}, QPoint(topRight.x(), 58 + 12)},
        {"a window in the middle", {QRect(0, 112, 1280, 28)}, QPoint(topRight.x(), 140 + 12)},
        // A second window's bar where the card would go below the first.
        {"two windows cascaded",
         {QRect(0, 30, 1280, 28), QRect(100, 200, 1180, 28)},
         QPoint(topRight.x(), 228 + 12)},
        // Every place on the right is taken: the same on the left.
        {"bars down the right",
         {QRect(800, 30, 480, 28), QRect(800, 320, 480, 28), QRect(800, 610, 480, 28),
          QRect(800, 900, 480, 28)},
         QPoint(36, 42)},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const QPoint chosen = GraceCardPlace::choose(area, card, each.titleBars);
        EXPECT_EQ(chosen, each.expected);
        const QRect placed(chosen, card);
        EXPECT_TRUE(area.contains(placed));
        for (const QRect& bar : each.titleBars)
            EXPECT_FALSE(bar.intersects(placed));
    }
}

// With nowhere left clear, the card keeps its usual corner, inside the area.
TEST(GraceCardPlaceTest, WithNoClearPlaceTheTopRightIsKept) {
    QList<QRect> bars;
    for (int y = 30; y < 1024; y += 100)
        bars.append(QRect(0, y, 1280, 28));
    EXPECT_EQ(GraceCardPlace::choose(area, card, bars), topRight);
}

} // namespace
