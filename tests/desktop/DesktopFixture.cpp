/*
 * Plays the part of other applications, a pager and a user's hands on a real X11 desktop, so that
 * tests can open windows, press keys and read back what the server and window manager made of it.
 * DesktopClient keeps its own xcb connection. Its requests go out through sync(), which waits for
 * the server and throws the connection's events away, so results are learned by asking again
 * inside waitUntil(). That polling runs the Qt event loop, which keeps the test process responsive
 * meanwhile. DesktopTest::SetUp() connects first, then checks for a window manager, then reserves
 * a panel, since show() relies on both a screen and a manager.
 */
#include "DesktopFixture.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11WindowList.h"

#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTimer>

#include <xcb/shape.h>
#include <xcb/xcb_icccm.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

using x11probes::Reply;

namespace {

// Shift on the keyboards Xvfb offers: a press that types nothing.
constexpr uint8_t harmlessKeycode = 50;

// Connected over TCP, as a client on another machine would be: the X server
// knows no process of it, so the pid its windows claim (_NET_WM_PID) is the
// one Tessilor reads, and one client stands in for many applications.
xcb_connection_t* connectFromAfar(int* screenNumber) {
    // A display such as ":99" has no host, so xcb would pick the local socket; putting the
    // loopback host in front forces TCP, which the X server must be listening on. A display that
    // already names a host, or an unset one, is left to xcb's own lookup.
    const QByteArray display = qgetenv("DISPLAY");
    if (!display.startsWith(':'))
        return xcb_connect(nullptr, screenNumber);
    return xcb_connect(QByteArray("127.0.0.1" + display).constData(), screenNumber);
}

} // namespace

