/*
 * Finds a screen position for a card by trying a short list of candidate corners against
 * rectangles to keep clear. titleBarsShown() and controlsShown() gather those rectangles from the
 * application's top-level windows in global coordinates, and choose() works on rectangles alone,
 * so it needs no window. The area passed to choose() must be in the same coordinates. The results
 * describe one moment, so a caller has to ask again when windows or their contents change.
 */
#include "ui/restday/GraceCardPlace.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWindow>

#include <algorithm>
#include <limits>
#include <optional>

namespace GraceCardPlace {

namespace {

// A title bar is taken to be at least this tall above the window's content,
// also before the window manager has told the window its frame.
constexpr int assumedTitleHeight = 32;

qsizetype coveredBy(const QRect& card, const QList<QRect>& rects) {
    return std::count_if(rects.begin(), rects.end(),
                         [&card](const QRect& rect) { return rect.intersects(card); });
}

// Types are matched by class name through inherits(). The Tab test comes first, so a read-only
// text that takes Tab still counts as a control.
bool isControl(const QQuickItem& item) {
    if (item.activeFocusOnTab() || item.inherits("QQuickAbstractButton"))
        return true;
    // A scroll bar with something to scroll.
    if (item.inherits("QQuickScrollBar"))
        return item.property("interactive").toBool() && item.property("size").toReal() < 1;
    return (item.inherits("QQuickTextInput") || item.inherits("QQuickTextEdit")) &&
           !item.property("readOnly").toBool();
}

// The controls under `item`, `clip` being what its clipping ancestors leave
// in sight, in the window's scene.
void collectControls(const QQuickItem& item, QRectF clip, const QWindow& window,
                     QList<QRect>& controls) {
    // A hidden or fully transparent item takes its whole subtree with it, because its children are
    // not drawn either.
    if (!item.isVisible() || item.opacity() <= 0)
        return;
    const QRectF bounds = item.mapRectToScene(QRectF(0, 0, item.width(), item.height()));
    if (isControl(item) && item.isEnabled()) {
        const QRectF shown = bounds.intersected(clip);
        // The size is rounded outwards, so a control with fractional edges does not lose its last
        // pixel.
        if (!shown.isEmpty())
            controls.append(QRect(window.mapToGlobal(shown.topLeft().toPoint()),
                                  shown.toAlignedRect().size()));
    }
    // Narrowed only after the item itself was tested, since an item's clipping applies to its
    // children. The clip is passed by value, so siblings are not affected.
    if (item.clip())
        clip = clip.intersected(bounds);
    for (const QQuickItem* child : item.childItems())
        collectControls(*child, clip, window, controls);
}

} // namespace

QPoint choose(const QRect& area, const QSize& size, const QList<QRect>& titleBars,
              const QList<QRect>& controls) {
    // QRect::right() is the last pixel inside, hence the + 1. An area 1920 wide from 0 and a card
    // 300 wide give 1919 + 1 - 300 - 36 = 1584.
    const int right = area.right() + 1 - size.width() - sideMargin;
    const int left = area.left() + sideMargin;
    QList<int> columns{right, left};
    // Adds a column on each side of every bar, with the side margin between. They come after the
    // right and left columns and so are tried later.
    for (const QRect& bar : titleBars)
        columns << bar.left() - sideMargin - size.width() << bar.right() + 1 + sideMargin;
    // Besides the top of the area, each rectangle offers the place just under it: a bar at 0 with
    // height 32 ends at pixel 31, so the card would start at 31 + 1 + 12 = 44.
    QList<int> tops{area.top() + topMargin};
    for (const QList<QRect>* rects : {&titleBars, &controls})
        for (const QRect& rect : *rects)
            tops.append(rect.bottom() + 1 + topMargin);
    std::sort(tops.begin(), tops.end());
    tops.erase(std::unique(tops.begin(), tops.end()), tops.end());

    std::optional<QPoint> leastCovering;
    qsizetype fewest = std::numeric_limits<qsizetype>::max();
    // Columns are the outer loop, so a low free place on the right wins over a higher one on the
    // left. The tops are sorted, which makes the first hit in a column its highest.
    for (const int x : std::as_const(columns))
        for (const int y : std::as_const(tops)) {
            const QRect card(QPoint(x, y), size);
            // Places outside the area or over a title bar are dropped here and cannot become the
            // least covering one either.
            if (!area.contains(card) || coveredBy(card, titleBars) > 0)
                continue;
            const qsizetype covered = coveredBy(card, controls);
            if (covered == 0)
                return card.topLeft();
            // Strictly fewer, so among equals the place tried first is kept.
            if (covered < fewest) {
                fewest = covered;
                leastCovering = card.topLeft();
            }
        }
    return leastCovering.value_or(QPoint(right, area.top() + topMargin));
}

QList<QRect> titleBarsShown(const QWindow* except) {
    QList<QRect> bars;
    for (const QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window == except || !window->isVisible() ||
            window->windowStates().testFlag(Qt::WindowMinimized) ||
            window->flags() & (Qt::FramelessWindowHint | Qt::BypassWindowManagerHint))
            continue;
        const QRect content = window->geometry();
        // A frame margin of 0 is raised to 32, so content starting at 100 gets a bar from 68 to
        // 99. A taller real margin is used as it is.
        const int height = std::max(window->frameMargins().top(), assumedTitleHeight);
        const QRect frame = window->frameGeometry();
        bars.append(QRect(frame.left(), content.top() - height, frame.width(), height));
    }
    return bars;
}

QList<QRect> controlsShown(const QWindow* except) {
    QList<QRect> controls;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        // A window on its way out is hidden first: it is not cast (a window
        // made in QML would still claim its type there).
        if (window == except || !window->isVisible() ||
            window->windowStates().testFlag(Qt::WindowMinimized))
            continue;
        const auto* quick = qobject_cast<const QQuickWindow*>(window);
        if (quick == nullptr)
            continue;
        // The clip starts as the window's own rectangle, so controls lying beyond its edges are
        // left out.
        collectControls(*quick->contentItem(), QRectF(QPointF(0, 0), window->size()), *window,
                        controls);
    }
    return controls;
}

} // namespace GraceCardPlace
