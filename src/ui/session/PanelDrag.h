#pragma once

#include <QObject>
#include <QPointF>

#include <optional>

class QQuickWindow;

// Moves a floating window while its view's drag handler drags with the left
// button down: the point where the button went down stays under the pointer
// (the window catches up once the drag passes its threshold), and the window
// stays where the button comes up.
// Tessilor moves it itself: a move handed to the window manager
// (startSystemMove) on a window that takes no focus may never see the button
// come up under openbox, which then moves the window until Esc or Return and
// gives it the next click. Lives as long as the window.
class PanelDrag final : public QObject {
public:
    // `handler`: the view's DragHandler; the window moves while it is active.
    static void follow(QQuickWindow& window, QObject& handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PanelDrag(QQuickWindow& window, QObject& handler);

    QQuickWindow& window_;
    QObject& handler_;
    bool dragging_ = false;
    std::optional<QPointF> pressedAt_; // where the left button went down, in the window
    QPointF grip_;                     // where the window is held, in the window
};
