#include "DesktopFixture.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11CoverWindows.h"
#include "platform/x11/X11KeyboardGrab.h"
#include "platform/x11/X11WindowList.h"
#include "session/SessionEngineFixture.h"
#include "ui/session/CoverPeephole.h"
#include "ui/session/SessionPresenter.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

using namespace std::chrono_literals;
using x11probes::Reply;

constexpr uint32_t green = 0x00FF00;
constexpr qint64 browserPid = 4242;

// A site cover over a browser window of another client on the real desktop,
// with the timer panel over it; the engine and the window list are faked, the
// windows and the focus are X11's.
class SessionCoverDesktopTest : public SessionEngineTest {
protected:
    void SetUp() override {
        desktop = std::make_unique<DesktopClient>();
        ASSERT_TRUE(desktop->hasWindowManager()) << "no window manager runs on $DISPLAY";
        connection = X11Connection::open();
        ASSERT_TRUE(connection);
        ASSERT_NE(X11KeyboardGrab::qtConnection(), nullptr) << "Qt does not run on X11";
        covers = std::make_unique<X11CoverWindows>(*connection, X11KeyboardGrab::qtConnection());

        browser = desktop->show(aWindow()
                                    .withPid(browserPid)
                                    .withGeometry({60, 60, 900, 640})
                                    .withBackground(green));
        const QDateTime start = at(2025, 3, 10, 10);
        scheduleBlocks(QStringLiteral("a"), start,
                       numbered({work(25, {QStringLiteral("firefox")}, {QStringLiteral("example.org")}),
                                 rest(5)}));
        launch(start.addSecs(60));
        engine().start();
        engine().startSession();
        ASSERT_TRUE(engine().current());
        FakePlatform& p = app->platform;
        p.appRegistry.apps = {{browserPid, QStringLiteral("firefox"), true, false}};
        p.appRegistry.windows = {
            {browserPid, 0, QRectF(desktop->rootGeometry(browser)), 1, quint64(browser)}};
        presenter = std::make_unique<SessionPresenter>(SessionPresenter::Collaborators{
            p.clock, *covers, p.appRegistry, p.appWindows, p.presentation,
            p.lockdownShortcuts, p.escKeys, p.applications, p.identity,
            [this] { return calendar; }});
        presenter->show(&engine(), engine().current()->run.blocks.first());
        ASSERT_TRUE(waitUntil([&] { return desktop->isViewable(id(presenter->panel())); }));
    }
    void TearDown() override {
        presenter.reset();
        covers.reset();
    }

    static xcb_window_t id(QWindow* window) {
        return window != nullptr ? xcb_window_t(window->winId()) : xcb_window_t(XCB_WINDOW_NONE);
    }
    SiteCover coverOf(const QString& host) {
        return {QStringLiteral("firefox"), host, engine().current()->run.blocks.first(),
                std::nullopt, quint64(browser)};
    }
    QQuickWindow* showCover(const QString& host) {
        presenter->showSiteCover(coverOf(host));
        QQuickWindow* cover = presenter->coverWindow();
        EXPECT_NE(cover, nullptr);
        EXPECT_TRUE(cover != nullptr && waitUntil([&] { return desktop->isViewable(id(cover)); }));
        return cover;
    }
    // The middle of an item of the panel, on the screen.
    QPoint onScreen(const char* name) {
        QQuickWindow* panel = presenter->panel();
        const QPoint origin = desktop->rootGeometry(id(panel)).topLeft();
        for (const QQuickItem* item :
             panel->contentItem()->findChildren<QQuickItem*>(QLatin1String(name))) {
            if (item->isVisible())
                return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint() +
                       origin;
        }
        ADD_FAILURE() << "no " << name << " on the panel";
        return {};
    }
    void click(QPoint at, int button = 1) {
        desktop->movePointer(at.x(), at.y());
        desktop->pressButton(button);
        desktop->releaseButton(button);
        desktop->sync();
    }
    // The top-level window the pointer meets at `at`, and whether it is input-only.
    std::pair<xcb_window_t, bool> underPointer(QPoint at) {
        desktop->movePointer(at.x(), at.y());
        desktop->sync();
        xcb_connection_t* c = desktop->xcb();
        const Reply<xcb_query_pointer_reply_t> pointer(
            xcb_query_pointer_reply(c, xcb_query_pointer(c, desktop->root()), nullptr));
        if (!pointer)
            return {XCB_WINDOW_NONE, false};
        const Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            c, xcb_get_window_attributes(c, pointer->child), nullptr));
        return {pointer->child,
                attributes && attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY};
    }

    std::unique_ptr<DesktopClient> desktop;
    std::unique_ptr<X11Connection> connection;
    std::unique_ptr<X11CoverWindows> covers;
    std::unique_ptr<SessionPresenter> presenter;
    xcb_window_t browser = XCB_WINDOW_NONE;
};

} // namespace

