#include "ui/session/PanelDrag.h"

#include <QMouseEvent>
#include <QQuickWindow>

void PanelDrag::follow(QQuickWindow& window, QObject& handler) {
    window.installEventFilter(new PanelDrag(window, handler));
}

PanelDrag::PanelDrag(QQuickWindow& window, QObject& handler)
    : QObject(&window), window_(window), handler_(handler) {}

bool PanelDrag::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            pressed_ = true;
            pressedAt_ = mouse->globalPosition();
            startedAt_ = window_.position();
        }
        break;
    }
    case QEvent::MouseMove:
        // The screen's coordinates: the window's own shift as it follows.
        if (pressed_ && handler_.property("active").toBool())
            moveTo(static_cast<QMouseEvent*>(event)->globalPosition());
        break;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (pressed_ && mouse->button() == Qt::LeftButton) {
            if (handler_.property("active").toBool())
                moveTo(mouse->globalPosition());
            pressed_ = false;
        }
        break;
    }
    default:
        break;
    }
    return false; // the view handles every event as before
}

void PanelDrag::moveTo(QPointF pointer) {
    const QPoint place = startedAt_ + (pointer - pressedAt_).toPoint();
    if (place != window_.position())
        window_.setPosition(place);
}
