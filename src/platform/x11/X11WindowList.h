#pragma once

#include "platform/AppIdentity.h"
#include "platform/x11/X11WindowProcess.h"

#include <QList>
#include <QRect>
#include <QString>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

class X11Connection;

namespace x11probes {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
// An xcb reply, freed with the handle.
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

} // namespace x11probes

// One client window as the window manager lists it.
struct X11Window {
    xcb_window_t id = XCB_WINDOW_NONE;
    // The pid as the X server knows it (X11WindowProcess), WM_CLASS, _GTK_APPLICATION_ID.
    WindowIdentity identity;
    // The client area in root coordinates, in device pixels. Not the frame: a
    // maximised window's frame can be exactly a screen's size, its client area
    // (below the title bar) not, and a full-screen window has no frame.
    QRect geometry;
    // The whole window as the user sees it: the client area with the title
    // bar and borders the window manager draws around it (_NET_FRAME_EXTENTS);
    // the client area where it draws none.
    QRect frame;
    double opacity = 1;     // _NET_WM_WINDOW_OPACITY; 1 when not set
    int layer = 0;          // X11WindowList::Layer, from _NET_WM_WINDOW_TYPE
    bool viewable = false;  // mapped, and every ancestor mapped
    bool iconified = false; // _NET_WM_STATE_HIDDEN
};

// The window manager's client list (EWMH), read in a few round trips whatever
// its length: every request for every window is sent before the first reply
// is read. A window that vanishes between listing and reading is left out.
class X11WindowList {
public:
    // Layers as the probes compare them: ordinary windows are 0, panels and
    // docks sit above them, desktop backgrounds below.
    enum Layer : int {
        desktop = -1,
        normal = 0,
        dock = 20,
        popup = 101, // notifications, menus and tooltips managed as clients
    };

    explicit X11WindowList(X11Connection& connection);
    X11WindowList(const X11WindowList&) = delete;
    X11WindowList& operator=(const X11WindowList&) = delete;

    // The client windows front to back (_NET_CLIENT_LIST_STACKING reversed);
    // empty without a window manager that keeps the list.
    QList<X11Window> clientWindows();
    // The same windows' ids only, in one round trip.
    QList<xcb_window_t> clientIds();
    // The given windows in the given order, without those that cannot be read.
    QList<X11Window> read(const QList<xcb_window_t>& windows);
    // A window's title (_NET_WM_NAME, else WM_NAME); empty when it has none
    // or is gone.
    QString title(xcb_window_t window);
    // _NET_ACTIVE_WINDOW; none when no window is active, is gone, or is
    // one the window manager does not manage.
    std::optional<xcb_window_t> activeWindow();
    // _NET_ACTIVE_WINDOW as it is, whatever window it names.
    std::optional<xcb_window_t> namedActiveWindow();

    // What is on screen, in order: viewable, not iconified, no desktop backgrounds.
    static QList<X11Window> onScreen(const QList<X11Window>& windows);

private:
    int layerOf(const xcb_get_property_reply_t* types) const;

    X11Connection& connection_;
    xcb_atom_t clientListStacking_;
    xcb_atom_t activeWindow_;
    xcb_atom_t wmName_;
    X11WindowProcess process_;
    xcb_atom_t gtkApplicationId_;
    xcb_atom_t opacity_;
    xcb_atom_t frameExtents_;
    xcb_atom_t windowType_;
    xcb_atom_t state_;
    xcb_atom_t stateHidden_;
    xcb_atom_t typeDesktop_;
    xcb_atom_t typeDock_;
    QList<xcb_atom_t> popupTypes_;
};
