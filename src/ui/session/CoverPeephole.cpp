/*
 * Picks the one pixel a cover leaves open and builds the cover's region without it. place() tries
 * four fixed spots and its result, possibly none, is what outline() takes as `bare`.
 */
#include "ui/session/CoverPeephole.h"

#include <array>

namespace CoverPeephole {

std::optional<QPoint> place(const QSize& size, const std::optional<QRectF>& panel,
                            const std::optional<QRect>& onScreen, const QRegion& above) {
    QRect shown(QPoint(), size);
    if (onScreen && shown.intersects(*onScreen))
        shown &= *onScreen;
    // Nine pixels is the least that passes: with inset 4, left and right then both fall on 4.
    if (shown.width() <= 2 * inset || shown.height() <= 2 * inset)
        return std::nullopt;
    const int left = shown.left() + inset;
    const int right = shown.right() - inset;
    const int bottom = shown.bottom() - inset;
    const int middle = shown.top() + shown.height() / 2;
    // The lower corners first: a title bar may be thick, the sides and the
    // bottom of a frame are not.
    const std::array<QPoint, 4> places{QPoint(left, bottom), QPoint(right, bottom),
                                       QPoint(left, middle), QPoint(right, middle)};
    for (const QPoint& at : places) {
        // The first clear spot wins, so the order of `places` is the order of preference.
        if ((!panel || !panel->intersects(QRectF(at, QSizeF(1, 1)))) && !above.contains(at))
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
