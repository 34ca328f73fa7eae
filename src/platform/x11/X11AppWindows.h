#pragma once

#include "platform/AppWindows.h"
#include "platform/x11/X11WindowProcess.h"

#include <QHash>
#include <QList>

#include <xcb/xcb.h>

class X11Connection;

// Other applications' windows through the window manager (EWMH and ICCCM):
// a process's windows are the managed clients the X server says it made
// (X11WindowProcess); full
// screen, iconify and restore are requests to the root window, which the
// window manager carries out in its own time. A window that vanishes on the
// way is skipped. Statuses are X error codes, or `noWindowManager`.
class X11AppWindows final : public AppWindows {
public:
    // No client list: there is no window manager to ask.
    static constexpr Status noWindowManager = -1;

    explicit X11AppWindows(X11Connection& connection);

    bool canControl() const override;
    std::optional<QList<WindowId>> windows(qint64 pid) override;
    std::optional<bool> isFullScreen(WindowId window) override;
    std::optional<bool> isMinimized(WindowId window) override;
    Status setFullScreen(WindowId window, bool fullScreen) override;
    Status setMinimized(WindowId window, bool minimized) override;
    // Hiding iconifies the windows that are showing, but panels, docks and
    // desktop backgrounds; showing again restores exactly those, so windows
    // the user had minimised stay minimised. Pid 0 names the windows whose
    // process cannot be told.
    Status setHidden(qint64 pid, bool hidden) override;

private:
    // The window's _NET_WM_STATE atoms; none when the window is gone, empty when unset.
    std::optional<QList<xcb_atom_t>> netState(xcb_window_t window, bool* present = nullptr);
    // 0 when the window exists, else the X error (BadWindow).
    Status checkExists(xcb_window_t window);
    Status sendToRoot(xcb_window_t window, xcb_atom_t type, const QList<uint32_t>& data);
    bool supported(xcb_atom_t hint);
    // A dock, panel or desktop background: never taken out of sight.
    bool isPanel(xcb_window_t window);

    X11Connection& connection_;
    xcb_atom_t clientList_;
    X11WindowProcess process_;
    xcb_atom_t state_;
    xcb_atom_t fullScreen_;
    xcb_atom_t hidden_;
    xcb_atom_t wmState_;
    xcb_atom_t changeState_;
    xcb_atom_t activeWindow_;
    xcb_atom_t supported_;
    xcb_atom_t windowType_;
    xcb_atom_t typeDock_;
    xcb_atom_t typeDesktop_;
    QHash<qint64, QList<xcb_window_t>> hiddenByUs_;
};
