/*
 * Checks the decisions about where overlay windows stand among other windows, on plain lists and
 * without a window system. plan() turns a stacking and a layout into moves and into overlays to
 * hide or show; isBetweenManaged() judges a single move; showThrough() lists the windows to be
 * seen through an overlay. KeptTogetherWatch is fed the moves of check after check and reports
 * when they keep being undone. Its finding matches the last layout flag, false in the rows named
 * "windows kept together", under which overlays go over the highest window.
 */
#include "platform/KeptTogetherWatch.h"
#include "platform/OverlayStacking.h"

#include <gtest/gtest.h>

using namespace OverlayStacking;

namespace {

// Window ids: 1–9 other clients' managed windows (8 the desktop's panel), 20s
// override-redirect windows of others, 50 the cover, 51 the panel, 52 a
// backdrop, 53 a dialog, 60 Tessilor's main window.
Sibling managed(quint32 id, bool viewable = true) { return {id, viewable, true}; }
Sibling unmanaged(quint32 id, bool viewable = true) { return {id, viewable, false}; }
// Viewable and not managed, like a menu, but flagged as lying off the screen, so plan() may put an
// overlay above it.
Sibling offScreen(quint32 id) { return {id, true, false, true}; }
// A managed window with a flag of its own: the window in use still counts as the one in front when
// only such panels are above it.
Sibling desktopPanel(quint32 id) { return {id, true, true, false, true}; }

} // namespace

TEST(OverlayStackingTest, PlacesEachOverlayWhereItBelongs) {
    // Hide and show are empty unless a row gives them, and are compared all the same, so each row
    // also states that no other overlay is hidden or shown.
    struct Case {
        const char* name;
        QList<Sibling> stacking; // bottom to top
        Layout layout;
        // A move names a window and the one it goes directly above. Moves count in order, each
        // starting from the stacking the one before has left.
        QList<Move> moves;
        QList<quint32> hide = {};
        QList<quint32> show = {};
    };
    // A layout holds pairs of a cover and its browser, then the free overlays from bottom to top,
    // then the window in use or 0. In the second row the stacking is 1, 50, 51, 2: the cover 50
    // goes onto 2, and the panel 51 then onto 50. Sent onto 2 as well, the panel would land
    // beneath the cover.
    const QList<Case> cases{
        {"in order already: nothing moves",
         {managed(1), managed(2), unmanaged(50), unmanaged(51)},
         {{{50, 2}}, {51}, 0},
         {}},
        {"the browser raised over its cover and the panel (a full-screen one too)",
         {managed(1), unmanaged(50), unmanaged(51), managed(2)},
         {{{50, 2}}, {51}, 0},
         {{50, 2}, {51, 50}}},
        {"a window kept above the browser stays over the cover, under the panel",
         {managed(2), unmanaged(50), managed(3), unmanaged(51)},
         {{{50, 2}}, {51}, 0},
         {}},
        {"the cover raised over an always-on-top window goes back onto its browser",
         {managed(2), managed(3), unmanaged(50), unmanaged(51)},
         {{{50, 2}}, {51}, 0},
         {{50, 2}}},
        {"the panel, backdrop and dialog in their order over the highest window",
         {unmanaged(53), unmanaged(51), managed(1), unmanaged(52), managed(2)},
         {{}, {51, 52, 53}, 0},
         {{51, 2}, {52, 51}, {53, 52}}},
        {"others' menus and the lock above the overlays stay above them",
         {managed(1), managed(2), unmanaged(20), unmanaged(51)},
         {{}, {51}, 0},
         {{51, 2}}},
        {"Tessilor's window in use stands over the panel",
         {managed(1), unmanaged(51), managed(60)},
         {{}, {51}, 60},
         {}},
        {"the window in use below another: the panel over that one",
         {managed(60), unmanaged(51), managed(2)},
         {{}, {51}, 60},
         {{51, 2}}},
        {"the window in use under the desktop's panel: the timer panel stays under it",
         {managed(1), managed(60), desktopPanel(8), unmanaged(51)},
         {{}, {51}, 60},
         {{51, 1}}},
        {"no window in use: the timer panel over the desktop's panel",
         {managed(1), managed(60), unmanaged(51), desktopPanel(8)},
         {{}, {51}, 0},
         {{51, 8}}},
        {"a minimised browser takes its cover out of sight",
         {managed(1), managed(2, false), unmanaged(50), unmanaged(51)},
         {{{50, 2}}, {51}, 0},
         {},
         {50}},
        {"a browser back in sight brings its cover back onto it",
         {managed(1), unmanaged(51), managed(2), unmanaged(50, false)},
         {{{50, 2}}, {51}, 0},
         {{51, 50}},
         {},
         {50}},
        {"a frame that is gone: the cover out of sight",
         {managed(1), unmanaged(50), unmanaged(51)},
         {{{50, 9}}, {51}, 0},
         {},
         {50}},
        {"over the window manager's helper off the screen above the frames, so its "
         "restacks below that window leave the overlays in place",
         {managed(1), managed(2), offScreen(21), unmanaged(22, false), offScreen(23), unmanaged(20),
          unmanaged(51)},
         {{}, {51}, 0},
         {{51, 23}}},
        {"a helper off the screen above a menu is no place for the panel",
         {managed(1), unmanaged(20), offScreen(21), unmanaged(51)},
         {{}, {51}, 0},
         {{51, 1}}},
        {"windows out of sight between do not count",
         {managed(1), managed(4, false), unmanaged(51), managed(5, false)},
         {{}, {51}, 0},
         {}},
        {"windows kept together: the cover over the desktop's panel above its browser",
         {managed(2), desktopPanel(8), unmanaged(51), unmanaged(50)},
         {{{50, 2}}, {51}, 0, false},
         {{50, 8}}},
        {"windows kept together: the panel over Tessilor's window in use too",
         {managed(1), unmanaged(51), managed(60)},
         {{}, {51}, 60, false},
         {{51, 60}}},
        {"windows kept together: a minimised browser still takes its cover out of sight",
         {managed(1), managed(2, false), unmanaged(50), unmanaged(51)},
         {{{50, 2}}, {51}, 0, false},
         {},
         {50}},
    };
    // The lists are compared whole and in order: a needless move fails a row just as a forgotten
    // one does. Rows that expect no moves matter for this reason, since a stacking already right
    // must be left alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Plan result = plan(c.stacking, c.layout);
        EXPECT_EQ(result.moves, c.moves);
        EXPECT_EQ(result.hide, c.hide);
        EXPECT_EQ(result.show, c.show);
    }
}

