/*
 * Reads the window manager's list of client windows and turns each id into an X11Window with its
 * identity, geometry, opacity, layer and visibility. clientIds() fetches the ids, topmost first,
 * and read() sends the requests for the whole list before it waits for the first reply, so the
 * windows share their round trips. The parsing helpers take a null reply or an unexpected format
 * for an absent value: a missing property costs only that value, while a window that is gone drops
 * out of the result. Atoms are looked up once, in the constructor, and one that is XCB_ATOM_NONE
 * switches off the requests guarded by it.
 */
#include "platform/x11/X11WindowList.h"

#include "platform/x11/X11Connection.h"

#include <QMargins>

#include <algorithm>
#include <iterator>
#include <limits>

using x11probes::Reply;

namespace {

// Longest lists read in one request: windows in the stacking list, atoms in a
// type or state list, and 4-byte units of a class or application id.
constexpr uint32_t maxWindows = 1u << 16;
constexpr uint32_t maxAtoms = 64;
// 256 units are 1024 bytes; the server sends no more than that, so a longer text arrives cut.
constexpr uint32_t maxTextUnits = 256;

// Reads one reply. An error naming a window means the window is gone, which
// the caller answers by leaving it out; other errors only lose the value.
template <typename T, typename Cookie>
Reply<T> take(T* (*replyOf)(xcb_connection_t*, Cookie, xcb_generic_error_t**),
              xcb_connection_t* connection, Cookie cookie, bool& vanished) {
    // On failure xcb returns a null reply and hands over an error that the caller must free. The
    // flag is only ever set, never cleared, so one flag can gather the outcome of all the requests
    // for a window.
    xcb_generic_error_t* error = nullptr;
    Reply<T> reply(replyOf(connection, cookie, &error));
    if (error != nullptr) {
        // GetGeometry accepts any drawable and so reports a missing window as a Drawable error,
        // where the requests that take a window report a Window error.
        if (error->error_code == XCB_WINDOW || error->error_code == XCB_DRAWABLE)
            vanished = true;
        std::free(error);
    }
    return reply;
}

xcb_get_property_cookie_t askProperty(xcb_connection_t* connection, xcb_window_t window,
                                      xcb_atom_t property, uint32_t longs) {
    // Any type is accepted, so a property's contents are whatever the client stored. The readers
    // below therefore check the format before they touch the bytes.
    return xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, longs);
}

std::optional<uint32_t> cardinalOf(const xcb_get_property_reply_t* reply) {
    // A property that is not set answers with format 0 and no data, so it ends here too. The
    // length is in bytes: at least 4 are needed for one value.
    if (reply == nullptr || reply->format != 32 ||
        xcb_get_property_value_length(reply) < int(sizeof(uint32_t)))
        return std::nullopt;
    return *static_cast<const uint32_t*>(
        xcb_get_property_value(const_cast<xcb_get_property_reply_t*>(reply)));
}

QList<uint32_t> longsOf(const xcb_get_property_reply_t* reply) {
    if (reply == nullptr || reply->format != 32)
        return {};
    auto* mutableReply = const_cast<xcb_get_property_reply_t*>(reply);
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(mutableReply));
    // xcb packs format 32 values into 4 bytes each, also on 64-bit platforms, so 12 bytes are 3
    // values. They are copied out, and the list stays valid after the reply is freed.
    const int count = xcb_get_property_value_length(mutableReply) / int(sizeof(uint32_t));
    return QList<uint32_t>(values, values + count);
}

// _NET_FRAME_EXTENTS: left, right, top, bottom. A side past any screen's size
// is no frame a window manager draws, and is read as none.
QMargins frameMarginsOf(const xcb_get_property_reply_t* reply) {
    const QList<uint32_t> sides = longsOf(reply);
    if (sides.size() != 4)
        return {};
    constexpr uint32_t largestSide = 1u << 12;
    // A side of exactly 4096 still passes. The bound also keeps the conversions to int below in
    // range.
    if (std::any_of(sides.cbegin(), sides.cend(), [](uint32_t side) { return side > largestSide; }))
        return {};
    // The middle two change places, because QMargins takes left, top, right, bottom. Extents of 1,
    // 1, 30, 1 become a left of 1, a top of 30, a right of 1 and a bottom of 1.
    return {int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3])};
}

