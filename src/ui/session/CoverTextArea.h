#pragma once

#include <QRectF>
#include <QSizeF>

#include <optional>

// Where the site cover's words go: the part of the cover the timer panel's
// card leaves free that holds them largest, with the margins already taken
// off. The view lays its column out inside it and shrinks the column when the
// words would not fit whole.
namespace CoverTextArea {

inline constexpr double maxColumn = 560; // the column's widest
inline constexpr double minColumn = 300; // narrower, the column is shrunk instead
inline constexpr double margin = 48;     // from the cover's edges, where there is room
inline constexpr double tightMargin = 16; // from the edges of a small part, and from the card

// The text rectangle in a cover of `cover` (its own coordinates) with the
// panel's card at `card` (the same coordinates), or no card.
QRectF of(const QSizeF& cover, const std::optional<QRectF>& card);

// How large the words come out in `area`, from 0 to 1 (full size), for a
// column of ordinary length.
double fit(const QSizeF& area);

} // namespace CoverTextArea
