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
#include <QQuickWindow>
#include <QTimeZone>

#include <algorithm>
#include <cstdlib>

namespace {

using namespace std::chrono_literals;

// A work block on the real desktop: the presenter over the X11 backends,
// with only the identity, the presentation and the keys scripted.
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
    // No _NET_WM_PID: nothing can hide it by process, so it stays under the dim.
    const xcb_window_t chat = desktop->show(aWindow().withGeometry(chatArea));
    const xcb_window_t game = desktop->show(
        aWindow().withPid(foreignPid(3)).withGtkApplicationId("org.example.Game").withGeometry(
            {300, 450, 400, 250}));
    notePresses(editor);
    notePresses(chat);

    presenter->applyLockdown(Lockdown{{QStringLiteral("org.example.Editor")}, {}});
    presenter->setDim(true, false);

    EXPECT_TRUE(waitUntil([&] { return !desktop->isViewable(game); }))
        << "the disallowed application was not hidden";
    ASSERT_TRUE(waitUntil([&] {
        return !presenter->dimHoles().isEmpty() && presenter->dimHoles().first().size() == 1;
    }));
    EXPECT_EQ(presenter->dimHoles().first().first(), QRectF(desktop->decoratedGeometry(editor)));

    // The dim is on screen before a click is sent at what it covers.
    ASSERT_TRUE(waitUntil([] {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        return std::any_of(windows.cbegin(), windows.cend(), [](QWindow* window) {
            return window->title() == QLatin1String("Tessilor dim") && window->isExposed();
        });
    })) << "the dim never showed";
    EXPECT_TRUE(clickReaches(editorArea.center(), editor)) << "the allowed window took no click";
    EXPECT_FALSE(clickReaches(chatArea.center(), chat, 1500ms)) << "a click went through the dim";

    presenter->dismiss();
    EXPECT_TRUE(waitUntil([&] { return desktop->isViewable(game); }))
        << "the hidden application did not come back";
    EXPECT_TRUE(clickReaches(chatArea.center(), chat)) << "the dim stayed after the block";
}