QByteArray bytesOf(const xcb_get_property_reply_t* reply) {
    if (reply == nullptr || reply->format != 8)
        return {};
    auto* mutableReply = const_cast<xcb_get_property_reply_t*>(reply);
    // The explicit length keeps the zero bytes inside the value, which WM_CLASS uses to separate
    // its two parts.
    return QByteArray(static_cast<const char*>(xcb_get_property_value(mutableReply)),
                      xcb_get_property_value_length(mutableReply));
}

// Every request one window needs, sent before any reply is read.
struct PendingWindow {
    // read() fills this struct by position. The property cookies all have one type, so a field
    // moved here without moving its request there would still compile, and would swap the values.
    xcb_window_t id;
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t position;
    X11WindowProcess::Question process;
    xcb_get_property_cookie_t wmClass;
    xcb_get_property_cookie_t gtkApplicationId;
    xcb_get_property_cookie_t opacity;
    xcb_get_property_cookie_t frameExtents;
    xcb_get_property_cookie_t types;
    xcb_get_property_cookie_t state;
};

} // namespace

X11WindowList::X11WindowList(X11Connection& connection)
    : connection_(connection), clientListStacking_(connection.atom("_NET_CLIENT_LIST_STACKING")),
      activeWindow_(connection.atom("_NET_ACTIVE_WINDOW")),
      wmName_(connection.atom("_NET_WM_NAME")), process_(connection),
      gtkApplicationId_(connection.atom("_GTK_APPLICATION_ID")),
      opacity_(connection.atom("_NET_WM_WINDOW_OPACITY")),
      frameExtents_(connection.atom("_NET_FRAME_EXTENTS")),
      windowType_(connection.atom("_NET_WM_WINDOW_TYPE")), state_(connection.atom("_NET_WM_STATE")),
      stateHidden_(connection.atom("_NET_WM_STATE_HIDDEN")),
      typeDesktop_(connection.atom("_NET_WM_WINDOW_TYPE_DESKTOP")),
      typeDock_(connection.atom("_NET_WM_WINDOW_TYPE_DOCK")) {
    for (const char* name : {"_NET_WM_WINDOW_TYPE_NOTIFICATION", "_NET_WM_WINDOW_TYPE_TOOLTIP",
                             "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
                             "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_WINDOW_TYPE_DND"}) {
        const xcb_atom_t type = connection.atom(name);
        // A missing atom is left out, so that a zero in a window's type list cannot match as a
        // popup.
        if (type != XCB_ATOM_NONE)
            popupTypes_.append(type);
    }
}

QList<X11Window> X11WindowList::clientWindows() {
    return read(clientIds());
}

QList<xcb_window_t> X11WindowList::clientIds() {
    if (clientListStacking_ == XCB_ATOM_NONE)
        return {};
    xcb_connection_t* c = connection_.xcb();
    bool rootGone = false;
    const auto list = take(xcb_get_property_reply, c,
                           xcb_get_property(c, 0, connection_.root(), clientListStacking_,
                                            XCB_ATOM_WINDOW, 0, maxWindows),
                           rootGone);
    // The property lists windows from the bottom of the stack up; the result is reversed, so 3, 7,
    // 9 becomes 9, 7, 3. A failed read gives an empty list.
    const QList<uint32_t> bottomToTop = longsOf(list.get());
    return QList<xcb_window_t>(bottomToTop.rbegin(), bottomToTop.rend());
}

