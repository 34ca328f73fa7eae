#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>

// Where the site cover's words go: the part of the cover that is on screen,
// clear of the timer panel's card and of other windows standing above the
// cover, that holds them largest, with the margins already taken off, and how
// wide their column is laid out before it is scaled into it. A low band gets
// a wider column and a narrow strip a narrower one, so that the words shrink
// as little as they can.
namespace CoverTextArea {

inline constexpr double fullColumn = 560;   // the column's width where there is room
inline constexpr double narrowest = 200;    // a strip narrower than this scales the column down
inline constexpr double widest = 1000;      // a band wider than this keeps the column at this
inline constexpr double margin = 48;        // from the cover's edges, where there is room
inline constexpr double tightMargin = 16;   // from the edges of a small part, and from the card
// Where no part clear of the windows above holds the words at this share of
// their size (or at what they get beside the card alone), they go beside
// the card as if those windows were not there.
inline constexpr double smallestClear = 0.7;

struct Layout {
    QRectF area;         // the words' rectangle, in the cover's coordinates
    double column = 0;   // the column's width before it is scaled
    double scale = 0;    // about how large the words come out: 0 to 1 (full size)
};

// The layout in a cover of `cover` with the panel's card at `card` (the
// cover's coordinates), or no card, on the part of the cover that is on
// screen (`onScreen`, the cover's coordinates; none: all of it), clear of
// the windows standing above the cover (`above`, the cover's coordinates).
Layout of(const QSizeF& cover, const std::optional<QRectF>& card,
          const std::optional<QRectF>& onScreen = std::nullopt,
          const QList<QRectF>& above = {});

// The best column for the words in `area`, for a column of ordinary length.
Layout in(const QRectF& area);

} // namespace CoverTextArea