// The move's target counts as below. Over 1 or over 21, the overlay has 1 beneath it and 3 above
// it. Over 3 nothing managed is above, over 20 nothing managed is below, and 0 is no window in the
// list. The hidden window 2 counts for neither side.
TEST(OverlayStackingTest, AMoveIsBetweenManagedWindowsWhenOneThatShowsIsBelowAndOneAbove) {
    const QList<Sibling> stacking{unmanaged(20), managed(1), managed(2, false), unmanaged(21),
                                  managed(3), unmanaged(51)};
    EXPECT_TRUE(isBetweenManaged(stacking, {51, 1}));
    EXPECT_TRUE(isBetweenManaged(stacking, {51, 21}));
    EXPECT_FALSE(isBetweenManaged(stacking, {51, 3}));
    EXPECT_FALSE(isBetweenManaged(stacking, {51, 20}));
    EXPECT_FALSE(isBetweenManaged(stacking, {51, 0}));
}

// What counts is the place of the window an overlay serves, not that of the overlay: in the third
// row the cover 50 is not even in the stacking, and the answer is still 3. A cover leaves out its
// own browser, while the panel's list begins with the window in use.
TEST(OverlayStackingTest, WhatStandsAboveWhatAnOverlayServesShowsThroughItWhereverItStands) {
    struct Case {
        const char* name;
        QList<Sibling> stacking; // bottom to top
        Layout layout;
        quint32 overlay;
        // From bottom to top. In the row giving 60 and 7, the desktop's panel 8 is left out
        // because it stands below the window in use.
        QList<quint32> through;
    };
    // 9 is Tessilor's dim.
    const QList<Case> cases{
        {"on its browser, under a window kept above: that window, wherever the cover is",
         {managed(2), unmanaged(50), managed(3), unmanaged(51)},
         {{{50, 2}}, {51}, 0},
         50,
         {3}},
        {"pushed over everything: the windows in front of its browser, not the dim or the overlays",
         {managed(1), managed(2), managed(3), managed(9), unmanaged(50), unmanaged(51)},
         {{{50, 2}}, {51}, 0, false},
         50,
         {3}},
        {"windows behind the browser, hidden ones and those off the screen never",
         {managed(1), managed(2), managed(4, false), offScreen(21), managed(3)},
         {{{50, 2}}, {}, 0},
         50,
         {3}},
        {"a browser out of sight: nothing",
         {managed(2, false), managed(3), unmanaged(50)},
         {{{50, 2}}, {}, 0},
         50,
         {}},
        {"the panel: Tessilor's window in use and the desktop's panels above it",
         {managed(1), desktopPanel(8), managed(60), desktopPanel(7), managed(9), unmanaged(51)},
         {{}, {51}, 60, false},
         51,
         {60, 7}},
        {"the panel, with the window in use behind another: nothing",
         {managed(60), managed(2), unmanaged(51)},
         {{}, {51}, 60, false},
         51,
         {}},
        {"the panel with no window in use: nothing",
         {managed(1), managed(2), unmanaged(51)},
         {{}, {51}, 0},
         51,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument names windows to leave out: the dim 9 is managed and stands above the
        // others, yet must not be listed.
        EXPECT_EQ(showThrough(c.stacking, c.layout, c.overlay, {9}), c.through);
    }
}

TEST(OverlayStackingTest, FindsTheWindowsKeptTogetherOnlyAfterMovesUndoneInARow) {
    // The free panel (51) put between two managed windows (1 under 2) each check.
    const QList<Sibling> stacking{managed(1), unmanaged(51), managed(2)};
    // Over 1 the panel has window 2 above it, so this move is between two managed windows; over 2
    // it has none above, so the other is not.
    const QList<Move> between{{51, 1}};
    const QList<Move> onTop{{51, 2}};

    KeptTogetherWatch watch;
    EXPECT_FALSE(watch.learn(stacking, between)); // the first move: nothing undone yet
    EXPECT_FALSE(watch.learn(stacking, between));
    EXPECT_FALSE(watch.learn(stacking, onTop)) << "a move not between two windows breaks the row";
    // The row starts afresh here. Its first move undoes nothing yet, so it takes one call more
    // than the limit: with a limit of 3, two calls in this loop, a third below, and the fourth
    // returns true.
    for (int i = 1; i < KeptTogetherWatch::undoneMovesToGiveUp; ++i)
        EXPECT_FALSE(watch.learn(stacking, between));
    EXPECT_FALSE(watch.learn(stacking, between));
    EXPECT_TRUE(watch.learn(stacking, between));
    EXPECT_TRUE(watch.keptTogether());
    // learn() returns true only on the call that finds it, so a caller can act on it once;
    // keptTogether() holds the finding until reset().
    EXPECT_FALSE(watch.learn(stacking, between)) << "found once";

    watch.reset();
    EXPECT_FALSE(watch.keptTogether());
}