DesktopClient::DesktopClient() {
    int screenNumber = 0;
    connection_ = connectFromAfar(&screenNumber);
    if (xcb_connection_has_error(connection_) != 0) {
        ADD_FAILURE() << "cannot reach the X display $DISPLAY";
        // The screen is not looked up on a broken connection; hasWindowManager() tests for the
        // missing screen before it asks the server anything.
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // xcb offers the screens only as an iterator, so the display's screen number is reached by
    // stepping: 0 steps for ":99", one for ":99.1".
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    screen_ = screens.data;
}

DesktopClient::~DesktopClient() {
    // Needed after a failed connection too, because xcb_connect returns an object in an error
    // state that still has to be freed. Closing the connection also makes the server destroy the
    // windows it created, panels included.
    xcb_disconnect(connection_);
}

xcb_atom_t DesktopClient::atom(const char* name) {
    // The 0 means "not only if it exists": an unknown name is created, so a property can be set
    // before any other program has used it. Each call is a round trip, as nothing is cached.
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

void DesktopClient::sync() {
    // The server handles a connection's requests in order, so once this cheap question is
    // answered, everything sent before it has been processed. It says nothing about whether the
    // window manager or another application has reacted yet.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    // Errors of requests nobody checks land here; they do not matter to tests.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
        std::free(event);
}

// Creates a window, describes it through properties, maps it and returns once the window manager
// has it in place. The properties go on before the mapping because a window manager reads type,
// state and hints when it first manages the window. A timeout is recorded as a test failure, but
// the id is returned all the same.
xcb_window_t DesktopClient::show(const WindowSetup& setup) {
    const xcb_window_t window = xcb_generate_id(connection_);
    const QRect& g = setup.geometry;
    // The 0 is only a filler: without a background the value mask below is 0 too, and the server
    // does not read the value.
    const uint32_t background = setup.background.value_or(0);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root(), int16_t(g.x()),
                      int16_t(g.y()), uint16_t(g.width()), uint16_t(g.height()), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                      setup.background ? XCB_CW_BACK_PIXEL : 0, &background);
    // Format 32 means the server takes the data as 32-bit units, so the count is in values, not
    // bytes. Atoms are 32 bits wide as well and go through the same helper.
    auto setCardinals = [&](xcb_atom_t property, xcb_atom_t type, QList<uint32_t> values) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, property, type, 32,
                            uint32_t(values.size()), values.constData());
    };
    auto setBytes = [&](xcb_atom_t property, xcb_atom_t type, const QByteArray& bytes) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, property, type, 8,
                            uint32_t(bytes.size()), bytes.constData());
    };
    if (setup.pid != 0)
        setCardinals(atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, {uint32_t(setup.pid)});
    // WM_CLASS is two strings in one property, instance then class, each ended by its own zero
    // byte: "foo" and "Foo" become "foo\0Foo\0".
    setBytes(XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
             setup.instance + QByteArray(1, '\0') + setup.className + QByteArray(1, '\0'));
    setBytes(XCB_ATOM_WM_NAME, XCB_ATOM_STRING, setup.className);
    if (setup.gtkApplicationId)
        setBytes(atom("_GTK_APPLICATION_ID"), atom("UTF8_STRING"), *setup.gtkApplicationId);
    // The fraction is stretched over the whole 32-bit range, where the largest value is opaque;
    // 0.5 ends up near 0x80000000.
    if (setup.opacity)
        setCardinals(atom("_NET_WM_WINDOW_OPACITY"), XCB_ATOM_CARDINAL,
                     {uint32_t(*setup.opacity * std::numeric_limits<uint32_t>::max())});
    if (!setup.type.isEmpty())
        setCardinals(atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, {atom(setup.type.constData())});
    // Both states share one property, and writing it replaces the old value, so they are gathered
    // first and written once.
    QList<uint32_t> states;
    if (setup.fullScreen)
        states.append(atom("_NET_WM_STATE_FULLSCREEN"));
    if (setup.keptAbove)
        states.append(atom("_NET_WM_STATE_ABOVE"));
    if (!states.isEmpty())
        setCardinals(atom("_NET_WM_STATE"), XCB_ATOM_ATOM, states);
    // Placed where asked, as a user-placed window is.
    xcb_size_hints_t hints{};
    xcb_icccm_size_hints_set_position(&hints, 1, int32_t(g.x()), int32_t(g.y()));
    xcb_icccm_size_hints_set_size(&hints, 1, int32_t(g.width()), int32_t(g.height()));
    xcb_icccm_set_wm_normal_hints(connection_, window, &hints);
    // It takes the keyboard, as every toolkit's window says (without the
    // hint some window managers never focus it).
    xcb_icccm_wm_hints_t wmHints{};
    xcb_icccm_wm_hints_set_input(&wmHints, 1);
    xcb_icccm_wm_hints_set_normal(&wmHints);
    xcb_icccm_set_wm_hints(connection_, window, &wmHints);
    xcb_map_window(connection_, window);
    sync();
    // The window manager gives new ordinary windows the focus and raises
    // them: wait for that too, or a later activation could be overtaken by it.
    const bool ordinary = setup.type.isEmpty() && !setup.keptAbove;
    // Entered before the waiting starts and kept until destroy(), so that later calls of
    // isFrontmost() can compare against this window.
    if (ordinary)
        ordinaryWindows_.append(window);
    // A full-screen window counts as shown only when it has the size of the screen, because the
    // window manager may map it first and enlarge it afterwards.
    EXPECT_TRUE(waitUntil([&] {
        return isViewable(window) && isManaged(window) &&
               (!setup.fullScreen || rootGeometry(window).size() == screenSize());
    })) << "the window manager did not show window "
        << window;
    // Metacity leaves the focus with a window kept above: asked as a pager would.
    if (ordinary && !waitUntil([&] { return isFrontmost(window); }, std::chrono::seconds(1)))
        requestActivation(window);
    // Typed and kept-above windows pass at once: they are not expected to take the focus.
    EXPECT_TRUE(waitUntil([&] { return !ordinary || isFrontmost(window); }))
        << "the window manager did not bring window " << window << " to the front";
    return window;
}

