/*
 * Turns changes of the root's _NET_ACTIVE_WINDOW property into activation signals. The constructor
 * registers a listener and reads the current window as a baseline; each notification then reads
 * the property again, compares it with active_, and signals only for a window whose process is not
 * this one.
 */
#include "platform/x11/X11ActivationWatcher.h"

#include "platform/SystemSignals.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11WindowList.h"

#include <QCoreApplication>

using x11probes::Reply;

X11ActivationWatcher::X11ActivationWatcher(X11Connection& connection, SystemSignals& systemSignals)
    : connection_(connection), signals_(systemSignals),
      activeWindowAtom_(connection.atom("_NET_ACTIVE_WINDOW")),
      process_(connection) {
    listener_ = connection_.addRootPropertyListener(activeWindowAtom_,
                                                    [this] { activeWindowChanged(); });
    active_ = readActiveWindow();
}

X11ActivationWatcher::~X11ActivationWatcher() {
    // The listener's lambda captures this, so it must be removed before the object goes.
    connection_.removeListener(listener_);
}

void X11ActivationWatcher::activeWindowChanged() {
    const xcb_window_t active = readActiveWindow();
    // The server also notifies when a property is rewritten with the same value; such repeats end
    // here.
    if (active == active_)
        return;
    // Stored before the filters below, so going from another application to one of our own windows
    // and back is announced again.
    active_ = active;
    if (active == XCB_WINDOW_NONE)
        return;
    bool vanished = false;
    const qint64 pid = process_.answer(process_.ask(active), vanished);
    // Gone already: nothing came to the front.
    if (vanished || pid == QCoreApplication::applicationPid())
        return;
    emit signals_.applicationActivated();
}

xcb_window_t X11ActivationWatcher::readActiveWindow() {
    xcb_connection_t* c = connection_.xcb();
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, connection_.root(), activeWindowAtom_, XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    // A missing, empty or wrongly typed property reads as no active window.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return XCB_WINDOW_NONE;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}
