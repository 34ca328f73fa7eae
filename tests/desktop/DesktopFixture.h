#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

class X11Connection;

// Readable failure output for texts (every desktop test includes this header,
// so no file can instantiate GoogleTest's code-unit printer for QString).
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// Another client of the test display, standing in for other applications,
// connected over TCP so that the server knows no process of it: it
// makes plain windows carrying a chosen pid, class and size, asks the window
// manager for states the way applications do, and types and clicks through
// XTest. Every helper that changes the desktop returns once the window
// manager has carried the change out (or fails the test after a few seconds).
// Its windows go when it disconnects.
class DesktopClient {
public:
    struct WindowSetup {
        qint64 pid = 0; // _NET_WM_PID; 0 leaves it unset
        QByteArray instance = "client";
        QByteArray className = "Client";
        std::optional<QByteArray> gtkApplicationId;
        QRect geometry{100, 100, 300, 200};
        std::optional<double> opacity; // _NET_WM_WINDOW_OPACITY
        QByteArray type;               // e.g. "_NET_WM_WINDOW_TYPE_DOCK"
        bool fullScreen = false;       // asked for before it is shown
        bool keptAbove = false;        // _NET_WM_STATE_ABOVE, asked for before it is shown
        std::optional<uint32_t> background; // a pixel value (0xRRGGBB) it is filled with

        // Chainable, so a table row reads as one line.
        WindowSetup& withPid(qint64 value) { return set(pid, value); }
        WindowSetup& withInstance(QByteArray value) { return set(instance, std::move(value)); }
        WindowSetup& withClass(QByteArray value) { return set(className, std::move(value)); }
        WindowSetup& withGtkApplicationId(QByteArray value) {
            return set(gtkApplicationId, std::optional(std::move(value)));
        }
        WindowSetup& withGeometry(QRect value) { return set(geometry, value); }
        WindowSetup& withOpacity(double value) { return set(opacity, std::optional(value)); }
        WindowSetup& withType(QByteArray value) { return set(type, std::move(value)); }
        WindowSetup& asFullScreen() { return set(fullScreen, true); }
        WindowSetup& asKeptAbove() { return set(keptAbove, true); }
        WindowSetup& withBackground(uint32_t value) { return set(background, std::optional(value)); }

    private:
        template <typename T, typename V> WindowSetup& set(T& field, V&& value) {
            field = std::forward<V>(value);
            return *this;
        }
    };

    DesktopClient();
    ~DesktopClient();
    DesktopClient(const DesktopClient&) = delete;
    DesktopClient& operator=(const DesktopClient&) = delete;

    xcb_connection_t* xcb() const { return connection_; }
    xcb_window_t root() const { return screen_->root; }
    QSize screenSize() const { return {screen_->width_in_pixels, screen_->height_in_pixels}; }

    // Creates and shows a window; returns once the window manager lists and
    // shows it, and when it is an ordinary window, once it is active and in
    // front of this client's other ordinary windows.
    xcb_window_t show(const WindowSetup& setup);
    // A window id that names no window (any more).
    xcb_window_t goneWindow();
    void destroy(xcb_window_t window);

    // The window manager's close button: WM_DELETE_WINDOW; the caller waits as it needs.
    void askToClose(xcb_window_t window);
    void setFullScreen(xcb_window_t window);
    // Takes the maximized state off and puts the frame's content at `place`,
    // as a pager would; the caller waits as it needs.
    void moveResize(xcb_window_t window, const QRect& place);
    void iconify(xcb_window_t window);
    // Returns once the window is active and in front of this client's other
    // ordinary windows.
    void activate(xcb_window_t window);
    // Only asks; the caller waits as it needs.
    void requestActivation(xcb_window_t window);

