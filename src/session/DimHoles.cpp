/*
 * Filters the desktop's windows once, then maps the remaining rectangles onto each screen in turn.
 * Nothing is kept between calls, and the windows' order carries through to the result.
 */
#include "session/DimHoles.h"

namespace DimHoles {

namespace {
constexpr double minimumAlpha = 0.05;
constexpr double minimumSide = 40;
} // namespace

QList<QRectF> candidates(const QList<ScreenWindow>& windows, const QSet<qint64>& allowedPids) {
    QList<QRectF> found;
    for (const ScreenWindow& window : windows) {
        if (!allowedPids.contains(window.pid) || window.layer != 0)
            continue;
        // Both limits are exclusive: an alpha of exactly 0.05 gets no hole, nor does a window of
        // 40 by 600.
        if (!(window.alpha > minimumAlpha))
            continue;
        if (!(window.bounds.width() > minimumSide && window.bounds.height() > minimumSide))
            continue;
        found.append(window.bounds);
    }
    return found;
}

QList<QRectF> forScreen(const QList<QRectF>& candidates, const QRectF& screen) {
    const QRectF local(0, 0, screen.width(), screen.height());
    QList<QRectF> holes;
    for (const QRectF& rect : candidates) {
        // With a screen at x 1920, a 300 wide window at x 1800 moves to x -120 and reaches 180
        // into it.
        const QRectF moved = rect.translated(-screen.topLeft());
        if (moved.intersects(local))
            holes.append(moved);
    }
    return holes;
}

QList<QList<QRectF>> compute(const QList<ScreenWindow>& windows, const QSet<qint64>& allowedPids,
                             const QList<QRectF>& screens) {
    const QList<QRectF> found = candidates(windows, allowedPids);
    QList<QList<QRectF>> perScreen;
    perScreen.reserve(screens.size());
    // A screen that no window meets still adds an empty list, so the result's indexes match those
    // of `screens`.
    for (const QRectF& screen : screens)
        perScreen.append(forScreen(found, screen));
    return perScreen;
}

} // namespace DimHoles