QList<X11Window> X11WindowList::read(const QList<xcb_window_t>& windows) {
    xcb_connection_t* c = connection_.xcb();
    const xcb_window_t root = connection_.root();
    QList<PendingWindow> pending;
    pending.reserve(windows.size());
    for (const xcb_window_t window : windows) {
        pending.append({
            window,
            xcb_get_window_attributes(c, window),
            xcb_get_geometry(c, window),
            xcb_translate_coordinates(c, window, root, 0, 0),
            process_.ask(window),
            askProperty(c, window, XCB_ATOM_WM_CLASS, maxTextUnits),
            gtkApplicationId_ != XCB_ATOM_NONE
                ? askProperty(c, window, gtkApplicationId_, maxTextUnits)
                : xcb_get_property_cookie_t{0},
            opacity_ != XCB_ATOM_NONE ? askProperty(c, window, opacity_, 1)
                                      : xcb_get_property_cookie_t{0},
            frameExtents_ != XCB_ATOM_NONE ? askProperty(c, window, frameExtents_, 4)
                                           : xcb_get_property_cookie_t{0},
            askProperty(c, window, windowType_, maxAtoms),
            askProperty(c, window, state_, maxAtoms),
        });
    }
    // Sends what xcb still holds in its buffer, so the server works on the whole batch while the
    // replies are read.
    xcb_flush(c);

    QList<X11Window> result;
    result.reserve(pending.size());
    for (const PendingWindow& p : pending) {
        // Every reply is read, even for a window already known to be gone,
        // so none is left waiting in the connection.
        bool vanished = false;
        const auto attributes = take(xcb_get_window_attributes_reply, c, p.attributes, vanished);
        const auto geometry = take(xcb_get_geometry_reply, c, p.geometry, vanished);
        const auto position = take(xcb_translate_coordinates_reply, c, p.position, vanished);
        const qint64 pid = process_.answer(p.process, vanished);
        const auto wmClass = take(xcb_get_property_reply, c, p.wmClass, vanished);
        // A sequence of 0 marks a question that was not asked because its atom is missing. There
        // is no reply to wait for, and the null pointer then reads as an absent property.
        const auto gtkId = p.gtkApplicationId.sequence != 0
                               ? take(xcb_get_property_reply, c, p.gtkApplicationId, vanished)
                               : nullptr;
        const auto opacity = p.opacity.sequence != 0
                                 ? take(xcb_get_property_reply, c, p.opacity, vanished)
                                 : nullptr;
        const auto extents = p.frameExtents.sequence != 0
                                 ? take(xcb_get_property_reply, c, p.frameExtents, vanished)
                                 : nullptr;
        const auto types = take(xcb_get_property_reply, c, p.types, vanished);
        const auto state = take(xcb_get_property_reply, c, p.state, vanished);
        // Attributes, geometry and position are indispensable, the properties are not. Skipped
        // windows make the result shorter than the list asked for, so callers must match by id and
        // not by index.
        if (vanished || !attributes || !geometry || !position)
            continue;

        X11Window window;
        window.id = p.id;
        window.identity.pid = pid;
        // WM_CLASS holds the instance and the class, each ended by a zero byte: "xterm\0XTerm\0"
        // splits into "xterm", "XTerm" and an empty rest. value() gives an empty string for a part
        // that is not there.
        const QList<QByteArray> classParts = bytesOf(wmClass.get()).split('\0');
        window.identity.wmClassInstance = QString::fromLatin1(classParts.value(0));
        window.identity.wmClassName = QString::fromLatin1(classParts.value(1));
        if (const QByteArray id = bytesOf(gtkId.get()); !id.isEmpty())
            window.identity.gtkApplicationId = QString::fromUtf8(id);
        // The position comes from translating the window's own origin to the root. The x and y of
        // the geometry reply are relative to the parent, which is often the window manager's
        // frame, and would be wrong here.
        window.geometry =
            QRect(position->dst_x, position->dst_y, geometry->width, geometry->height);
        // The geometry is the client area and the frame adds the decoration around it: 800x600 at
        // (100,100) with extents 1, 1, 30, 1 gives 802x631 at (99,70).
        window.frame = window.geometry.marginsAdded(frameMarginsOf(extents.get()));
        // The property spreads opacity over the full 32-bit range: 0xffffffff is 1.0 and
        // 0x7fffffff about 0.5. A window without it keeps the default of X11Window.
        if (const auto value = cardinalOf(opacity.get()))
            window.opacity = double(*value) / double(std::numeric_limits<uint32_t>::max());
        window.layer = layerOf(types.get());
        // Viewable is stricter than mapped: the window's ancestors must be mapped too.
        window.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        window.iconified = longsOf(state.get()).contains(stateHidden_);
        result.append(window);
    }
    return result;
}

