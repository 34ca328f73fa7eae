#include "ui/session/CoverTextArea.h"

#include <algorithm>
#include <cmath>

namespace CoverTextArea {

namespace {

// About how tall the column is at full size when laid out `width` wide: the
// lines that do not wrap (caption, footer, gaps) and the ones that do
// (headline, reason, sites), three lines of headline at 560.
constexpr double unwrappedHeight = 70;
constexpr double wrappedArea = fullColumn * 250;
constexpr double roomy = 300;    // a part this wide or wider keeps its side margins
constexpr double shortest = 240; // a part lower than this gets the tight margins
constexpr double step = 10;

double heightAt(double width) {
    return unwrappedHeight + wrappedArea / width;
}

double scaleAt(const QSizeF& area, double width) {
    return std::min({1.0, area.width() / width, area.height() / heightAt(width)});
}

// A part of the cover clear of the card and the windows above, and the sides
// where one of those stops it.
struct Part {
    QRectF rect;
    bool shutLeft = false, shutRight = false, shutAbove = false, shutBelow = false;
};

double edgeMargin(double length, double needed) {
    return std::clamp((length - needed) / 2, tightMargin, margin);
}

QRectF inset(const Part& part) {
    const QRectF& r = part.rect;
    const double across = edgeMargin(r.width(), roomy);
    const double down = edgeMargin(r.height(), shortest);
    const double left = part.shutLeft ? tightMargin : across;
    const double right = part.shutRight ? tightMargin : across;
    const double top = part.shutAbove ? tightMargin : down;
    const double bottom = part.shutBelow ? tightMargin : down;
    return {r.left() + left, r.top() + top, std::max(0.0, r.width() - left - right),
            std::max(0.0, r.height() - top - bottom)};
}

} // namespace

Layout in(const QRectF& area) {
    Layout best{area, std::clamp(area.width(), narrowest, fullColumn), 0};
    if (area.width() <= 0 || area.height() <= 0)
        return best;
    best.scale = scaleAt(area.size(), best.column);
    // Wider or narrower than the usual column only where that shows the
    // words larger; of equal ones the nearest the usual width.
    for (double width = narrowest; width <= widest; width += step) {
        const double scale = scaleAt(area.size(), width);
        const bool nearer = std::abs(width - fullColumn) < std::abs(best.column - fullColumn);
        if (scale > best.scale + 1e-3 || (scale > best.scale - 1e-3 && nearer)) {
            best.column = width;
            best.scale = scale;
        }
    }
    return best;
}

namespace {

QList<double> edges(double first, double last, const QList<QRectF>& obstacles, bool across) {
    QList<double> at{first, last};
    for (const QRectF& o : obstacles)
        at << (across ? o.left() : o.top()) << (across ? o.right() : o.bottom());
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    return at;
}

// The largest rectangles of `whole` that overlap none of `obstacles` (each
// within `whole`): every side lies on an edge of `whole` or against an obstacle.
QList<Part> freeParts(const QRectF& whole, const QList<QRectF>& obstacles) {
    const QList<double> xs = edges(whole.left(), whole.right(), obstacles, true);
    const QList<double> ys = edges(whole.top(), whole.bottom(), obstacles, false);
    const auto blocked = [&](qsizetype left, qsizetype right, qsizetype top, qsizetype bottom) {
        const QRectF r(QPointF(xs[left], ys[top]), QPointF(xs[right], ys[bottom]));
        return std::any_of(obstacles.cbegin(), obstacles.cend(),
                           [&](const QRectF& o) { return o.intersects(r); });
    };
    const qsizetype lastX = xs.size() - 1;
    const qsizetype lastY = ys.size() - 1;
    QList<Part> parts;
    for (qsizetype l = 0; l < lastX; ++l) {
        for (qsizetype r = l + 1; r <= lastX; ++r) {
            for (qsizetype t = 0; t < lastY; ++t) {
                for (qsizetype b = t + 1; b <= lastY; ++b) {
                    if (blocked(l, r, t, b))
                        break; // taller ones overlap it too
                    // Only one that cannot grow on any side.
                    if ((l > 0 && !blocked(l - 1, r, t, b)) || (r < lastX && !blocked(l, r + 1, t, b)) ||
                        (t > 0 && !blocked(l, r, t - 1, b)) || (b < lastY && !blocked(l, r, t, b + 1)))
                        continue;
                    parts.append({QRectF(QPointF(xs[l], ys[t]), QPointF(xs[r], ys[b])), l > 0,
                                  r < lastX, t > 0, b < lastY});
                }
            }
        }
    }
    return parts;
}

// The part of `whole` clear of `obstacles` that shows the words largest.
Layout largest(const QRectF& whole, const QList<QRectF>& obstacles) {
    if (obstacles.isEmpty())
        return in(inset({whole}));
    // A column narrower than a roomy one reads a word or two a line: it is
    // taken only where it shows the words a tenth larger.
    const auto worth = [](const Layout& layout) {
        return layout.column < roomy ? layout.scale / 1.1 : layout.scale;
    };
    Layout best = in(QRectF(whole.topLeft(), QSizeF(0, 0)));
    best.scale = -1;
    for (const Part& part : freeParts(whole, obstacles)) {
        const Layout layout = in(inset(part));
        const double size = layout.area.width() * layout.area.height();
        const bool larger = size > best.area.width() * best.area.height();
        if (worth(layout) > worth(best) + 1e-9 || (worth(layout) > worth(best) - 1e-9 && larger))
            best = layout;
    }
    best.scale = std::max(best.scale, 0.0);
    return best;
}

} // namespace

Layout of(const QSizeF& cover, const std::optional<QRectF>& card,
          const std::optional<QRectF>& onScreen, const QList<QRectF>& above) {
    QRectF whole(QPointF(), cover);
    if (onScreen && whole.intersects(*onScreen))
        whole = whole.intersected(*onScreen);
    QList<QRectF> obstacles;
    const auto add = [&](const QRectF& r) {
        if (const QRectF part = whole.intersected(r); !part.isEmpty())
            obstacles.append(part);
    };
    if (card)
        add(*card);
    const Layout besideCard = largest(whole, obstacles);
    const qsizetype cardOnly = obstacles.size();
    for (const QRectF& window : above)
        add(window);
    if (obstacles.size() == cardOnly)
        return besideCard;
    // Clear of the windows above, unless that shrinks the words too far.
    const Layout clear = largest(whole, obstacles);
    if (clear.scale + 1e-9 >= std::min(smallestClear, besideCard.scale))
        return clear;
    return besideCard;
}

} // namespace CoverTextArea