    // XTest input, as if from the keyboard and mouse.
    void pressAndReleaseKey();
    // The keycode that types `keysym` unshifted on the display's keyboard (0, and a
    // failure, when there is none).
    xcb_keycode_t keycodeOf(xcb_keysym_t keysym);
    // Presses (XCB_KEY_PRESS) or releases (XCB_KEY_RELEASE) the key of `keysym`.
    void key(uint8_t type, xcb_keysym_t keysym);
    // Taps each character's key in turn (letters, digits and the like).
    void type(const QByteArray& text);
    // Presses and releases the key of `keysym`; the caller waits as it needs.
    void tap(xcb_keysym_t keysym);
    void movePointer(int x, int y);
    void pressButton(int button);
    void releaseButton(int button);
    // Moves the pointer to `at` (root coordinates) and clicks `button` there.
    void click(QPoint at, int button = 1);
    // Whether some client holds the keyboard: this client's own grab is refused.
    bool keyboardIsGrabbed();

    // The window manager's view.
    QList<xcb_window_t> stackingFrontToBack();
    // Whether the window manager lists `window` among its clients
    // (_NET_CLIENT_LIST: xfwm4 leaves out the stacking list while it has a
    // single client).
    bool isManaged(xcb_window_t window);
    xcb_window_t activeWindow();
    bool isViewable(xcb_window_t window);
    bool isFrontmost(xcb_window_t window);
    QRect rootGeometry(xcb_window_t window);
    // The geometry of the window manager's frame around `window` (the
    // window's own when it has none).
    QRect frameOf(xcb_window_t window);
    // The window as the user sees it: its own geometry with the title bar and
    // borders the window manager says it draws (_NET_FRAME_EXTENTS), without
    // the invisible edges a frame may have.
    QRect decoratedGeometry(xcb_window_t window);
    // The child of the root that holds `window`: its frame, or the window
    // itself when it has none (none when it is gone).
    xcb_window_t topLevelOf(xcb_window_t window);
    // The children of `window`, bottom first: what the X server stacks,
    // whatever the window manager claims.
    QList<xcb_window_t> childrenOf(xcb_window_t window);
    // Whether the window manager lists `window` as full screen (_NET_WM_STATE).
    bool isFullScreen(xcb_window_t window);
    // Whether the X server stacks `window` (its frame) above each of `others`.
    bool stacksAbove(xcb_window_t window, const QList<xcb_window_t>& others);
    // A window's _NET_WM_NAME as it is stored (empty without one).
    QByteArray titleOf(xcb_window_t window);
    // The root's _NET_WORKAREA for the first desktop: the free area.
    QRect workArea();
    // A dock panel along the screen's bottom that keeps `height` pixels from
    // other windows; the caller waits for the free area to follow.
    void reserveBottom(int height);
    // The same along the screen's top, as trayer makes.
    void reserveTop(int height);
    // A panel along the bottom, when it needs one, so that the free area
    // (under a top panel when one runs) is at most `height` tall, as on a
    // small laptop screen; returns that free area, for the caller to wait for.
    QRect leaveFreeAreaAtMost(int height);
    // Whether the window manager's frame around `window` lies inside `area`
    // with its centre at most two pixels off the area's.
    bool frameIsCentredIn(xcb_window_t window, const QRect& area);
    // Whether the X input focus is on `window` itself.
    bool focusIsOn(xcb_window_t window);
    xcb_window_t focusedWindow();

    // The windows of a process, known by their _NET_WM_PID (ProcessWindows.cpp).
    bool belongsTo(xcb_window_t window, qint64 pid);
    // The shown windows of process `pid`: on the root (override-redirect ones)
    // or inside the window manager's frame, bottom first.
    QList<xcb_window_t> shownWindowsOf(qint64 pid);
    // Those titled `title` (_NET_WM_NAME).
    QList<xcb_window_t> shownWindowsOf(qint64 pid, const QByteArray& title);
    // The managed, shown window of process `pid` titled `title`, if any.
    std::optional<xcb_window_t> windowOf(qint64 pid, const QByteArray& title);
    // The active window when it is one of process `pid`'s, else none.
    xcb_window_t activeWindowOf(qint64 pid);
    // The shown window of process `pid` docked in a tray, at any depth under
    // the root below the top-level windows (none when there is none).
    xcb_window_t trayItemOf(qint64 pid);
    // Whether the X input focus is on a window of process `pid`.
    bool focusIsWith(qint64 pid);
    // Whether a window of process `pid` that covers the screen (a lock's) has the
    // input focus, shows a drawn picture and keeps the focus for a second. The
    // main window, which opens at launch without a tray, can take the focus for
    // a while after the lock did; under OpenGL in software a first frame can
    // take seconds.
    bool coverOfHasTheFocus(qint64 pid);

