#include "DesktopFixture.h"
#include "RealCoverWindows.h"

#include "platform/PresentationControl.h"
#include "platform/QtClock.h"
#include "platform/SystemSignals.h"
#include "platform/fake/FakeAppIdentity.h"
#include "platform/fake/FakeApplicationCatalogue.h"
#include "platform/fake/FakeEscKeyWatch.h"
#include "platform/fake/FakePresentationControl.h"
#include "platform/fake/FakeShortcutSwallowing.h"
#include "platform/x11/X11AppRegistry.h"
#include "platform/x11/X11AppWindows.h"
#include "platform/x11/X11Connection.h"
#include "ui/session/SessionPresenter.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QTimeZone>

#include <algorithm>
#include <cstdlib>

namespace {

using namespace std::chrono_literals;

// A work block on the real desktop: the presenter over the X11 backends,
// with only the identity, the presentation and the keys scripted.
// Counts the presses the windows get.
struct PressCount : QObject {
    explicit PressCount(const QList<QQuickWindow*>& windows) {
        for (QQuickWindow* window : windows)
            window->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::MouseButtonPress;
        return false;
    }
    int count = 0;
};

class SessionPresenterDesktopTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(openCoverWindows(connection, covers));
        registry = std::make_unique<X11AppRegistry>(*connection, identity, systemSignals);
        appWindows = std::make_unique<X11AppWindows>(*connection);
        presenter = std::make_unique<SessionPresenter>(SessionPresenter::Collaborators{
            clock, *covers, *registry, *appWindows, presentation, shortcuts, escKeys, catalogue,
            identity, [] { return Calendar(QTimeZone("Europe/Berlin")); }});
    }
    void TearDown() override {
        presenter.reset();
        appWindows.reset();
        registry.reset();
        covers.reset();
        xcb_disconnect(witness);
    }

    // Button presses the windows noted received since the last call, on a
    // connection of their own: the test client's throws its events away at
    // each sync.
    QList<xcb_window_t> pressed() {
        QList<xcb_window_t> windows;
        while (xcb_generic_event_t* event = xcb_poll_for_event(witness)) {
            if ((event->response_type & 0x7f) == XCB_BUTTON_PRESS)
                windows.append(reinterpret_cast<xcb_button_press_event_t*>(event)->event);
            std::free(event);
        }
        return windows;
    }
    void notePresses(xcb_window_t window) {
        const uint32_t mask = XCB_EVENT_MASK_BUTTON_PRESS;
        std::free(xcb_request_check(witness, xcb_change_window_attributes_checked(
                                                 witness, window, XCB_CW_EVENT_MASK, &mask)));
    }
    // Clicks at `at` until `window` sees it (the window manager copies a new
    // input region onto the dim's frame in its own time); false when it never does.
    bool clickReaches(QPoint at, xcb_window_t window, std::chrono::milliseconds timeout = 5s) {
        return waitUntil(
            [&] {
                pressed();
                desktop->movePointer(at.x(), at.y());
                desktop->pressButton(1);
                desktop->releaseButton(1);
                desktop->sync();
                bool reached = false;
                waitUntil(
                    [&] {
                        reached = reached || pressed().contains(window);
                        return reached;
                    },
                    300ms);
                return reached;
            },
            timeout);
    }

    xcb_connection_t* witness = xcb_connect(nullptr, nullptr);
    QtClock clock;
    SystemSignals systemSignals;
    FakeAppIdentity identity;
    FakePresentationControl presentationControl;
    PresentationRequests presentation{presentationControl};
    FakeShortcutSwallowing shortcuts;
    FakeEscKeyWatch escKeys;
    FakeApplicationCatalogue catalogue;
    std::unique_ptr<X11Connection> connection;
    std::unique_ptr<X11CoverWindows> covers;
    std::unique_ptr<X11AppRegistry> registry;
    std::unique_ptr<X11AppWindows> appWindows;
    std::unique_ptr<SessionPresenter> presenter;
};

} // namespace

