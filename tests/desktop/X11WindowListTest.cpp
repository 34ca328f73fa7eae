/*
 * Checks that X11WindowList describes client windows as the X server and the window manager have
 * them: identity, geometry, opacity, layer, stacking order and active window. Windows are made
 * through `desktop`, or by a real program, and read back through a connection the fixture opens
 * for the list. Requests sent by hand through desktop->xcb() are followed by a sync, because the
 * list reads on its own connection and could otherwise look before the server has handled them.
 */
#include "BrowserDesktop.h"
#include "DesktopFixture.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11WindowList.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

class X11WindowListTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        connection = X11Connection::open();
        ASSERT_TRUE(connection);
        list = std::make_unique<X11WindowList>(*connection);
    }

    // Reads the whole list again on each call, so a result shows the window as it was at that
    // moment. Gives nothing when the id is not among the client windows.
    std::optional<X11Window> listed(xcb_window_t id) {
        const QList<X11Window> windows = list->clientWindows();
        const auto found = std::find_if(windows.cbegin(), windows.cend(),
                                        [&](const X11Window& w) { return w.id == id; });
        // Copies the entry out, because the list it lies in is local and ends with this call.
        return found != windows.cend() ? std::optional(*found) : std::nullopt;
    }

    // Keeps the order of the list, which lets the tests compare stacking and not just membership.
    QList<xcb_window_t> ids(const QList<X11Window>& windows) {
        QList<xcb_window_t> result;
        for (const X11Window& window : windows)
            result.append(window.id);
        return result;
    }

    // Declared before the list, which is built on it, so that it is destroyed after the list.
    std::unique_ptr<X11Connection> connection;
    std::unique_ptr<X11WindowList> list;
};

TEST_F(X11WindowListTest, ReadsEachClientsIdentityGeometryAndOpacity) {
    const xcb_window_t window = desktop->show(aWindow()
                                                  .withPid(foreignPid(1))
                                                  .withInstance("films")
                                                  .withClass("Films")
                                                  .withGtkApplicationId("org.example.Films")
                                                  .withGeometry(QRect(120, 130, 300, 200))
                                                  .withOpacity(0.5));
    // Claims no pid, GTK id or opacity, to show what the fields hold when a window leaves these
    // out.
    const xcb_window_t plain = desktop->show(aWindow().withInstance("plain").withClass("Plain"));

    const auto films = listed(window);
    ASSERT_TRUE(films);
    EXPECT_EQ(films->identity.pid, foreignPid(1));
    EXPECT_EQ(films->identity.wmClassInstance, "films");
    EXPECT_EQ(films->identity.wmClassName, "Films");
    EXPECT_EQ(films->identity.gtkApplicationId, "org.example.Films");
    // The client area in root coordinates: the window manager's frame puts it
    // a little right of and below where it was asked for, never at the frame's 0,0.
    EXPECT_EQ(films->geometry.size(), QSize(300, 200));
    EXPECT_EQ(films->geometry, desktop->rootGeometry(window));
    EXPECT_GE(films->geometry.x(), 120);
    EXPECT_GE(films->geometry.y(), 130);
    // The whole window takes in the title bar the window manager draws over it.
    EXPECT_EQ(films->frame, desktop->decoratedGeometry(window));
    // The client area starts below the title bar, so the frame's top edge must lie strictly above
    // it; equal values would mean that the frame was not found.
    EXPECT_LT(films->frame.top(), films->geometry.top());
    EXPECT_TRUE(films->frame.contains(films->geometry));
    // The value travels through the X server and may come back slightly rounded, hence the
    // tolerance.
    EXPECT_NEAR(films->opacity, 0.5, 1e-6);
    EXPECT_TRUE(films->viewable);
    EXPECT_FALSE(films->iconified);
    EXPECT_EQ(films->layer, X11WindowList::normal);

    const auto other = listed(plain);
    ASSERT_TRUE(other);
    // Here 0 means that no process is known, while a missing GTK id is an unset optional. Code
    // that uses the pid has to treat 0 as unknown.
    EXPECT_EQ(other->identity.pid, 0);
    EXPECT_EQ(other->identity.gtkApplicationId, std::nullopt);
    EXPECT_EQ(other->opacity, 1);
}

TEST_F(X11WindowListTest, ALocalProgramsWindowIsItsProcesssWhateverItClaims) {
    // xmessage claims no _NET_WM_PID; sandboxed browsers claim a pid of their
    // own namespace, often the same one. The X server knows the real one.
    Programs programs;
    // Only a reference to the process is held, so `programs` has to live until the last pid check.
    const QProcess& xmessage = programs.start(QStringLiteral("xmessage"),
                                              {QStringLiteral("-geometry"), QStringLiteral("+200+200"),
                                               QStringLiteral("a window of its own")});
    std::optional<X11Window> found;
    // The program maps its window some time after it starts, so the list is read again until the
    // window turns up. Its id is not known beforehand, which leaves the class as the means to find
    // it.
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const X11Window& window : list->clientWindows()) {
                if (window.identity.wmClassName == QLatin1String("Xmessage"))
                    found = window;
            }
            return found.has_value();
        },
        10s))
        << "xmessage showed no window";
    // Shows that the right pid on the next line cannot have come from the window's own property.
    EXPECT_EQ(desktop->cardinal(found->id, "_NET_WM_PID"), std::nullopt);
    EXPECT_EQ(found->identity.pid, xmessage.processId());

    // Claims a pid that is not xmessage's. The list must go on reporting the real process, so the
    // claim may not override what the server knows.
    const uint32_t claimed = 1;
    xcb_change_property(desktop->xcb(), XCB_PROP_MODE_REPLACE, found->id,
                        desktop->atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &claimed);
    // The property is written on one connection and read on another, and the server keeps no order
    // between the two. The sync makes sure that the claim is in place before the list reads.
    desktop->sync();
    const auto again = listed(found->id);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->identity.pid, xmessage.processId());
}

