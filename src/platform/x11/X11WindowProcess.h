#pragma once

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <QtGlobal>

class X11Connection;

// The process behind a window. The X server itself knows the process of
// every client that connected on this machine (the X-Resource extension's
// client ids), whatever the window claims: sandboxed applications claim a pid
// of their own namespace in _NET_WM_PID, often the same one, and some
// programs claim none. _NET_WM_PID counts only where the server cannot tell
// (a client connected over the network, or a server without the extension).
class X11WindowProcess {
public:
    explicit X11WindowProcess(X11Connection& connection);
    X11WindowProcess(const X11WindowProcess&) = delete;
    X11WindowProcess& operator=(const X11WindowProcess&) = delete;

    // Both questions about one window, asked before any reply is read, so
    // many windows cost one round trip.
    struct Question {
        xcb_res_query_client_ids_cookie_t server{0};
        xcb_get_property_cookie_t claimed{0};
    };
    Question ask(xcb_window_t window) const;
    // The pid; 0 when neither the server nor the window tells one. Every
    // reply is read. `vanished` is set when the window is gone.
    qint64 answer(const Question& question, bool& vanished) const;

    // One window, one round trip.
    qint64 of(xcb_window_t window) const;

private:
    X11Connection& connection_;
    xcb_atom_t claimedPid_;
    bool serverTells_ = false; // X-Resource 1.2 or later
};
