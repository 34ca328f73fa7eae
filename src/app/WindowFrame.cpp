#include "app/WindowFrame.h"

#include <algorithm>

namespace WindowFrame {

QRect fitToScreen(const QRect& frame, const QRect& available, const QSize& minimum) {
    // The minimum yields to an area smaller than it, so the whole frame stays
    // on the screen, its title bar above all.
    const int width = std::min(std::max(minimum.width(), frame.width()), available.width());
    const int height = std::min(std::max(minimum.height(), frame.height()), available.height());
    const int areaRight = available.x() + available.width();
    const int areaBottom = available.y() + available.height();
    const int left = std::max(available.x(), std::min(areaRight - width, frame.x()));
    const int top = std::max(available.y(), std::min(areaBottom - height, frame.y()));
    return {left, top, width, height};
}

} // namespace WindowFrame
