#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWindow;

// Where the grace card's window stands: near the top right of the screen's
// free area, as long as it leaves every title bar of Tessilor's own windows
// uncovered (their close and resize buttons stay reachable for the five
// minutes the final card stays).
namespace GraceCardPlace {

// The card's distance from the free area's right and top edges.
constexpr int sideMargin = 36;
constexpr int topMargin = 12;

// The top left corner of a card of `size` in `area`: the top right corner
// when it covers none of `titleBars`; else the highest place just below one
// of them that covers none and lies inside the area, on the right, then on
// the left. With no such place, the top right.
QPoint choose(const QRect& area, const QSize& size, const QList<QRect>& titleBars);

// The title bars of this process's shown windows that have one, `except` left
// out, in screen coordinates.
QList<QRect> titleBarsShown(const QWindow* except);

} // namespace GraceCardPlace