TEST_F(SessionPresenterDesktopTest, AWorkBlockLeavesTheAllowedWindowUsableDimsAndHidesTheRest) {
    const QRect editorArea(100, 100, 400, 300);
    const QRect chatArea(600, 100, 300, 300);
    const xcb_window_t editor = desktop->show(
        aWindow().withPid(foreignPid(1)).withGtkApplicationId("org.example.Editor").withGeometry(
            editorArea));
    // No process can be told for it (no _NET_WM_PID, from a client the
    // server knows no process of): tied to no application, so disallowed.
    const xcb_window_t chat =
        desktop->show(aWindow().withGtkApplicationId("org.example.Editor").withGeometry(chatArea));
    const xcb_window_t game = desktop->show(
        aWindow().withPid(foreignPid(3)).withGtkApplicationId("org.example.Game").withGeometry(
            {300, 450, 400, 250}));
    notePresses(editor);
    notePresses(chat);

    presenter->applyLockdown(Lockdown{{QStringLiteral("org.example.Editor")}, {}});
    presenter->setDim(true, false);
    EXPECT_TRUE(waitUntil([&] { return !desktop->isViewable(game); }))
        << "the disallowed application was not hidden";
    EXPECT_TRUE(waitUntil([&] { return !desktop->isViewable(chat); }))
        << "a window tied to no process stayed in view";
    ASSERT_TRUE(waitUntil([&] {
        return !presenter->dimHoles().isEmpty() && presenter->dimHoles().first().size() == 1;
    }));
    EXPECT_EQ(presenter->dimHoles().first().first(), QRectF(desktop->decoratedGeometry(editor)));
    EXPECT_TRUE(clickReaches(editorArea.center(), editor)) << "the allowed window took no click";
    // Where the hidden window was, the dim takes the click.
    PressCount dimPresses(presenter->dimWindows());
    EXPECT_TRUE(waitUntil([&] {
        desktop->click(chatArea.center());
        return dimPresses.count > 0;
    })) << "the dim took no click over what it covers";

    // The window manager's Close, as a taskbar or wmctrl asks it: the dim stays.
    for (QQuickWindow* dim : presenter->dimWindows()) {
        QProcess::execute(QStringLiteral("wmctrl"),
                          {QStringLiteral("-i"), QStringLiteral("-c"), QString::number(dim->winId())});
    }
    runEventLoop(1500ms);
    for (QQuickWindow* dim : presenter->dimWindows())
        EXPECT_TRUE(dim->isVisible() && desktop->isViewable(xcb_window_t(dim->winId())))
            << "a dim closed by the window manager";

    presenter->dismiss();
    EXPECT_TRUE(waitUntil([&] { return desktop->isViewable(game); }))
        << "the hidden application did not come back";
    EXPECT_TRUE(waitUntil([&] { return desktop->isViewable(chat); }))
        << "the window tied to no process did not come back";
    EXPECT_TRUE(clickReaches(chatArea.center(), chat)) << "the dim stayed after the block";
}