// True when the window is the active one and no ordinary window of this client lies in front of
// it. Windows of other kinds or of other programs may still be higher: with the stacking dock, A,
// B from the front, A at position 1 passes because B is at 2 and the dock is not in the list.
bool DesktopClient::isFrontmost(xcb_window_t window) {
    if (activeWindow() != window)
        return false;
    const QList<xcb_window_t> stacking = stackingFrontToBack();
    const qsizetype position = stacking.indexOf(window);
    return std::none_of(ordinaryWindows_.cbegin(), ordinaryWindows_.cend(), [&](xcb_window_t w) {
        const qsizetype other = stacking.indexOf(w);
        // Position 0 is the front, so a smaller index is nearer to the viewer; -1 means the window
        // is not in the stacking list and cannot cover anything.
        return other >= 0 && other < position;
    });
}

// Gives an id that was a real window a moment ago and now names none, for trying out code that
// meets a window which has just vanished. It is never mapped, so nothing appears on the screen.
xcb_window_t DesktopClient::goneWindow() {
    const xcb_window_t window = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root(), 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, 0, nullptr);
    xcb_destroy_window(connection_, window);
    sync();
    return window;
}

void DesktopClient::destroy(xcb_window_t window) {
    // Taken off the list first, so that a dead id does not stay among the windows isFrontmost()
    // compares.
    ordinaryWindows_.removeAll(window);
    xcb_destroy_window(connection_, window);
    sync();
    EXPECT_TRUE(waitUntil([&] { return !isManaged(window); }));
}

// Sends a request to the window manager in the way EWMH lays down: a client message to the root
// window that names the window concerned. The two substructure masks are what a window manager
// selects on the root, so without them the message would not reach it. At most five values fit,
// and the ones left out stay zero.
void DesktopClient::sendToRoot(xcb_window_t window, const char* type,
                               std::initializer_list<uint32_t> data) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(type);
    std::copy(data.begin(), data.end(), message.data.data32);
    xcb_send_event(connection_, 0, root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    sync();
}

void DesktopClient::setFullScreen(xcb_window_t window) {
    // _NET_WM_STATE_ADD, from an ordinary application.
    sendToRoot(window, "_NET_WM_STATE", {1, atom("_NET_WM_STATE_FULLSCREEN"), 0, 1});
    // Only the size is compared; the position is not looked at.
    EXPECT_TRUE(waitUntil([&] { return rootGeometry(window).size() == screenSize(); }))
        << "the window manager did not make window " << window << " full screen";
}

// Asks for a new place but does not wait for it, so a caller that needs the result has to poll
// rootGeometry() or frameOf(). The maximized states go first because a window manager may hold a
// maximized window to its own size.
void DesktopClient::moveResize(xcb_window_t window, const QRect& place) {
    // _NET_WM_STATE_REMOVE of both maximized states, then _NET_MOVERESIZE_WINDOW
    // with x, y, width and height given, from a pager.
    sendToRoot(window, "_NET_WM_STATE",
               {0, atom("_NET_WM_STATE_MAXIMIZED_VERT"), atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 2});
    // Bits 8 to 11 say that x, y, width and height are all given, and 2 in bits 12 to 15 names a
    // pager as the source, which makes 0x2f00. The low byte stays 0, so the window's own gravity
    // applies.
    sendToRoot(window, "_NET_MOVERESIZE_WINDOW",
               {(0xfu << 8) | (2u << 12), uint32_t(place.x()), uint32_t(place.y()),
                uint32_t(place.width()), uint32_t(place.height())});
    sync();
}

// ICCCM has a client ask for the iconic state through this message to the root; the window manager
// then unmaps the window, which isViewable() sees.
void DesktopClient::iconify(xcb_window_t window) {
    sendToRoot(window, "WM_CHANGE_STATE", {XCB_ICCCM_WM_STATE_ICONIC});
    EXPECT_TRUE(waitUntil([&] { return !isViewable(window); }))
        << "the window manager did not iconify window " << window;
}

// Only sends the request; activate() adds the waiting, and show() uses it as a nudge before its
// own last wait.
void DesktopClient::requestActivation(xcb_window_t window) {
    // From a pager, which the window manager obeys without focus-stealing rules.
    sendToRoot(window, "_NET_ACTIVE_WINDOW", {2, XCB_CURRENT_TIME, 0});
}

