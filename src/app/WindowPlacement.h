#pragma once

#include <QRect>
#include <QSize>

#include <optional>

class QQuickWindow;
class QScreen;

// Where an ordinary window opens: at its saved frame, or centred on a screen,
// always inside that screen's free area (the area panels leave), title bar
// included. Main thread only.
namespace WindowPlacement {

// Places `window` (not yet shown) on `screen`, or on the primary screen when
// that is none. `saved` is the frame's top-left corner with the content's
// size; without it the window opens at its present size, centred. Once the
// window manager has framed the window, the whole frame is fitted into the
// free area, and a centred window is centred again with its frame, never
// below `minimum` (the content's) unless the free area is smaller.
void place(QQuickWindow& window, QScreen* screen, const std::optional<QRect>& saved,
           const QSize& minimum);

// The frame's top-left corner with the content's size: what `place` takes.
QRect savedFrame(const QQuickWindow& window);

} // namespace WindowPlacement
