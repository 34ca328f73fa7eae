#pragma once

#include <QRect>
#include <QSize>

// Keeping a window usable on the screen it opens on.
namespace WindowFrame {

// The frame shrunk to the screen's available area but never below `minimum`
// unless the area itself is smaller, and moved into the area: down when its
// top lies above it, up when its bottom lies below it. Its horizontal
// position is kept.
QRect fitToScreen(const QRect& frame, const QRect& available, const QSize& minimum);

} // namespace WindowFrame