void DesktopClient::activate(xcb_window_t window) {
    requestActivation(window);
    EXPECT_TRUE(waitUntil([&] { return isFrontmost(window); }))
        << "the window manager did not activate window " << window;
}

// Feeds input through the XTEST extension, so it passes through the server like that of a real
// device and goes wherever focus, grabs and pointer position lead it. The detail is a keycode or a
// button number; the coordinates matter for motion alone. On return the server has taken the
// event, but the application may not have handled it yet.
void DesktopClient::fakeInput(uint8_t type, uint8_t detail, int x, int y) {
    xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME, root(), int16_t(x), int16_t(y),
                        0);
    sync();
}

void DesktopClient::pressAndReleaseKey() {
    fakeInput(XCB_KEY_PRESS, harmlessKeycode);
    fakeInput(XCB_KEY_RELEASE, harmlessKeycode);
}

// Searches the server's keyboard table, which holds one row of keysyms for each keycode. With a
// smallest keycode of 8 and 7 levels, a match at index 210 is row 30, level 0, and gives keycode
// 38. A keysym on no key records a failure and returns 0, which is not a valid keycode.
xcb_keycode_t DesktopClient::keycodeOf(xcb_keysym_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const Reply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, uint8_t(count)),
        nullptr));
    xcb_keycode_t found = 0;
    if (mapping) {
        // A key's first level first; else a level the caller reaches with its modifier held.
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
        const int levels = mapping->keysyms_per_keycode;
        // Levels form the outer loop, so a key that gives the keysym without a modifier wins over
        // a lower keycode that gives it only with one.
        for (int level = 0; level < levels && found == 0; ++level)
            for (int i = 0; i < count && found == 0; ++i)
                if (keysyms[i * levels + level] == keysym)
                    found = xcb_keycode_t(setup->min_keycode + i);
    }
    EXPECT_NE(found, 0) << "no key for keysym " << keysym;
    return found;
}

void DesktopClient::key(uint8_t type, xcb_keysym_t keysym) {
    // The table is fetched anew for each press and release, so a layout changed between two calls
    // is followed.
    fakeInput(type, keycodeOf(keysym));
}

// Relies on ASCII characters having keysyms equal to their codes. No Shift is pressed here, so a
// capital letter comes out as such only if the caller holds Shift around the call.
void DesktopClient::type(const QByteArray& text) {
    for (const char character : text) {
        key(XCB_KEY_PRESS, xcb_keysym_t(character));
        key(XCB_KEY_RELEASE, xcb_keysym_t(character));
    }
}

void DesktopClient::movePointer(int x, int y) {
    // For motion a detail of 0 means absolute coordinates on the root window; 1 would mean a step
    // from the present position.
    fakeInput(XCB_MOTION_NOTIFY, 0, x, y);
}

void DesktopClient::pressButton(int button) {
    fakeInput(XCB_BUTTON_PRESS, uint8_t(button));
}

void DesktopClient::releaseButton(int button) {
    fakeInput(XCB_BUTTON_RELEASE, uint8_t(button));
}

void DesktopClient::tap(xcb_keysym_t keysym) {
    key(XCB_KEY_PRESS, keysym);
    key(XCB_KEY_RELEASE, keysym);
}

void DesktopClient::click(QPoint at, int button) {
    movePointer(at.x(), at.y());
    pressButton(button);
    releaseButton(button);
    sync();
}

// X has no question for "is the keyboard grabbed", so this tries to grab it and reads the refusal.
// A grab that succeeds is given back at once, though the focused window may notice it as a brief
// focus change. A request without a reply counts as not grabbed.
bool DesktopClient::keyboardIsGrabbed() {
    const Reply<xcb_grab_keyboard_reply_t> grab(xcb_grab_keyboard_reply(
        connection_,
        xcb_grab_keyboard(connection_, 0, root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                          XCB_GRAB_MODE_ASYNC),
        nullptr));
    const bool taken = grab && grab->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
    if (grab && grab->status == XCB_GRAB_STATUS_SUCCESS)
        xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
    sync();
    return taken;
}

