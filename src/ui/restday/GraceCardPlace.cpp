#include "ui/restday/GraceCardPlace.h"

#include <QGuiApplication>
#include <QWindow>

#include <algorithm>

namespace GraceCardPlace {

namespace {

// A title bar is taken to be at least this tall above the window's content,
// also before the window manager has told the window its frame.
constexpr int assumedTitleHeight = 32;

bool coversAny(const QRect& card, const QList<QRect>& titleBars) {
    return std::any_of(titleBars.begin(), titleBars.end(),
                       [&card](const QRect& bar) { return bar.intersects(card); });
}

} // namespace

QPoint choose(const QRect& area, const QSize& size, const QList<QRect>& titleBars) {
    const int right = area.right() + 1 - size.width() - sideMargin;
    const int left = area.left() + sideMargin;
    QList<int> tops{area.top() + topMargin};
    for (const QRect& bar : titleBars)
        tops.append(bar.bottom() + 1 + topMargin);
    std::sort(tops.begin(), tops.end());
    for (const int x : {right, left})
        for (const int y : std::as_const(tops)) {
            const QRect card(QPoint(x, y), size);
            if (area.contains(card) && !coversAny(card, titleBars))
                return card.topLeft();
        }
    return {right, area.top() + topMargin};
}

QList<QRect> titleBarsShown(const QWindow* except) {
    QList<QRect> bars;
    for (const QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window == except || !window->isVisible() ||
            window->windowStates().testFlag(Qt::WindowMinimized) ||
            window->flags() & (Qt::FramelessWindowHint | Qt::BypassWindowManagerHint))
            continue;
        const QRect content = window->geometry();
        const int height = std::max(window->frameMargins().top(), assumedTitleHeight);
        const QRect frame = window->frameGeometry();
        bars.append(QRect(frame.left(), content.top() - height, frame.width(), height));
    }
    return bars;
}

} // namespace GraceCardPlace