    // A window's pixels as the server holds them, or for a shaped window what
    // the screen shows over its rectangle (empty when neither can be read).
    QByteArray pixels(xcb_window_t window);
    // The window's visible (bounding) shape as the server holds it, in the
    // window's coordinates: its whole rectangle when it is not shaped.
    QRegion boundingShape(xcb_window_t window);
    // What the screen shows at `at` (root coordinates), as 0xRRGGBB.
    uint32_t screenPixel(QPoint at);
    // Waits until the window shows a drawn picture that holds still: not one
    // flat colour, the same in two looks 250 ms apart (a cold QML load on a
    // loaded machine can take seconds before the first frame). With
    // `differentFrom`, also until the picture differs from that one.
    bool waitUntilDrawn(xcb_window_t window, const QByteArray& differentFrom = {},
                        std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // A window's 32-bit CARDINAL property (e.g. "_NET_WM_PID"), or none.
    std::optional<uint32_t> cardinal(xcb_window_t window, const char* property);

    bool hasWindowManager();
    xcb_atom_t atom(const char* name);
    // A round trip: everything sent before has been handled by the server.
    void sync();
    // A client message about `window` to the root, as a pager sends it.
    void sendToRoot(xcb_window_t window, const char* type, std::initializer_list<uint32_t> data);

private:
    void reserveEdge(bool top, int height);
    void fakeInput(uint8_t type, uint8_t detail, int x = 0, int y = 0);

    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    QList<xcb_window_t> ordinaryWindows_; // shown, without a window type, not destroyed
};

// Runs the Qt event loop (so X11Connection's notifier and idle hooks run)
// until `done` holds or `timeout` passes; returns whether it held.
bool waitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));
// Runs the event loop for a while, for things that must not happen.
void runEventLoop(std::chrono::milliseconds duration);
// A round trip on `connection` and a dispatch of what it read: every event the
// server sent it before now has reached its listeners.
void drainEvents(X11Connection& connection);

// With TESSILOR_SCREENSHOTS=<folder>, the whole display as it is now, once a
// frame has had time to land, saved there as "<suite>.<test>-<nn>-<name>.png"
// (nn numbers the test's pictures in order); nothing without it.
void saveScreenshot(const QString& name);

// With TOP_PANEL=<height>, a desktop panel along the top of the first screen
// keeps that many pixels from other windows, as trayer makes one on a laptop;
// returns once the free area, and Qt's view of it, follows. The panel lives as
// long as `desktop`. Every DesktopTest has it; a test with a client of its own
// calls it.
void reserveTopPanelAsAsked(DesktopClient& desktop);

// Whether the test desktop runs a compositing manager, as
// tools/desktop-tests.sh says (TESSILOR_DESKTOP_COMPOSITES); none when nothing
// says so.
std::optional<bool> desktopComposites();

// Skips a test that needs a desktop without a compositor, for `why`, where the
// desktop says it runs one, or says nothing; a compositor that `covers` sees
// where none runs fails it.
#define REQUIRE_NO_COMPOSITOR(covers, why)                                                         \
    do {                                                                                           \
        const std::optional<bool> composites = desktopComposites();                                \
        if (!composites)                                                                           \
            GTEST_SKIP() << "the desktop does not say whether it composites: run through "         \
                            "tools/desktop-tests.sh";                                              \
        if (*composites)                                                                           \
            GTEST_SKIP() << "the window manager composites: " << (why);                            \
        ASSERT_FALSE((covers).hasCompositor()) << "a compositor is seen where none runs";          \
    } while (false)

// A window of 300 x 200 at 100, 100 with class "Client", to be refined.
inline DesktopClient::WindowSetup aWindow() {
    return {};
}

// Pids that belong to no process of the test (nothing reads them from /proc).
constexpr qint64 foreignPid(int n) {
    return 3'900'000 + n;
}

// A test with its own client of the desktop; windows it made are gone after it.
class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override;
    std::unique_ptr<DesktopClient> desktop;
};
