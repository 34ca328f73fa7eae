#include "app/WindowFrame.h"

#include <algorithm>

namespace WindowFrame {

QRect fitToScreen(const QRect& frame, const QRect& available, const QSize& minimum) {
    const int width = std::max(minimum.width(), std::min(frame.width(), available.width()));
    const int height = std::max(minimum.height(), std::min(frame.height(), available.height()));
    // The bottom limit is applied last, so it wins on a screen too short for
    // the window.
    const int areaBottom = available.y() + available.height();
    const int top = std::min(areaBottom - height, std::max(available.y(), frame.y()));
    return {frame.x(), top, width, height};
}

} // namespace WindowFrame
