#include "ui/session/PanelDrag.h"

#include <QMouseEvent>
#include <QQuickWindow>

void PanelDrag::follow(QQuickWindow& window, QObject& handler) {
    window.installEventFilter(new PanelDrag(window, handler));
}

PanelDrag::PanelDrag(QQuickWindow& window, QObject& handler)
    : QObject(&window), window_(window), handler_(handler) {}

bool PanelDrag::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched != &window_ || (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
                                type != QEvent::MouseButtonRelease))
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseButtonPress) {
        // The point taken is where the button went down: once the drag
        // begins, past its threshold, the window catches up with the pointer.
        if (mouse->button() == Qt::LeftButton)
            pressedAt_ = mouse->scenePosition();
        return false;
    }
    const bool held = mouse->buttons().testFlag(Qt::LeftButton) ||
                      (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton);
    if (!held || !handler_.property("active").toBool()) {
        dragging_ = false;
        if (!held)
            pressedAt_.reset();
        return false;
    }
    // The point of the panel taken stays under the pointer: the screen's
    // coordinates throughout, as the window shifts.
    if (!dragging_) {
        dragging_ = true;
        grip_ = pressedAt_.value_or(mouse->scenePosition());
    }
    const QPoint place = (mouse->globalPosition() - grip_).toPoint();
    if (place != window_.position())
        window_.setPosition(place);
    if (type == QEvent::MouseButtonRelease) {
        dragging_ = false;
        pressedAt_.reset();
    }
    return false; // the view handles every event as before
}