QList<xcb_window_t> DesktopClient::stackingFrontToBack() {
    // The window manager lists its windows from bottom to top, hence the reversed copy at the end.
    // The read covers up to 1024 windows.
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, root(), atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW,
                         0, 1024),
        nullptr));
    // An unset property is answered with format 0, so this covers both a failed request and a
    // missing list.
    if (!reply || reply->format != 32)
        return {};
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return QList<xcb_window_t>(std::make_reverse_iterator(windows + count),
                               std::make_reverse_iterator(windows));
}

// Tells whether the window manager has taken the window on, by looking in the list it publishes.
// That differs from isViewable(): an iconified window is usually still managed.
bool DesktopClient::isManaged(xcb_window_t window) {
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, root(), atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 1024),
        nullptr));
    if (!reply || reply->format != 32)
        return false;
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(windows, windows + count, window) != windows + count;
}

// The window manager's own statement of which window is active; focusedWindow() asks the server
// for the keyboard focus instead, and the two can differ.
xcb_window_t DesktopClient::activeWindow() {
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, root(), atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return XCB_WINDOW_NONE;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

bool DesktopClient::isViewable(xcb_window_t window) {
    const Reply<xcb_get_window_attributes_reply_t> reply(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, window), nullptr));
    // Viewable means that the window and all its ancestors are mapped, so a window whose frame
    // alone was unmapped counts as hidden too.
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The plain geometry is relative to the parent, which for a managed window is often the frame, so
// the window's corner (0, 0) is translated to the root for the position. A window that has gone
// gives a null rectangle.
QRect DesktopClient::rootGeometry(xcb_window_t window) {
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    if (!geometry)
        return {};
    // On the window's own root: a window on the second screen lies under that screen's.
    const Reply<xcb_translate_coordinates_reply_t> position(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, geometry->root, 0, 0), nullptr));
    if (!position)
        return {};
    return {position->dst_x, position->dst_y, geometry->width, geometry->height};
}

QRect DesktopClient::frameOf(xcb_window_t window) {
    const xcb_window_t top = topLevelOf(window);
    return top == XCB_WINDOW_NONE ? QRect() : rootGeometry(top);
}

// Grows the client area by the borders the window manager reports, or returns it unchanged when
// none are reported. Unlike frameOf() it does not depend on the window having been put inside a
// frame.
QRect DesktopClient::decoratedGeometry(xcb_window_t window) {
    const QRect client = rootGeometry(window);
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) != 16)
        return client;
    const auto* sides = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // The property's order is left, right, top, bottom, while adjusted() wants left, top, right,
    // bottom. Extents 2, 2, 24, 2 turn a 400x300 client at (100, 100) into 404x326 at (98, 76).
    return client.adjusted(-int(sides[0]), -int(sides[2]), int(sides[1]), int(sides[3]));
}

// Climbs from parent to parent until the next one is the root: for a framed window that ends at
// the frame, for an unframed one at the window itself. A window that vanishes on the way gives
// XCB_WINDOW_NONE, and so does the root, which has no parent.
xcb_window_t DesktopClient::topLevelOf(xcb_window_t window) {
    for (;;) {
        const Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
        if (!tree)
            return XCB_WINDOW_NONE;
        if (tree->parent == tree->root)
            return window;
        window = tree->parent;
    }
}

// The server returns children from the bottom of the stack to the top, an order stacksAbove()
// depends on.
QList<xcb_window_t> DesktopClient::childrenOf(xcb_window_t window) {
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
    if (!tree)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return QList<xcb_window_t>(children, children + xcb_query_tree_children_length(tree.get()));
}

// Reads the state recorded on the window, not its size, so it can be true before the window has
// grown.
bool DesktopClient::isFullScreen(xcb_window_t window) {
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 32), nullptr));
    if (!reply || reply->format != 32)
        return false;
    const auto* states = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(states, states + count, atom("_NET_WM_STATE_FULLSCREEN")) != states + count;
}