// A click on the panel leaves the browser in front, so the site check keeps
// judging it and its cover stands; the panel's buttons act all the same.
TEST_F(SessionCoverDesktopTest, AClickOnThePanelLeavesTheBrowserInFrontUnderItsCover) {
    QQuickWindow* cover = showCover(QStringLiteral("news.test"));
    desktop->activate(browser);
    ASSERT_EQ(desktop->activeWindow(), browser);

    click(onScreen("windowCard") + QPoint(0, -60)); // on the countdown
    runEventLoop(700ms);
    EXPECT_EQ(desktop->activeWindow(), browser) << "the panel took the focus";
    EXPECT_FALSE(desktop->focusIsOn(id(presenter->panel())));
    EXPECT_EQ(presenter->coverWindow(), cover);

    click(onScreen("actionButton"));
    EXPECT_TRUE(waitUntil([&] { return presenter->dialog() != nullptr; }))
        << "the pause button took no click";
    presenter->closeDialog();
}

// The panel never has the keyboard: not while the dims hold it away from the
// application in front, not when the window in front goes. Dragged, with the
// focus anywhere, it follows the pointer only while the button is down, and
// the next click goes where it is aimed.
TEST_F(SessionCoverDesktopTest, ThePanelNeverTakesTheFocusAndMovesOnlyWhileTheButtonIsDown) {
    const xcb_window_t panel = id(presenter->panel());
    const QPoint onBrowser = desktop->rootGeometry(browser).topLeft() + QPoint(40, 40);
    // The dims leave the browser, which the block allows, clear.
    presenter->applyLockdown(Lockdown{{QStringLiteral("firefox")}, {}});
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "the dims hold the focus" : "the browser has the focus");
        click(onBrowser);
        ASSERT_TRUE(waitUntil([&] { return desktop->focusIsOn(browser); }));
        if (held) {
            presenter->setDim(true, true);
            ASSERT_NE(presenter->focusHolder(), nullptr);
            EXPECT_TRUE(waitUntil([&] { return desktop->focusIsOn(id(presenter->focusHolder())); }))
                << "the focus stayed on " << desktop->focusedWindow();
        }
        EXPECT_FALSE(desktop->focusIsOn(panel));

        const QRect before = desktop->rootGeometry(panel);
        const QPoint grip = onScreen("windowCard") + QPoint(0, -60); // the countdown
        // The pointer rests on the panel before the button goes down, as a
        // hand's does: a press sent at once may reach the window manager first.
        desktop->movePointer(grip.x(), grip.y());
        runEventLoop(200ms);
        desktop->pressButton(1);
        for (int step = 1; step <= 10; ++step) {
            desktop->movePointer(grip.x() - 15 * step, grip.y() - 10 * step);
            runEventLoop(30ms);
        }
        desktop->releaseButton(1);
        // With the pointer: the point taken is where the button went down,
        // however late the drag begins.
        const QPoint moved = before.topLeft() + QPoint(-150, -100);
        EXPECT_TRUE(waitUntil([&] { return (desktop->rootGeometry(panel).topLeft() - moved).manhattanLength() <= 2; }))
            << "the panel stands at " << desktop->rootGeometry(panel).x() << "," << desktop->rootGeometry(panel).y()
            << ", taken at " << before.x() << "," << before.y();
        // Released: the pointer goes on alone.
        const QRect dropped = desktop->rootGeometry(panel);
        desktop->movePointer(grip.x() + 200, grip.y() + 150);
        runEventLoop(1s);
        EXPECT_EQ(desktop->rootGeometry(panel), dropped) << "the panel followed the pointer after the release";
        EXPECT_FALSE(desktop->focusIsOn(panel));
        saveScreenshot(held ? QStringLiteral("dragged-while-held") : QStringLiteral("dragged"));

        click(onBrowser);
        EXPECT_TRUE(waitUntil([&] { return desktop->focusIsOn(browser); }))
            << "the click on the browser went to " << desktop->focusedWindow();
        EXPECT_EQ(desktop->rootGeometry(panel), dropped);
        presenter->setDim(false, false);
    }
}