// A covered window moved by a pager and by the window manager's keyboard
// move takes its cover along at every step, and the cover is back on it,
// whole, the moment the move ends; sent to another desktop, it stays covered
// whole there.
TEST_F(SessionPresenterDesktopTest, ACoveredWindowMovedByKeysOrAPagerTakesItsCoverAlong) {
    constexpr uint32_t green = 0x00FF00;
    const xcb_window_t browser = desktop->show(aWindow()
                                                   .withPid(foreignPid(1))
                                                   .withGtkApplicationId("firefox")
                                                   .withGeometry({100, 140, 600, 400})
                                                   .withBackground(green));
    const SessionBlock block{0, QStringLiteral("Work"), QStringLiteral("Reading"), BlockKind::work,
                             60, std::nullopt, {QStringLiteral("firefox")},
                             {QStringLiteral("example.org")}};
    presenter->applyLockdown(Lockdown{{QStringLiteral("firefox")}, {}});
    presenter->setDim(true, false);
    presenter->showSiteCover(SiteCover{QStringLiteral("firefox"), QStringLiteral("other.org"),
                                       block, std::nullopt, quint64(browser)});
    QQuickWindow* cover = presenter->coverWindow();
    ASSERT_NE(cover, nullptr);
    const auto onItsWindow = [&] {
        const auto id = xcb_window_t(cover->winId());
        return desktop->isViewable(id) &&
               desktop->rootGeometry(id) == desktop->decoratedGeometry(browser);
    };
    ASSERT_TRUE(waitUntil(onItsWindow, 10s)) << "the cover never stood on its window";

    // Each step waits for the window manager to move the frame, then for the
    // cover; the page (green) showing at the window's middle once the frame
    // moved is counted.
    int steps = 0;
    int bare = 0;
    // None when the window manager did not move the frame.
    const auto step = [&](const std::function<void()>& move) -> std::optional<bool> {
        const QRect before = desktop->decoratedGeometry(browser);
        move();
        if (!waitUntil([&] { return desktop->decoratedGeometry(browser) != before; }, 2s))
            return std::nullopt;
        ++steps;
        bare += desktop->screenPixel(desktop->decoratedGeometry(browser).center()) == green;
        return waitUntil(onItsWindow, 1s);
    };

    // Moved as a pager or a tiling shortcut moves it (the cover, over the
    // title bar too, takes the pointer's presses: no drag reaches the frame).
    QRect place = desktop->rootGeometry(browser);
    for (int i = 1; i <= 6; ++i) {
        place.translate(30, 15);
        EXPECT_EQ(step([&] { desktop->moveResize(browser, place); }), true)
            << "the window or its cover did not move, step " << i;
    }

    // The window manager's own move from the keyboard, as Alt+F7 or a window
    // menu's Move starts it.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = browser;
    message.type = desktop->atom("_NET_WM_MOVERESIZE");
    message.data.data32[2] = 10; // _NET_WM_MOVERESIZE_MOVE_KEYBOARD
    message.data.data32[4] = 2;  // from a pager: the user
    xcb_send_event(desktop->xcb(), 0, desktop->root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    desktop->sync();
    runEventLoop(300ms);
    constexpr xcb_keysym_t left = 0xff51, up = 0xff52, enter = 0xff0d;
    for (int i = 1; i <= 6; ++i) {
        const std::optional<bool> followed = step([&] { desktop->tap(i % 2 == 0 ? left : up); });
        // xfwm4 starts no keyboard move asked for this way.
        if (!followed && i == 1)
            break;
        EXPECT_EQ(followed, true) << "the window or its cover did not move, step " << i;
    }
    desktop->tap(enter);

    EXPECT_TRUE(waitUntil(onItsWindow, 1s)) << "the cover is off its window after the moves";
    saveScreenshot(QStringLiteral("moved"));
    RecordProperty("steps", steps);
    RecordProperty("bareSteps", bare);
    EXPECT_NE(desktop->screenPixel(desktop->decoratedGeometry(browser).center()), green)
        << "the page shows after the moves";

    // Sent to a second desktop and followed there, beside a window kept above
    // that stays on the first over where the cover stands: the cover has no
    // hole where that window stood, for as long as the user stays.
    const QPoint middle = desktop->decoratedGeometry(browser).center();
    const xcb_window_t kept = desktop->show(
        aWindow().asKeptAbove().withGeometry(QRect(middle - QPoint(60, 40), QSize(120, 80))));
    ASSERT_TRUE(waitUntil([&] { return desktop->stacksAbove(kept, {browser}); }, 2s));
    if (desktop->cardinal(desktop->root(), "_NET_NUMBER_OF_DESKTOPS").value_or(1) < 2)
        desktop->sendToRoot(desktop->root(), "_NET_NUMBER_OF_DESKTOPS", {2});
    desktop->sendToRoot(browser, "_NET_WM_DESKTOP", {1, 2});
    desktop->sendToRoot(desktop->root(), "_NET_CURRENT_DESKTOP", {1, XCB_CURRENT_TIME});
    const bool onSecond = waitUntil(
        [&] { return desktop->cardinal(desktop->root(), "_NET_CURRENT_DESKTOP") == 1u && !desktop->isViewable(kept) &&
                     desktop->isViewable(browser); },
        3s);
    if (onSecond) {
        EXPECT_TRUE(waitUntil(onItsWindow, 2s)) << "the cover did not follow to the second desktop";
        runEventLoop(1s);
        saveScreenshot(QStringLiteral("second-desktop"));
        EXPECT_NE(desktop->screenPixel(middle), green)
            << "the page shows where the window kept above stands on the first desktop";
        desktop->sendToRoot(desktop->root(), "_NET_CURRENT_DESKTOP", {0, XCB_CURRENT_TIME});
        EXPECT_TRUE(waitUntil([&] { return desktop->cardinal(desktop->root(), "_NET_CURRENT_DESKTOP") == 0u; }, 3s));
    } else {
        // A window manager with one desktop only, or that took no pager's word.
        RecordProperty("secondDesktop", "not reached");
    }
    presenter->dismiss();
}
