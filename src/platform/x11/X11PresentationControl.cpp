/*
 * Turns a presentation mask into shortcut grabs and a logind inhibitor, and brings one of the
 * application's windows to the front. apply() works from the whole mask each time, so a flag that
 * is no longer set gives its grabs back. activate() takes its window from frontWindow(), then asks
 * for the focus twice: through Qt, and by a message to the window manager on connection_.
 */
#include "platform/x11/X11PresentationControl.h"

#include "platform/x11/X11Connection.h"

#include <QGuiApplication>
#include <QWindow>

#include <cstdlib>
#include <memory>

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

constexpr uint32_t sourcePager = 2;

} // namespace

X11PresentationControl::X11PresentationControl(X11Connection& connection,
                                               const QDBusConnection& systemBus)
    : connection_(connection), shortcuts_(connection), inhibitor_(systemBus) {}

void X11PresentationControl::apply(PresentationMask mask) {
    applied_ = mask;
    unsigned groups = 0;
    if ((mask & PresentationFlag::disableProcessSwitching) != 0)
        groups |= X11ShortcutGrabs::switching;
    if ((mask & PresentationFlag::disableForceQuit) != 0)
        groups |= X11ShortcutGrabs::forceQuit;
    if ((mask & PresentationFlag::disableSessionTermination) != 0)
        groups |= X11ShortcutGrabs::sessionEnd;
    // This is the complete wanted set, not an addition: a group missing from it is released, and 0
    // lets go of them all.
    shortcuts_.setGroups(groups);

    // Either flag is enough to hold the inhibitor, so it is released only when both are gone.
    if ((mask &
         (PresentationFlag::disableSessionTermination | PresentationFlag::disableForceQuit)) != 0)
        inhibitor_.acquire();
    else
        inhibitor_.release();
}

QWindow* X11PresentationControl::frontWindow() {
    if (qGuiApp == nullptr)
        return nullptr;
    QList<QWindow*> visible;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    // Windows that take no focus (a session's timer panel, dims and cover)
    // or take it outside the window manager cannot be activated.
    for (QWindow* window : windows) {
        if (window->isVisible() && !window->flags().testFlag(Qt::WindowDoesNotAcceptFocus) &&
            !window->flags().testFlag(Qt::BypassWindowManagerHint))
            visible.append(window);
    }
    if (visible.isEmpty())
        return nullptr;
    // The window manager's stacking order, bottom to top.
    xcb_connection_t* c = connection_.xcb();
    const Reply<xcb_get_property_reply_t> stacking(xcb_get_property_reply(
        c,
        xcb_get_property(c, 0, connection_.root(), connection_.atom("_NET_CLIENT_LIST_STACKING"),
                         XCB_ATOM_WINDOW, 0, 65536),
        nullptr));
    // A missing property gives a reply with format 0, which falls through to the choices below.
    if (stacking && stacking->format == 32) {
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(stacking.get()));
        // The length is in bytes and each id takes 4: 12 bytes are three windows, read from index
        // 2 down to 0 so that the topmost comes first. Ids of other clients' windows match nothing
        // and are passed over.
        for (int i = xcb_get_property_value_length(stacking.get()) / 4 - 1; i >= 0; --i) {
            for (QWindow* window : std::as_const(visible)) {
                if (window->winId() == ids[i])
                    return window;
            }
        }
    }
    // Reached when the window manager publishes no stacking list or none of the visible windows is
    // on it.
    for (QWindow* window : std::as_const(visible)) {
        if (window->flags().testFlag(Qt::WindowStaysOnTopHint))
            return window;
    }
    return visible.last();
}

void X11PresentationControl::activate() {
    QWindow* window = frontWindow();
    if (window == nullptr)
        return;
    window->raise();
    window->requestActivate();
    // Qt asks as an application, which focus-stealing prevention may refuse.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window->winId());
    message.type = connection_.atom("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = sourcePager;
    message.data.data32[1] = XCB_CURRENT_TIME;
    // The message goes to the root with these two masks because that is where a window manager
    // listens for such requests; the window meant is named inside it.
    xcb_send_event(connection_.xcb(), 0, connection_.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    connection_.flush();
}