// Another window of the user's in front closes: the focus falls back to the
// browser beneath it, never to the panel, which came up over that window.
TEST_F(SessionCoverDesktopTest, AClosingWindowHandsTheFocusBackPastThePanel) {
    const xcb_window_t other = desktop->show(aWindow().withGeometry({200, 200, 300, 200}));
    ASSERT_TRUE(waitUntil([&] { return desktop->focusIsOn(other); }));
    // The panel comes up while that window is in front, next to it in the
    // window manager's order of focus.
    presenter->dismiss();
    presenter->show(&engine(), engine().current()->run.blocks.first());
    ASSERT_TRUE(waitUntil([&] { return desktop->isViewable(id(presenter->panel())); }));
    runEventLoop(300ms);

    desktop->destroy(other);
    EXPECT_TRUE(waitUntil([&] { return desktop->focusIsOn(browser); }, 3s))
        << "the focus went to " << desktop->focusedWindow() << ", the panel is "
        << id(presenter->panel());
    saveScreenshot(QStringLiteral("closed"));
}

// The pause and the end-early dialog open over the covered page with the
// keys, above the cover and the panel; closed, they hand the keys back to the
// browser beneath, past the panel and the cover.
TEST_F(SessionCoverDesktopTest, TheDialogsComeOverTheCoverWithTheKeysAndGiveThemBack) {
    const xcb_window_t cover = id(showCover(QStringLiteral("news.test")));
    const xcb_window_t panel = id(presenter->panel());
    desktop->activate(browser);
    for (const bool pause : {true, false}) {
        SCOPED_TRACE(pause ? "pause dialog" : "end-early dialog");
        // Tessilor has seen the browser named active, as it has by the time a user opens a dialog.
        drainEvents(*connection);
        pause ? presenter->showPauseDialog() : presenter->showOverrideDialog();
        ASSERT_NE(presenter->dialog(), nullptr);
        const xcb_window_t dialog = id(presenter->dialog());
        // Open once Tessilor itself knows the dialog has the keys, as a user
        // who types into it finds it.
        const bool over = waitUntil([&] {
            return desktop->isViewable(dialog) && desktop->focusIsOn(dialog) &&
                   QGuiApplication::focusWindow() == presenter->dialog() &&
                   desktop->stacksAbove(dialog, {cover, panel, browser});
        });
        saveScreenshot(pause ? QStringLiteral("pause") : QStringLiteral("end-early"));
        EXPECT_TRUE(over) << "the focus is on " << desktop->focusedWindow() << ", the dialog "
                          << (desktop->stacksAbove(dialog, {cover, panel}) ? "over" : "under")
                          << " the cover and the panel";

        presenter->closeDialog();
        EXPECT_TRUE(waitUntil([&] { return desktop->focusIsOn(browser); }, 3s))
            << "the focus went to " << desktop->focusedWindow() << ", the panel is " << panel
            << ", the cover " << cover;
        // The browser raised as it takes the keys: the cover and the panel
        // come back over it.
        EXPECT_TRUE(waitUntil([&] {
            return desktop->stacksAbove(cover, {browser}) && desktop->stacksAbove(panel, {cover});
        })) << "the cover or the panel went under the browser";
    }
}