QString X11WindowList::title(xcb_window_t window) {
    xcb_connection_t* c = connection_.xcb();
    // Both names are asked for before either reply is read, which makes it one round trip. The
    // UTF-8 name wins if it is not empty; the older WM_NAME is read as Latin-1. A window that is
    // gone has an empty title.
    const auto netName = wmName_ != XCB_ATOM_NONE ? askProperty(c, window, wmName_, maxTextUnits)
                                                  : xcb_get_property_cookie_t{0};
    const auto wmName = askProperty(c, window, XCB_ATOM_WM_NAME, maxTextUnits);
    bool vanished = false;
    const auto utf8 =
        netName.sequence != 0 ? take(xcb_get_property_reply, c, netName, vanished) : nullptr;
    const auto plain = take(xcb_get_property_reply, c, wmName, vanished);
    if (const QByteArray text = bytesOf(utf8.get()); !text.isEmpty())
        return QString::fromUtf8(text);
    return QString::fromLatin1(bytesOf(plain.get()));
}

std::optional<xcb_window_t> X11WindowList::namedActiveWindow() {
    if (activeWindow_ == XCB_ATOM_NONE)
        return std::nullopt;
    xcb_connection_t* c = connection_.xcb();
    bool rootGone = false;
    const auto reply = take(
        xcb_get_property_reply, c,
        xcb_get_property(c, 0, connection_.root(), activeWindow_, XCB_ATOM_WINDOW, 0, 1), rootGone);
    const auto window = cardinalOf(reply.get());
    // The window manager writes 0 when no window is active, which counts the same as a missing
    // property.
    if (!window || *window == XCB_WINDOW_NONE)
        return std::nullopt;
    return *window;
}

std::optional<xcb_window_t> X11WindowList::activeWindow() {
    const auto window = namedActiveWindow();
    if (!window)
        return std::nullopt;
    // Metacity names a window out of its reach that took the keys (the
    // tray's dropdown): that is no application in front.
    xcb_connection_t* c = connection_.xcb();
    bool vanished = false;
    const auto attributes = take(xcb_get_window_attributes_reply, c,
                                 xcb_get_window_attributes(c, *window), vanished);
    // Windows with override-redirect set bypass the window manager. A window that is gone has no
    // attributes and ends here as well, so the vanished flag needs no test of its own.
    if (!attributes || attributes->override_redirect != 0)
        return std::nullopt;
    return *window;
}

int X11WindowList::layerOf(const xcb_get_property_reply_t* types) const {
    // The list is in order of preference: the first type we know decides.
    for (const uint32_t type : longsOf(types)) {
        if (type == typeDesktop_)
            return desktop;
        if (type == typeDock_)
            return dock;
        if (popupTypes_.contains(type))
            return popup;
    }
    return normal;
}

QList<X11Window> X11WindowList::onScreen(const QList<X11Window>& windows) {
    QList<X11Window> shown;
    std::copy_if(windows.cbegin(), windows.cend(), std::back_inserter(shown),
                 [](const X11Window& window) {
                     // Docks and popups stay in, and only the desktop's background is dropped;
                     // callers that want ordinary windows must test the layer themselves. The
                     // order is kept, so a list that is front to back remains so.
                     return window.viewable && !window.iconified && window.layer != desktop;
                 });
    return shown;
}
