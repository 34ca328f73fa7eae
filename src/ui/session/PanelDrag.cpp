#include "ui/session/PanelDrag.h"

#include <QMouseEvent>
#include <QQuickWindow>

void PanelDrag::follow(QQuickWindow& window, QObject& handler) {
    window.installEventFilter(new PanelDrag(window, handler));
}

PanelDrag::PanelDrag(QQuickWindow& window, QObject& handler)
    : QObject(&window), window_(window), handler_(handler) {}

bool PanelDrag::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_ ||
        (event->type() != QEvent::MouseMove && event->type() != QEvent::MouseButtonRelease))
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const bool held = mouse->buttons().testFlag(Qt::LeftButton) ||
                      (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton);
    if (!held || !handler_.property("active").toBool()) {
        dragging_ = false;
        return false;
    }
    // The point of the panel under the pointer when the drag begins stays
    // under it: the screen's coordinates throughout, as the window shifts.
    if (!dragging_) {
        dragging_ = true;
        grip_ = mouse->scenePosition();
    }
    const QPoint place = (mouse->globalPosition() - grip_).toPoint();
    if (place != window_.position())
        window_.setPosition(place);
    if (event->type() == QEvent::MouseButtonRelease)
        dragging_ = false;
    return false; // the view handles every event as before
}