// The cover stays one window while its site changes, and its bare pixel shows
// the page without letting a click (a right-click's page menu) through.
TEST_F(SessionCoverDesktopTest, TheCoverStaysAsItsSiteChangesAndItsBarePixelTakesNoClick) {
    QQuickWindow* cover = showCover(QStringLiteral("A new tab"));
    const xcb_window_t first = id(cover);
    presenter->showSiteCover(coverOf(QStringLiteral("127.0.0.1/x")));
    EXPECT_EQ(presenter->coverWindow(), cover);
    EXPECT_EQ(id(presenter->coverWindow()), first) << "the cover was made again";
    EXPECT_TRUE(desktop->isViewable(first));

    const QRect onScreen = desktop->rootGeometry(first);
    const std::optional<QPoint> bare = CoverPeephole::place(
        onScreen.size(), QRectF(desktop->rootGeometry(id(presenter->panel())))
                             .translated(-QPointF(onScreen.topLeft())));
    ASSERT_TRUE(bare);
    const QPoint at = *bare + onScreen.topLeft();
    EXPECT_TRUE(waitUntil([&] { return desktop->screenPixel(at) == green; }))
        << "the browser does not show through its pixel";
    // The stop comes a moment after the cover's shape (slowly under the sanitizers).
    xcb_window_t met = XCB_WINDOW_NONE;
    EXPECT_TRUE(waitUntil([&] {
        const auto [window, inputOnly] = underPointer(at);
        met = window;
        return inputOnly;
    })) << "the pointer meets window " << met << " there";
    // The pixels beside it take the pointer as the cover does.
    EXPECT_FALSE(underPointer(at + QPoint(1, 0)).second);

    presenter->showSiteCover(std::nullopt);
    runEventLoop(300ms);
    EXPECT_FALSE(underPointer(at).second) << "the pointer stop outlived the cover";
}

// A window kept above the browser (an always-on-top terminal) stands over
// the cover too: the cover's words go where it is not, and move as it moves.
TEST_F(SessionCoverDesktopTest, TheCoversWordsStayClearOfAWindowKeptAboveIt) {
    QQuickWindow* cover = showCover(QStringLiteral("news.test"));
    ASSERT_NE(cover, nullptr);
    const QQuickItem* view = cover->contentItem()->childItems().value(0);
    ASSERT_NE(view, nullptr);
    // Where the words go, on the screen.
    const auto words = [&] {
        return view->property("textArea").toRectF().translated(desktop->rootGeometry(id(cover)).topLeft());
    };
    const xcb_window_t terminal = desktop->show(aWindow().withGeometry({300, 90, 484, 316}).asKeptAbove());
    const auto expectClear = [&](const QString& step) {
        const bool clear = waitUntil([&] {
            return desktop->isViewable(terminal) &&
                   !words().intersects(QRectF(desktop->decoratedGeometry(terminal)));
        });
        saveScreenshot(QStringLiteral("words-clear-of-a-window-") + step);
        const QRectF at = words();
        EXPECT_TRUE(clear) << step.toStdString() << ": the words lie at " << at.x() << "," << at.y() << " "
                           << at.width() << "x" << at.height() << ", under the window kept above";
        return clear;
    };
    ASSERT_TRUE(expectClear(QStringLiteral("over-the-top")));
    // Moved to where the words are now.
    desktop->moveResize(terminal, QRect(words().topLeft().toPoint() + QPoint(40, 40), QSize(484, 316)));
    expectClear(QStringLiteral("moved-over-the-words"));
}
