#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWindow;

// Where the grace card's window stands: near the top right of the screen's
// free area, as long as it leaves uncovered every title bar of Tessilor's own
// windows and every control in them (their buttons, fields and switches stay
// reachable for the five minutes the final card stays).
namespace GraceCardPlace {

// The card's distance from the free area's right and top edges.
constexpr int sideMargin = 36;
constexpr int topMargin = 12;

// The top left corner of a card of `size` in `area`: the top right corner
// when it covers none of `titleBars` and `controls`; else the highest place
// just below one of them that covers none and lies inside the area, on the
// right, then on the left, then beside a window. With no such place, the one
// of those that covers no title bar and the fewest controls; with none, the
// top right.
QPoint choose(const QRect& area, const QSize& size, const QList<QRect>& titleBars,
              const QList<QRect>& controls = {});

// The title bars of this process's shown windows that have one, `except` left
// out, in screen coordinates.
QList<QRect> titleBarsShown(const QWindow* except);

// The controls on show in this process's shown windows, `except` left out, in
// screen coordinates: what takes the keyboard on Tab, every button, every
// editable text and every scroll bar with something to scroll, as far as it
// is not scrolled or clipped out of sight. A
// surface that only takes a click on its empty places (a calendar's grid) is
// not one.
QList<QRect> controlsShown(const QWindow* except);

} // namespace GraceCardPlace