// Compares the windows directly under the root, since a framed client is only stacked among its
// frame's children. With the root's children X, Y, Z from the bottom, Z is above X and Y. A window
// that cannot be found makes the answer false; an empty list of others makes it true as long as
// the window itself is found.
bool DesktopClient::stacksAbove(xcb_window_t window, const QList<xcb_window_t>& others) {
    const QList<xcb_window_t> bottomFirst = childrenOf(root());
    const qsizetype position = bottomFirst.indexOf(topLevelOf(window));
    return position >= 0 && std::all_of(others.cbegin(), others.cend(), [&](xcb_window_t other) {
               const qsizetype below = bottomFirst.indexOf(topLevelOf(other));
               return below >= 0 && below < position;
           });
}

// Reads up to 256 units of 4 bytes, so a title is cut at 1024 bytes. A window without this
// property gives an empty title.
QByteArray DesktopClient::titleOf(xcb_window_t window) {
    const Reply<xcb_get_property_reply_t> name(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, atom("_NET_WM_NAME"), XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
        nullptr));
    if (!name)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(name.get())),
                      xcb_get_property_value_length(name.get()));
}

// The property holds four numbers for each virtual desktop; only the first desktop's are read. A
// null rectangle means that the window manager has published none.
QRect DesktopClient::workArea() {
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, root(), atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 16)
        return {};
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return QRect(int(v[0]), int(v[1]), int(v[2]), int(v[3]));
}

// The polite request a close button makes: it goes to the window itself, and the empty event mask
// makes the server deliver it to the client that created the window. The application decides what
// to do, so nothing is waited for here.
void DesktopClient::askToClose(xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    sync();
}

void DesktopClient::reserveBottom(int height) {
    reserveEdge(false, height);
}

void DesktopClient::reserveTop(int height) {
    reserveEdge(true, height);
}

// Shrinks the work area from below and returns the area that should remain, without waiting for
// the window manager to publish it. On a screen 800 high with a work area from 30 to 799, a height
// of 500 leaves 30 to 529, so the panel reserved at the bottom is 799 - 529 = 270 high.
QRect DesktopClient::leaveFreeAreaAtMost(int height) {
    const QRect free = workArea();
    const QRect freeArea(free.topLeft(), QSize(free.width(), std::min(free.height(), height)));
    if (freeArea.bottom() < screenSize().height() - 1)
        reserveBottom(screenSize().height() - 1 - freeArea.bottom());
    return freeArea;
}

bool DesktopClient::frameIsCentredIn(xcb_window_t window, const QRect& area) {
    const QRect frame = frameOf(window);
    const QPoint off = frame.center() - area.center();
    // Two pixels of slack absorb the rounding when sizes are halved. The frame must also lie
    // wholly inside the area, which a null frame from a vanished window does not.
    return area.contains(frame) && std::abs(off.x()) <= 2 && std::abs(off.y()) <= 2;
}

// A dock window is shown along the edge and then claims its strip through a strut. The claim is
// only queued on return: a later sync() or any request with a reply sends it, and the work area
// changes when the window manager has reacted.
void DesktopClient::reserveEdge(bool top, int height) {
    const QSize size = screenSize();
    const xcb_window_t panel = show(aWindow().withType("_NET_WM_WINDOW_TYPE_DOCK").withGeometry(
        {0, top ? 0 : size.height() - height, size.width(), height}));
    // left, right, top, bottom, then each edge's start and end along it.
    uint32_t strut[12] = {};
    // A top panel 30 high on a screen 1280 wide sets entry 2 to 30 and entry 9 to 1279; its start,
    // entry 8, stays 0, so the strip spans the full width.
    strut[top ? 2 : 3] = uint32_t(height);
    strut[top ? 9 : 11] = uint32_t(size.width() - 1);
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, panel, atom("_NET_WM_STRUT_PARTIAL"),
                        XCB_ATOM_CARDINAL, 32, 12, strut);
}

// The condition is tested before the clock, so it runs at least once even with no time allowed,
// and once more after the last pause. A slow condition can carry the wait past the timeout,
// because the clock is read only between tests.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        runEventLoop(std::chrono::milliseconds(5));
    }
    return true;
}

