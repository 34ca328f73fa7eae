/*
 * Keeps a window within a screen's available geometry. keep() ties size and free area changes to
 * moveInside(), which finds the area with around() and the nearest position with keptInside().
 */
#include "ui/session/FreeArea.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace FreeArea {

namespace {

int keptInRange(int start, int length, int areaStart, int areaLength) {
    // The outer max wins when the length does not fit. In an area from 0 to 1000, a start of 900
    // with length 300 becomes 700; with length 1200 the inner value is -200 and the result 0.
    return std::max(areaStart, std::min(start, areaStart + areaLength - length));
}

void moveInside(QWindow& window) {
    const QRect frame = window.geometry();
    const QRect area = around(frame);
    if (area.isEmpty())
        return;
    const QPoint inside = keptInside(frame, area);
    if (inside != frame.topLeft())
        window.setPosition(inside);
}

} // namespace

QRect around(const QRect& frame) {
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    return screen == nullptr ? QRect() : screen->availableGeometry();
}

QPoint keptInside(const QRect& frame, const QRect& area) {
    return {keptInRange(frame.x(), frame.width(), area.x(), area.width()),
            keptInRange(frame.y(), frame.height(), area.y(), area.height())};
}

void keep(QWindow& window) {
    // The lambda holds a reference to the window, so the window is also each connection's context:
    // its end disconnects them.
    const auto follow = [&window] { moveInside(window); };
    QObject::connect(&window, &QWindow::widthChanged, &window, follow);
    QObject::connect(&window, &QWindow::heightChanged, &window, follow);
    // A panel appearing or going changes the free area too.
    for (QScreen* screen : QGuiApplication::screens())
        QObject::connect(screen, &QScreen::availableGeometryChanged, &window, follow);
}

} // namespace FreeArea
