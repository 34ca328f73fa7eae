#pragma once

#include "platform/x11/X11WindowProcess.h"

#include <xcb/xcb.h>

class SystemSignals;
class X11Connection;

// Announces SystemSignals::applicationActivated whenever the window manager
// makes another window active (_NET_ACTIVE_WINDOW on the root changes), from
// the PropertyNotify the server sends: nothing is polled. Tessilor's own
// windows coming to the front, and the desktop losing its active window, are
// not announced.
class X11ActivationWatcher {
public:
    X11ActivationWatcher(X11Connection& connection, SystemSignals& systemSignals);
    ~X11ActivationWatcher();
    X11ActivationWatcher(const X11ActivationWatcher&) = delete;
    X11ActivationWatcher& operator=(const X11ActivationWatcher&) = delete;

private:
    void activeWindowChanged();
    xcb_window_t readActiveWindow();

    X11Connection& connection_;
    SystemSignals& signals_;
    xcb_atom_t activeWindowAtom_;
    X11WindowProcess process_;
    xcb_window_t active_ = XCB_WINDOW_NONE;
    int listener_ = 0;
};