void runEventLoop(std::chrono::milliseconds duration) {
    // A real loop, not processEvents(): only a loop that may sleep lets
    // X11Connection hand out the events xcb has already queued.
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

// The round trip goes over the given connection, and the server sends replies and events in order,
// so events caused earlier have arrived by the time it returns; they are then handed out at once
// instead of in some later loop.
void drainEvents(X11Connection& connection) {
    std::free(xcb_get_input_focus_reply(connection.xcb(), xcb_get_input_focus(connection.xcb()),
                                        nullptr));
    connection.dispatchPending();
}

// A window manager that follows EWMH keeps a window id in this root property; exactly 4 bytes mean
// that one is there.
bool DesktopClient::hasWindowManager() {
    if (screen_ == nullptr)
        return false;
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, root(), atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW,
                         0, 1),
        nullptr));
    return reply && xcb_get_property_value_length(reply.get()) == 4;
}

void DesktopTest::SetUp() {
    desktop = std::make_unique<DesktopClient>();
    ASSERT_TRUE(desktop->hasWindowManager()) << "no window manager runs on $DISPLAY";
    // The helper asserts inside a plain function, which ends only that function; this wrapper
    // stops the set-up as well.
    ASSERT_NO_FATAL_FAILURE(reserveTopPanelAsAsked(*desktop));
}

void reserveTopPanelAsAsked(DesktopClient& desktop) {
    bool given = false;
    const int height = qEnvironmentVariableIntValue("TOP_PANEL", &given);
    if (!given || height <= 0)
        return;
    desktop.reserveTop(height);
    desktop.sync();
    // TOP_PANEL=30 on a 1280x800 screen expects exactly (0, 30, 1280, 770), so a second panel on
    // the desktop would make the wait fail.
    const QRect free(0, height, desktop.screenSize().width(), desktop.screenSize().height() - height);
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(waitUntil([&] {
        return desktop.workArea() == free && (screen == nullptr || screen->availableGeometry() == free);
    })) << "the top panel left no free area";
}

// Three answers: yes, no, or nothing when the variable is unset or holds anything else, which
// leaves the choice to the caller.
std::optional<bool> desktopComposites() {
    const QByteArray said = qgetenv("TESSILOR_DESKTOP_COMPOSITES");
    if (said == "1")
        return true;
    if (said == "0")
        return false;
    return std::nullopt;
}

void saveScreenshot(const QString& name) {
    const QString folder = qEnvironmentVariable("TESSILOR_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString testName = test == nullptr ? QStringLiteral("outside")
                                             : QString::fromLatin1(test->test_suite_name()) +
                                                   QLatin1Char('.') + QString::fromLatin1(test->name());
    static QString lastTest;
    static int count = 0;
    // The number restarts at 1 when another test saves its first picture and counts up within a
    // test, so files sort in the order they were taken, as in "Suite.Test-01-launched.png".
    count = testName == lastTest ? count + 1 : 1;
    lastTest = testName;
    runEventLoop(std::chrono::milliseconds(600)); // a view that just changed is drawn
    QDir().mkpath(folder);
    const QString file = QStringLiteral("%1-%2-%3.png").arg(testName).arg(count, 2, 10, QLatin1Char('0')).arg(name);
    // The root window's picture, read from the server as a 32-bit image.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    // A connection of its own lets this free function work without a DesktopClient. If it fails,
    // the picture is left out and the test goes on.
    if (xcb_connection_has_error(c) == 0) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, screen->width_in_pixels,
                          screen->height_in_pixels, ~0u),
            nullptr));
        // QImage below expects 4 bytes a pixel with no padding, 4096000 bytes for 1280x800; a
        // screen in another format is skipped rather than misread.
        if (image && xcb_get_image_data_length(image.get()) ==
                         int(screen->width_in_pixels) * int(screen->height_in_pixels) * 4) {
            // The QImage only borrows the reply's memory, so the reply has to outlive the save.
            const QImage picture(xcb_get_image_data(image.get()), screen->width_in_pixels,
                                 screen->height_in_pixels, QImage::Format_RGB32);
            picture.save(QDir(folder).filePath(file));
        }
    }
    xcb_disconnect(c);
}

