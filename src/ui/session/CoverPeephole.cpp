#include "ui/session/CoverPeephole.h"

#include <array>

namespace CoverPeephole {

std::optional<QPoint> place(const QSize& size, const std::optional<QRectF>& panel) {
    if (size.width() <= 2 * inset || size.height() <= 2 * inset)
        return std::nullopt;
    const int left = inset;
    const int right = size.width() - 1 - inset;
    const int bottom = size.height() - 1 - inset;
    const int middle = size.height() / 2;
    // The lower corners first: a title bar may be thick, the sides and the
    // bottom of a frame are not.
    const std::array<QPoint, 4> places{QPoint(left, bottom), QPoint(right, bottom),
                                       QPoint(left, middle), QPoint(right, middle)};
    for (const QPoint& at : places) {
        if (!panel || !panel->intersects(QRectF(at, QSizeF(1, 1))))
            return at;
    }
    return std::nullopt;
}

QRegion outline(const QSize& size, const std::optional<QPoint>& bare) {
    QRegion shown(QRect(QPoint(), size));
    if (bare)
        shown -= QRect(*bare, QSize(1, 1));
    return shown;
}

} // namespace CoverPeephole
