/*
 * Lists a process's windows, reads their full-screen and minimised state, and changes it mostly
 * through client messages to the root window, which the window manager acts on. setHidden() builds
 * on the listing, the state reads and setMinimized(), and keeps in hiddenByUs_ the windows it
 * minimised, so that only those are brought back. The setters return 0 or an error status; 0 for a
 * message means the server took it, not that the window manager has obeyed.
 */
#include "platform/x11/X11AppWindows.h"

#include "platform/x11/X11Connection.h"

#include <xcb/xcb_icccm.h>

#include <cstdlib>
#include <memory>

namespace {

// xcb allocates replies with malloc and leaves them to the caller, so they are released with free,
// not delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// The window manager obeys requests that say they come from a pager (the
// user acting through a taskbar) without applying focus-stealing rules.
constexpr uint32_t sourcePager = 2;
// First word of a _NET_WM_STATE message: what to do with the state named after it.
constexpr uint32_t stateRemove = 0;
constexpr uint32_t stateAdd = 1;

// Copies a format-32 property into a list; a null reply, an absent property (format 0) or another
// format gives an empty one. The value length is in bytes, so 12 bytes make 3 items.
QList<uint32_t> values32(const xcb_get_property_reply_t* reply) {
    if (reply == nullptr || reply->format != 32)
        return {};
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
    return QList<uint32_t>(data, data + xcb_get_property_value_length(reply) / 4);
}

} // namespace

X11AppWindows::X11AppWindows(X11Connection& connection)
    : connection_(connection), clientList_(connection.atom("_NET_CLIENT_LIST")),
      process_(connection), state_(connection.atom("_NET_WM_STATE")),
      fullScreen_(connection.atom("_NET_WM_STATE_FULLSCREEN")),
      hidden_(connection.atom("_NET_WM_STATE_HIDDEN")), wmState_(connection.atom("WM_STATE")),
      changeState_(connection.atom("WM_CHANGE_STATE")),
      activeWindow_(connection.atom("_NET_ACTIVE_WINDOW")),
      supported_(connection.atom("_NET_SUPPORTED")),
      windowType_(connection.atom("_NET_WM_WINDOW_TYPE")),
      typeDock_(connection.atom("_NET_WM_WINDOW_TYPE_DOCK")),
      typeDesktop_(connection.atom("_NET_WM_WINDOW_TYPE_DESKTOP")) {}

bool X11AppWindows::canControl() const {
    // Tests only that the connection is alive; a window manager that keeps no client list shows
    // later, as nullopt from windows().
    return xcb_connection_has_error(connection_.xcb()) == 0;
}

std::optional<QList<AppWindows::WindowId>> X11AppWindows::windows(qint64 pid) {
    xcb_connection_t* c = connection_.xcb();
    const Reply<xcb_get_property_reply_t> list(xcb_get_property_reply(
        c, xcb_get_property(c, 0, connection_.root(), clientList_, XCB_ATOM_WINDOW, 0, 65536),
        nullptr));
    // An absent property means nobody keeps the list, which callers must be able to tell from a
    // list in which the process has no windows: that gives an empty result, not nullopt.
    if (!list || list->type == XCB_ATOM_NONE)
        return std::nullopt;
    const QList<uint32_t> clients = values32(list.get());
    // Every request goes out before the first reply is read: one round trip.
    QList<X11WindowProcess::Question> questions;
    questions.reserve(clients.size());
    for (const uint32_t window : clients)
        questions.append(process_.ask(window));
    QList<WindowId> found;
    // questions and clients share their indexes, so answer i belongs to window i.
    for (qsizetype i = 0; i < clients.size(); ++i) {
        bool vanished = false;
        const qint64 owner = process_.answer(questions[i], vanished);
        // Gone since the list was read: not the process's any more.
        if (!vanished && owner == pid)
            found.append(clients[i]);
    }
    return found;
}

// Gives nullopt when the window cannot be read and an empty list when it has no state. `present`
// tells a missing property from an empty one, and is written only on success.
std::optional<QList<xcb_atom_t>> X11AppWindows::netState(xcb_window_t window, bool* present) {
    xcb_connection_t* c = connection_.xcb();
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, state_, XCB_ATOM_ATOM, 0, 64), &error));
    if (error != nullptr || !reply) {
        std::free(error);
        return std::nullopt;
    }
    if (present != nullptr)
        *present = reply->type != XCB_ATOM_NONE;
    return values32(reply.get());
}

std::optional<bool> X11AppWindows::isFullScreen(WindowId window) {
    const auto state = netState(xcb_window_t(window));
    if (!state)
        return std::nullopt;
    return state->contains(fullScreen_);
}

std::optional<bool> X11AppWindows::isMinimized(WindowId window) {
    bool hasNetState = false;
    const auto state = netState(xcb_window_t(window), &hasNetState);
    if (!state)
        return std::nullopt;
    // EWMH window managers mark minimised windows hidden; WM_STATE alone
    // cannot tell them from windows on another desktop, so it counts only
    // under a window manager that keeps no _NET_WM_STATE.
    if (hasNetState)
        return state->contains(hidden_);
    xcb_connection_t* c = connection_.xcb();
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(window), wmState_, wmState_, 0, 2), &error));
    if (error != nullptr || !reply) {
        std::free(error);
        return std::nullopt;
    }
    const QList<uint32_t> value = values32(reply.get());
    // A window without WM_STATE yields an empty list and so counts as not minimised, not as
    // unknown.
    return !value.isEmpty() && value.first() == XCB_ICCCM_WM_STATE_ICONIC;
}