// Asks for one value of type CARDINAL; a property that is unset or of another type comes back
// without data and gives no value, which keeps it apart from a stored 0.
std::optional<uint32_t> DesktopClient::cardinal(xcb_window_t window, const char* property) {
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, atom(property), XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) != 4)
        return std::nullopt;
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
}

// Needs the very same id, so focus on a child of the window does not count.
bool DesktopClient::focusIsOn(xcb_window_t window) {
    return focusedWindow() == window;
}

xcb_window_t DesktopClient::focusedWindow() {
    const Reply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    return focus ? focus->focus : xcb_window_t(XCB_WINDOW_NONE);
}

// Returns the raw bytes of the window's picture, meant for comparing one moment with another, or
// nothing when the window has gone.
QByteArray DesktopClient::pixels(xcb_window_t window) {
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    if (!geometry)
        return {};
    Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, geometry->width,
                      geometry->height, ~0u),
        nullptr));
    if (!image) {
        // The server refuses a shaped window's rectangle (a card cut out of its
        // window without a compositor): what the screen shows there instead.
        const QRect area = rootGeometry(window).intersected(rootGeometry(geometry->root));
        if (area.isEmpty())
            return {};
        image.reset(xcb_get_image_reply(
            connection_,
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, geometry->root,
                          int16_t(area.x()), int16_t(area.y()), uint16_t(area.width()),
                          uint16_t(area.height()), ~0u),
            nullptr));
        if (!image)
            return {};
    }
    return QByteArray(reinterpret_cast<const char*>(xcb_get_image_data(image.get())),
                      xcb_get_image_data_length(image.get()));
}

// The rectangles are relative to the window's own corner, not to the screen. An unshaped window
// yields its plain rectangle, and a failed request an empty region.
QRegion DesktopClient::boundingShape(xcb_window_t window) {
    const Reply<xcb_shape_get_rectangles_reply_t> reply(xcb_shape_get_rectangles_reply(
        connection_, xcb_shape_get_rectangles(connection_, window, XCB_SHAPE_SK_BOUNDING), nullptr));
    QRegion region;
    if (!reply)
        return region;
    const xcb_rectangle_t* rectangles = xcb_shape_get_rectangles_rectangles(reply.get());
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply.get()); ++i)
        region += QRect(rectangles[i].x, rectangles[i].y, rectangles[i].width, rectangles[i].height);
    return region;
}

uint32_t DesktopClient::screenPixel(QPoint at) {
    const Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root(), int16_t(at.x()),
                      int16_t(at.y()), 1, 1, ~0u),
        nullptr));
    // Real colours leave the top byte 0, so this value cannot be mistaken for a pixel.
    if (!image || xcb_get_image_data_length(image.get()) < 4)
        return 0xFFFFFFFF;
    // 32 bits a pixel, least significant byte first: blue, green, red.
    const uint8_t* data = xcb_get_image_data(image.get());
    // The bytes 0x33, 0x66, 0x99 give 0x996633, that is 0xRRGGBB.
    return uint32_t(data[2]) << 16 | uint32_t(data[1]) << 8 | data[0];
}

bool DesktopClient::waitUntilDrawn(xcb_window_t window, const QByteArray& differentFrom,
                                   std::chrono::milliseconds timeout) {
    const auto flat = [](const QByteArray& picture) {
        return picture.size() < 8 ||
               picture.count(picture.left(4)) * 4 == picture.size();
    };
    QByteArray last;
    // Waits for a picture that has settled: two readings at least 250 ms apart must be equal and
    // must differ from the one given. The first round cannot succeed, as there is no earlier
    // reading to match.
    return waitUntil(
        [&] {
            const QByteArray now = pixels(window);
            const bool drawn = !flat(now) && now == last && now != differentFrom;
            last = now;
            if (!drawn)
                runEventLoop(std::chrono::milliseconds(250));
            return drawn;
        },
        timeout);
}
