#include "app/WindowPlacement.h"

#include "app/WindowFrame.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

namespace WindowPlacement {

namespace {

// The frame is known once the window manager has framed the window.
void fitFramed(QQuickWindow& window, bool centred, const QSize& minimum) {
    const QScreen* screen = window.screen();
    const QMargins margins = window.frameMargins();
    if (screen == nullptr || margins.isNull())
        return;
    const QRect available = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    QRect fitted = WindowFrame::fitToScreen(frame, available, minimum.grownBy(margins));
    // Centred with its frame, once the frame fits in the area.
    if (centred && fitted.width() <= available.width() && fitted.height() <= available.height())
        fitted.moveCenter(available.center());
    if (fitted == frame)
        return;
    // On a screen smaller than the window's minimum the minimum yields.
    window.setMinimumSize(minimum.boundedTo(fitted.size().shrunkBy(margins)));
    window.resize(fitted.size().shrunkBy(margins));
    window.setFramePosition(fitted.topLeft());
}

} // namespace

void place(QQuickWindow& window, QScreen* screen, const std::optional<QRect>& saved,
           const QSize& minimum) {
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    const bool centred = !saved || !saved->isValid();
    QRect frame = centred ? QRect(QPoint(), window.size()) : *saved;
    // A saved size below the minimum was fitted, frame and all, to a small
    // screen: growing it back to the minimum would push the frame off that
    // screen until the window manager cuts it down again.
    const QSize least = centred ? minimum : minimum.boundedTo(saved->size());
    if (screen != nullptr) {
        window.setScreen(screen);
        if (centred)
            frame.moveCenter(screen->availableGeometry().center());
        frame = WindowFrame::fitToScreen(frame, screen->availableGeometry(), least);
        window.setMinimumSize(least.boundedTo(frame.size()));
    }
    window.resize(frame.size());
    // The window manager puts its frame, title bar included, at that corner,
    // not the content: a window placed at the top of the screen stays movable.
    window.setFramePosition(frame.topLeft());
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [&window, centred, minimum] { fitFramed(window, centred, minimum); }, Qt::SingleShotConnection);
}

QRect savedFrame(const QQuickWindow& window) {
    return {window.framePosition(), window.size()};
}

} // namespace WindowPlacement
