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
        {"1366x768 right, card of a long block", {683, 26, 683, 742}, {866, 174, 460, 554}, true},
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
        const CoverTextArea::Layout words = CoverTextArea::of(c.browser.size(), card);
        const QRectF& area = words.area;
        EXPECT_TRUE(QRectF(QPointF(), c.browser.size()).contains(area)) << text(area);
        EXPECT_FALSE(area.intersects(card)) << text(area) << " under the card";
        // Beside or above the card the words keep most of their size: a
        // strip gets a narrower column, a low band a wider one.
        EXPECT_GE(words.scale, 0.7) << text(area) << " column " << words.column;
        EXPECT_GE(words.column, CoverTextArea::narrowest);
        EXPECT_LE(words.column * words.scale, area.width() + 0.5) << text(area);
        if (!c.cardOver) {
            EXPECT_EQ(area, QRectF(48, 48, c.browser.width() - 96, c.browser.height() - 96));
            EXPECT_EQ(words.scale, 1.0);
        }
    }
}

// 1366 x 768, the browser on the right half: above a card of an ordinary
// block the band is low, and the column widens to keep the words large; above
// a long block's card it is lower still, and a narrow column beside the card
// shows them larger.
TEST(CoverTextAreaTest, ALowBandWidensTheColumnAndANarrowStripNarrowsIt) {
    const QSizeF browser(683, 742);
    const CoverTextArea::Layout band = CoverTextArea::of(browser, QRectF(183, 222, 460, 480));
    EXPECT_LE(band.area.bottom(), 222);
    EXPECT_GT(band.column, CoverTextArea::fullColumn);
    const CoverTextArea::Layout strip = CoverTextArea::of(browser, QRectF(183, 148, 460, 554));
    EXPECT_LE(strip.area.right(), 183);
    EXPECT_EQ(strip.column, CoverTextArea::narrowest);
    EXPECT_GT(strip.scale, 0.7);
}

TEST(CoverTextAreaTest, TheMarginsNarrowOnlyWhereRoomIsShort) {
    // A large window keeps 48 px all round; the column is at most 560 wide
    // within it, so the words show at full size.
    const CoverTextArea::Layout large = CoverTextArea::of({1280, 800}, std::nullopt);
    EXPECT_EQ(large.area, QRectF(48, 48, 1184, 704));
    EXPECT_EQ(large.column, CoverTextArea::fullColumn);
    EXPECT_DOUBLE_EQ(large.scale, 1.0);
    // A small one keeps 16 px, and the words shrink rather than wrap.
    const CoverTextArea::Layout small = CoverTextArea::of({260, 180}, std::nullopt);
    EXPECT_EQ(small.area, QRectF(16, 16, 228, 148));
    EXPECT_LT(small.scale, 1.0);
    EXPECT_GT(small.scale, 0.0);
    // Next to the card the gap is the tight one.
    const CoverTextArea::Layout beside = CoverTextArea::of({1000, 700}, QRectF(600, -10, 460, 800));
    EXPECT_EQ(beside.area, QRectF(48, 48, 600 - 48 - 16, 604));
    EXPECT_EQ(beside.column, 600 - 48 - 16); // as wide as it is, where the words fit whole
    // A card covering all of it leaves nothing, and nothing goes negative.
    const CoverTextArea::Layout none = CoverTextArea::of({400, 300}, QRectF(-10, -10, 500, 400));
    EXPECT_GE(none.area.width(), 0);
    EXPECT_GE(none.area.height(), 0);
    EXPECT_EQ(none.scale, 0.0);
}

TEST(CoverTextAreaTest, TheWordsGoOnThePartOfTheCoverOnScreen) {
    // A window half past the screen's right edge: the words on its left half.
    const CoverTextArea::Layout half =
        CoverTextArea::of({1200, 800}, std::nullopt, QRectF(0, 0, 600, 800));
    EXPECT_EQ(half.area, QRectF(48, 48, 504, 704));
    // Nothing on screen at all: the whole cover, as before.
    EXPECT_EQ(CoverTextArea::of({1200, 800}, std::nullopt, QRectF(1300, 0, 100, 100)).area,
              CoverTextArea::of({1200, 800}, std::nullopt).area);
}

// A browser filling a 1366 x 768 laptop under its 26-px panel, the timer
// panel's card at its usual corner, and other windows standing above the
// cover (an always-on-top terminal, the desktop's dock): the words go where
// none of them is, at most of their size, and move as those windows move.
// Where no such place keeps them large enough, they stay beside the card.
TEST(CoverTextAreaTest, TheWordsStayClearOfTheWindowsStandingAboveTheCover) {
    const QSizeF browser(1366, 742);
    const QRectF card(866, 222, 460, 480);
    const CoverTextArea::Layout besideCard = CoverTextArea::of(browser, card);
    const struct {
        const char* name;
        std::optional<QRectF> onScreen;
        QList<QRectF> above;
        bool clear; // false: beside the card as if nothing stood above
    } cases[] = {
        {"a terminal over the middle of the top", std::nullopt, {{441, 30, 484, 316}}, true},
        {"the terminal moved to the lower left", std::nullopt, {{20, 400, 484, 316}}, true},
        {"a terminal over the words' usual place", std::nullopt, {{200, 200, 484, 316}}, true},
        {"two terminals", std::nullopt, {{0, 0, 484, 316}, {500, 300, 300, 200}}, true},
        {"a dock along the bottom", std::nullopt, {{0, 700, 1366, 42}}, true},
        {"a window over the left half", std::nullopt, {{0, 0, 683, 742}}, true},
        {"half past the screen's bottom, a terminal above", QRectF(0, 0, 1366, 371),
         {{0, 0, 484, 316}}, true},
        {"a window over all but a sliver", std::nullopt, {{0, 0, 1366, 700}}, false},
        {"a window over all of it", std::nullopt, {{-10, -10, 1400, 800}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CoverTextArea::Layout words = CoverTextArea::of(browser, card, c.onScreen, c.above);
        const QRectF& area = words.area;
        EXPECT_TRUE(c.onScreen.value_or(QRectF(QPointF(), browser)).contains(area)) << text(area);
        EXPECT_FALSE(area.intersects(card)) << text(area) << " under the card";
        if (!c.clear) {
            EXPECT_EQ(area, besideCard.area) << text(area);
            continue;
        }
        for (const QRectF& window : c.above)
            EXPECT_FALSE(area.intersects(window)) << text(area) << " under " << text(window);
        EXPECT_GE(words.scale, CoverTextArea::smallestClear) << text(area) << " column " << words.column;
        EXPECT_GE(words.column, CoverTextArea::narrowest);
    }
    // Nothing above, or nothing above the cover itself: as beside the card alone.
    EXPECT_EQ(CoverTextArea::of(browser, card, std::nullopt, {}).area, besideCard.area);
    EXPECT_EQ(CoverTextArea::of(browser, card, std::nullopt, {{1400, 0, 300, 300}}).area,
              besideCard.area);
    // Next to a window above the gap is the tight one, as next to the card.
    const CoverTextArea::Layout beside =
        CoverTextArea::of({1000, 700}, std::nullopt, std::nullopt, {{600, -10, 460, 800}});
    EXPECT_EQ(beside.area, QRectF(48, 48, 600 - 48 - 16, 604));
}

} // namespace
