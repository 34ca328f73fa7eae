#include "ui/session/CoverTextArea.h"

#include <algorithm>
#include <array>

namespace CoverTextArea {

namespace {

// About what the column covers at full size: a headline of three lines, the
// caption, two lines of sites and the footer, 560 wide.
constexpr double wordsArea = maxColumn * 320;
constexpr double shortest = 240; // a part lower than this gets the tight margins

struct Part {
    QRectF rect;
    bool cardLeft = false, cardRight = false, cardAbove = false, cardBelow = false;
};

double edgeMargin(double length, double needed) {
    return std::clamp((length - needed) / 2, tightMargin, margin);
}

QRectF inset(const Part& part) {
    const QRectF& r = part.rect;
    const double across = edgeMargin(r.width(), minColumn);
    const double down = edgeMargin(r.height(), shortest);
    const double left = part.cardLeft ? tightMargin : across;
    const double right = part.cardRight ? tightMargin : across;
    const double top = part.cardAbove ? tightMargin : down;
    const double bottom = part.cardBelow ? tightMargin : down;
    return {r.left() + left, r.top() + top, std::max(0.0, r.width() - left - right),
            std::max(0.0, r.height() - top - bottom)};
}

} // namespace

double fit(const QSizeF& area) {
    if (area.width() <= 0 || area.height() <= 0)
        return 0;
    const double column = std::clamp(area.width(), minColumn, maxColumn);
    return std::min({1.0, area.width() / column, area.height() * column / wordsArea});
}

QRectF of(const QSizeF& cover, const std::optional<QRectF>& card) {
    const QRectF whole(QPointF(), cover);
    const QRectF under = card ? whole.intersected(*card) : QRectF();
    if (under.isEmpty())
        return inset({whole});
    const std::array<Part, 4> parts = {{
        {QRectF(QPointF(whole.left(), whole.top()), QPointF(under.left(), whole.bottom())),
         false, true, false, false},
        {QRectF(QPointF(under.right(), whole.top()), QPointF(whole.right(), whole.bottom())),
         true, false, false, false},
        {QRectF(QPointF(whole.left(), whole.top()), QPointF(whole.right(), under.top())),
         false, false, false, true},
        {QRectF(QPointF(whole.left(), under.bottom()), QPointF(whole.right(), whole.bottom())),
         false, false, true, false},
    }};
    QRectF best;
    double bestFit = -1;
    for (const Part& part : parts) {
        const QRectF area = inset(part);
        const double f = fit(area.size());
        const bool larger = area.width() * area.height() > best.width() * best.height();
        if (f > bestFit + 1e-9 || (f > bestFit - 1e-9 && larger)) {
            best = area;
            bestFit = f;
        }
    }
    return best;
}

} // namespace CoverTextArea
