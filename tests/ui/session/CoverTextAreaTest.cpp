#include "ui/session/CoverTextArea.h"

#include <gtest/gtest.h>

namespace {

std::string text(const QRectF& r) {
    return std::to_string(int(r.x())) + "," + std::to_string(int(r.y())) + " " +
           std::to_string(int(r.width())) + "x" + std::to_string(int(r.height()));
}

// Laptop screens with a 26-px panel along the top, a browser filling the left
// or the right half of what is free, and the timer panel's card (460 wide, of
// a short or a tall block) in its place at the bottom-right corner, 40 px in.
TEST(CoverTextAreaTest, TheWordsStayWholeAndClearOfTheCardWhereverTheBrowserLies) {
    const struct {
        const char* name;
        QRectF browser;   // on the screen
        QRectF card;      // on the screen
        bool cardOver;    // the card stands over the browser
    } cases[] = {
        {"1366x768 right, tall card", {683, 26, 683, 742}, {866, 248, 460, 480}, true},
        {"1366x768 right, short card", {683, 26, 683, 742}, {866, 428, 460, 300}, true},
        {"1366x768 firefox 680x740", {686, 28, 680, 740}, {866, 248, 460, 480}, true},
        {"1366x768 left", {0, 26, 683, 742}, {866, 248, 460, 480}, false},
        {"1280x800 right, tall card", {640, 26, 640, 774}, {780, 280, 460, 480}, true},
        {"1280x800 right, short card", {640, 26, 640, 774}, {780, 460, 460, 300}, true},
        {"1280x800 left", {0, 26, 640, 774}, {780, 280, 460, 480}, false},
        {"1280x800 left, card moved there", {0, 26, 640, 774}, {40, 460, 460, 300}, true},
        {"1280x800 maximised", {0, 26, 1280, 774}, {780, 280, 460, 480}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF card = c.card.translated(-c.browser.topLeft());
        const QRectF area = CoverTextArea::of(c.browser.size(), card);
        EXPECT_TRUE(QRectF(QPointF(), c.browser.size()).contains(area)) << text(area);
        EXPECT_FALSE(area.intersects(card)) << text(area) << " under the card";
        // Narrower than a column the words would shrink to a strip; this
        // keeps them at least about half their size, beside or above the card.
        EXPECT_GE(area.width(), CoverTextArea::minColumn) << text(area);
        EXPECT_GE(CoverTextArea::fit(area.size()), 0.55) << text(area);
        if (!c.cardOver) {
            EXPECT_EQ(area, QRectF(48, 48, c.browser.width() - 96, c.browser.height() - 96));
        }
    }
}

TEST(CoverTextAreaTest, TheMarginsNarrowOnlyWhereRoomIsShort) {
    // A large window keeps 48 px all round; the column is at most 560 wide
    // within it, so the words show at full size.
    EXPECT_EQ(CoverTextArea::of({1280, 800}, std::nullopt), QRectF(48, 48, 1184, 704));
    EXPECT_DOUBLE_EQ(CoverTextArea::fit({1184, 704}), 1.0);
    // A small one keeps 16 px, and the words shrink rather than wrap.
    const QRectF small = CoverTextArea::of({260, 180}, std::nullopt);
    EXPECT_EQ(small, QRectF(16, 16, 228, 148));
    EXPECT_LT(CoverTextArea::fit(small.size()), 1.0);
    EXPECT_GT(CoverTextArea::fit(small.size()), 0.0);
    // Next to the card the gap is the tight one.
    const QRectF beside = CoverTextArea::of({1000, 700}, QRectF(600, -10, 460, 800));
    EXPECT_EQ(beside, QRectF(48, 48, 600 - 48 - 16, 604));
    // A card covering all of it leaves nothing, and nothing goes negative.
    const QRectF none = CoverTextArea::of({400, 300}, QRectF(-10, -10, 500, 400));
    EXPECT_GE(none.width(), 0);
    EXPECT_GE(none.height(), 0);
    EXPECT_EQ(CoverTextArea::fit(none.size()), 0.0);
}

} // namespace
