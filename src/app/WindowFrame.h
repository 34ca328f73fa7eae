#pragma once

#include <QRect>
#include <QSize>

// Keeping a window usable on the screen it opens on.
namespace WindowFrame {

// The frame shrunk to the screen's available area but never below `minimum`,
// moved down when its top lies above the area and up when its bottom lies
// below it; when the frame is taller than the area its bottom edge goes to
// the area's bottom. Its horizontal position is kept.
QRect fitToScreen(const QRect& frame, const QRect& available, const QSize& minimum);

} // namespace WindowFrame