TEST_F(X11WindowListTest, ListsFrontToBackAsTheWindowManagerStacksThem) {
    const xcb_window_t first = desktop->show(aWindow().withPid(foreignPid(1)));
    const xcb_window_t second = desktop->show(aWindow().withPid(foreignPid(2)));
    QList<xcb_window_t> order = ids(list->clientWindows());
    // A smaller index is nearer the front, and the window shown later starts in front.
    EXPECT_LT(order.indexOf(second), order.indexOf(first));

    desktop->activate(first); // and raises it, maybe a moment later
    // Activation is carried out by the window manager in its own time. Reading the list without
    // waiting could still find the old order.
    ASSERT_TRUE(waitUntil([&] {
        const QList<xcb_window_t> stacking = desktop->stackingFrontToBack();
        return stacking.indexOf(first) < stacking.indexOf(second);
    }));
    order = ids(list->clientWindows());
    EXPECT_LT(order.indexOf(first), order.indexOf(second));
    // Compares the complete order, so a window that is missing, extra or out of place fails even
    // if the two above are right.
    EXPECT_EQ(order, desktop->stackingFrontToBack());
    EXPECT_EQ(list->activeWindow(), first);
}

// Metacity names an override-redirect window that took the keys active.
TEST_F(X11WindowListTest, AWindowOutOfTheWindowManagersReachNamedActiveIsNoActiveWindow) {
    xcb_connection_t* c = desktop->xcb();
    const xcb_window_t popup = xcb_generate_id(c);
    // Override-redirect tells the window manager to leave the window alone, so it is mapped and
    // visible without ever becoming a client window.
    const uint32_t overrideRedirect = 1;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, popup, desktop->root(), 10, 10, 50, 50, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
    xcb_map_window(c, popup);
    const xcb_atom_t active = desktop->atom("_NET_ACTIVE_WINDOW");
    // Names the popup active by hand, which gives the same state under any window manager.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, desktop->root(), active, XCB_ATOM_WINDOW, 32,
                        1, &popup);
    desktop->sync();
    // The popup exists and is on screen, so it is turned down for not being a client window, not
    // for being absent.
    EXPECT_EQ(list->activeWindow(), std::nullopt);

    // The other way the property can mislead: an id whose window no longer exists. Both have to
    // read as no active window.
    const xcb_window_t gone = desktop->goneWindow();
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, desktop->root(), active, XCB_ATOM_WINDOW, 32,
                        1, &gone);
    desktop->sync();
    EXPECT_EQ(list->activeWindow(), std::nullopt);
}

TEST_F(X11WindowListTest, OnlyShownWindowsAreOnScreenAndPanelsSitAboveOrdinaryWindows) {
    // Layer and visibility are separate: an iconified window keeps the normal layer but is not on
    // screen, and the desktop background is shown but does not count as on screen. A dialog shares
    // the layer of ordinary windows.
    const struct {
        const char* name;
        DesktopClient::WindowSetup setup;
        bool iconify;
        int layer;
        bool onScreen;
    } cases[] = {
        {"ordinary", aWindow().withPid(foreignPid(1)), false, X11WindowList::normal, true},
        {"iconified", aWindow().withPid(foreignPid(2)), true, X11WindowList::normal, false},
        {"dialog", aWindow().withPid(foreignPid(3)).withType("_NET_WM_WINDOW_TYPE_DIALOG"), false,
         X11WindowList::normal, true},
        {"dock",
         aWindow()
             .withPid(foreignPid(4))
             .withGeometry(QRect(0, 0, 1280, 30))
             .withType("_NET_WM_WINDOW_TYPE_DOCK"),
         false, X11WindowList::dock, true},
        {"desktop background",
         aWindow()
             .withPid(foreignPid(5))
             .withGeometry(QRect(0, 0, 1280, 1024))
             .withType("_NET_WM_WINDOW_TYPE_DESKTOP"),
         false, X11WindowList::desktop, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const xcb_window_t window = desktop->show(c.setup);
        if (c.iconify)
            desktop->iconify(window);
        // Held in a variable because `found` points into it, and because both ends of the search
        // must come from the same list.
        const QList<X11Window> all = list->clientWindows();
        const auto found = std::find_if(all.cbegin(), all.cend(),
                                        [&](const X11Window& w) { return w.id == window; });
        // Has to stop the test here, since the lines below dereference `found`.
        ASSERT_NE(found, all.cend());
        EXPECT_EQ(found->layer, c.layer);
        EXPECT_EQ(found->iconified, c.iconify);
        // onScreen filters a list that was already read, so both checks judge the same reading of
        // the desktop.
        EXPECT_EQ(ids(X11WindowList::onScreen(all)).contains(window), c.onScreen);
        desktop->destroy(window);
    }
}

TEST_F(X11WindowListTest, AWindowThatIsGoneWhenReadIsLeftOut) {
    const xcb_window_t first = desktop->show(aWindow().withPid(foreignPid(1)));
    const xcb_window_t second = desktop->show(aWindow().withPid(foreignPid(2)));
    const xcb_window_t gone = desktop->goneWindow();
    // A window can vanish between listing its id and reading it. The missing id in the middle must
    // neither end the reading nor shift the answers: `second` still comes right after `first`.
    EXPECT_EQ(ids(list->read({first, gone, second, 0xdead})), (QList<xcb_window_t>{first, second}));
}

} // namespace
