#include "ui/session/CoverTextArea.h"

#include <algorithm>
#include <array>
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

struct Part {
    QRectF rect;
    bool cardLeft = false, cardRight = false, cardAbove = false, cardBelow = false;
};

double edgeMargin(double length, double needed) {
    return std::clamp((length - needed) / 2, tightMargin, margin);
}

QRectF inset(const Part& part) {
    const QRectF& r = part.rect;
    const double across = edgeMargin(r.width(), roomy);
    const double down = edgeMargin(r.height(), shortest);
    const double left = part.cardLeft ? tightMargin : across;
    const double right = part.cardRight ? tightMargin : across;
    const double top = part.cardAbove ? tightMargin : down;
    const double bottom = part.cardBelow ? tightMargin : down;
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

Layout of(const QSizeF& cover, const std::optional<QRectF>& card,
          const std::optional<QRectF>& onScreen) {
    QRectF whole(QPointF(), cover);
    if (onScreen && whole.intersects(*onScreen))
        whole = whole.intersected(*onScreen);
    const QRectF under = card ? whole.intersected(*card) : QRectF();
    if (under.isEmpty())
        return in(inset({whole}));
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
    // A column narrower than a roomy one reads a word or two a line: it is
    // taken only where it shows the words a tenth larger.
    const auto worth = [](const Layout& layout) {
        return layout.column < roomy ? layout.scale / 1.1 : layout.scale;
    };
    Layout best;
    best.scale = -1;
    for (const Part& part : parts) {
        const Layout layout = in(inset(part));
        const double size = layout.area.width() * layout.area.height();
        const bool larger = size > best.area.width() * best.area.height();
        if (worth(layout) > worth(best) + 1e-9 || (worth(layout) > worth(best) - 1e-9 && larger))
            best = layout;
    }
    return best;
}

} // namespace CoverTextArea
