#pragma once

#include <QRect>
#include <QSize>

// Keeping a window usable on the screen it opens on.
namespace WindowFrame {

// The frame shrunk to the screen's available area but never below `minimum`
// unless the area itself is smaller, and moved the least way that puts it
// whole into the area (a frame saved on a larger screen comes back in).
QRect fitToScreen(const QRect& frame, const QRect& available, const QSize& minimum);

} // namespace WindowFrame
