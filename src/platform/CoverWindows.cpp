#include "platform/CoverWindows.h"

#include <QWindow>

void CoverWindows::applyQtLevel(QWindow* window, Level level, bool covering) {
    const Qt::WindowFlags before = window->flags();
    Qt::WindowFlags flags = before & ~(Qt::BypassWindowManagerHint | Qt::WindowStaysOnTopHint);
    if (level == Level::Dimming)
        flags |= Qt::WindowDoesNotAcceptFocus;
    else if (level == Level::Floating)
        flags |= Qt::WindowStaysOnTopHint;
    else if (level == Level::Overlay || level == Level::Popup || level == Level::Shielding)
        flags |= Qt::BypassWindowManagerHint | Qt::WindowStaysOnTopHint;
    if (covering)
        flags |= Qt::FramelessWindowHint;
    if (flags == before)
        return;
    const bool remap = window->isVisible() && (flags & Qt::BypassWindowManagerHint) !=
                                                  (before & Qt::BypassWindowManagerHint);
    if (remap)
        window->hide();
    window->setFlags(flags);
    if (remap)
        window->show();
}