// Asks for the attributes only to see whether the request fails: a vanished id gives BadWindow. No
// reply and no error, as after a lost connection, is reported as XCB_WINDOW, which is the same
// code.
AppWindows::Status X11AppWindows::checkExists(xcb_window_t window) {
    xcb_connection_t* c = connection_.xcb();
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), &error));
    if (error != nullptr) {
        const Status status = error->error_code;
        std::free(error);
        return status;
    }
    return reply ? 0 : XCB_WINDOW;
}

AppWindows::Status X11AppWindows::sendToRoot(xcb_window_t window, xcb_atom_t type,
                                             const QList<uint32_t>& data) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    // A client message carries five 32-bit words; those not given stay zero from the initialiser.
    for (qsizetype i = 0; i < data.size() && i < 5; ++i)
        message.data.data32[i] = data[i];
    xcb_connection_t* c = connection_.xcb();
    const char* bytes = reinterpret_cast<const char*>(&message);
    // The checked send waits for the server's verdict, at the price of a round trip. The event
    // mask directs the message to the clients that selected substructure events on the root, the
    // window manager among them.
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_send_event_checked(
               c, 0, connection_.root(),
               XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT, bytes));
    if (error == nullptr)
        return 0;
    const Status status = error->error_code;
    std::free(error);
    return status;
}

// Keeps docks and desktops from being minimised along with their application. A window that cannot
// be read yields no types and so does not count as a panel.
bool X11AppWindows::isPanel(xcb_window_t window) {
    xcb_connection_t* c = connection_.xcb();
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, windowType_, XCB_ATOM_ATOM, 0, 64), &error));
    std::free(error);
    const QList<uint32_t> types = values32(reply.get());
    return types.contains(typeDock_) || types.contains(typeDesktop_);
}

// Looks for the atom in the root's _NET_SUPPORTED list. Without that list the answer is false,
// which sends setMinimized() to mapping the window itself.
bool X11AppWindows::supported(xcb_atom_t hint) {
    xcb_connection_t* c = connection_.xcb();
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, connection_.root(), supported_, XCB_ATOM_ATOM, 0, 4096),
        nullptr));
    return values32(reply.get()).contains(hint);
}

AppWindows::Status X11AppWindows::setFullScreen(WindowId window, bool fullScreen) {
    const auto id = xcb_window_t(window);
    // The root accepts messages about any id: ask only about a window that exists.
    if (const Status status = checkExists(id); status != 0)
        return status;
    // The words are the action, the state to change, no second state, and the source of the
    // request.
    return sendToRoot(id, state_,
                      {fullScreen ? stateAdd : stateRemove, fullScreen_, 0, sourcePager});
}

AppWindows::Status X11AppWindows::setMinimized(WindowId window, bool minimized) {
    const auto id = xcb_window_t(window);
    if (const Status status = checkExists(id); status != 0)
        return status;
    // WM_CHANGE_STATE can only ask for the iconic state, hence the separate ways back below.
    if (minimized)
        return sendToRoot(id, changeState_, {XCB_ICCCM_WM_STATE_ICONIC});
    // Activating from a pager restores an iconified window under every EWMH
    // window manager; without one, mapping the window is the ICCCM way back.
    if (supported(activeWindow_))
        return sendToRoot(id, activeWindow_, {sourcePager, XCB_CURRENT_TIME, 0});
    xcb_connection_t* c = connection_.xcb();
    xcb_generic_error_t* error = xcb_request_check(c, xcb_map_window_checked(c, id));
    if (error == nullptr)
        return 0;
    const Status status = error->error_code;
    std::free(error);
    return status;
}

AppWindows::Status X11AppWindows::setHidden(qint64 pid, bool hidden) {
    // take() removes the pid's entry as it reads it, so a second call to unhide finds nothing and
    // leaves alone what the user has minimised since.
    if (!hidden) {
        // Windows that vanished meanwhile fail with BadWindow and are simply left out.
        for (const xcb_window_t window : hiddenByUs_.take(pid))
            setMinimized(window, false);
        return 0;
    }
    const auto all = windows(pid);
    if (!all)
        return noWindowManager;
    // Adds to an existing entry, so hiding twice keeps the windows of the first time, although
    // they now read as minimised and are skipped in the loop.
    QList<xcb_window_t>& ours = hiddenByUs_[pid];
    for (const WindowId window : *all) {
        const auto id = xcb_window_t(window);
        // Unreadable means gone; already minimised is the user's, not ours to restore.
        if (isPanel(id) || isMinimized(window).value_or(true))
            continue;
        // With window A normal, B already minimised and C a dock, only A is minimised and
        // recorded, so only A comes back. A window whose request failed is not recorded.
        if (setMinimized(window, true) == 0 && !ours.contains(id))
            ours.append(id);
    }
    // The lookup above made an entry even if no window was minimised; an empty one is not left
    // behind.
    if (ours.isEmpty())
        hiddenByUs_.remove(pid);
    return 0;
}
