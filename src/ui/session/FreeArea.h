#pragma once

#include <QPoint>
#include <QRect>

class QWindow;

// Where the session's floating windows may stand: inside a screen's free
// area, the part of it the desktop's panels and docks leave to windows.
namespace FreeArea {

// The free area of the screen that holds the centre of `frame` (Qt's
// coordinates); the primary screen's when none does. Empty with no screen.
QRect around(const QRect& frame);

// Where `frame` stands once moved the least to lie inside `area`; a frame
// larger than the area keeps its top or left edge on the area's.
QPoint keptInside(const QRect& frame, const QRect& area);

// Moves `window` back inside the free area it stands in whenever it changes
// size or the free area changes, for the window's life. Placing it first is
// the caller's (with keptInside).
void keep(QWindow& window);

} // namespace FreeArea
