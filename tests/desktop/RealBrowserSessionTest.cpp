#include "BrowserDesktop.h"
#include "TessilorLaunch.h"
#include "SetUpStore.h"

#include "db/FetchRequest.h"
#include "db/ModelContext.h"
#include "model/AppSettings.h"
#include "model/OccurrenceRecord.h"
#include "platform/LinuxPlatform.h"
#include "platform/atspi/AtspiBrowserReader.h"
#include "platform/x11/X11WindowList.h"
#include "schedule/SessionOccurrence.h"
#include "session/BrowserURLWatcher.h"
#include "store/StoreContainer.h"
#include "ui/session/CoverPeephole.h"
#include "values/SessionBlock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

#include <gtest/gtest.h>

// Tessilor as the user runs it, in a work block that allows Firefox and one
// page, with Firefox ESR showing another page under the site cover: what the
// user does to Tessilor's own session windows leaves the cover standing.

namespace {

using namespace std::chrono_literals;

const QString sessionID = QStringLiteral("reading");
constexpr xcb_keysym_t f11 = 0xffc8;
constexpr xcb_keysym_t controlKey = 0xffe3;
constexpr xcb_keysym_t shiftKey = 0xffe1;
constexpr xcb_keysym_t returnKey = 0xff0d;

// A work block (or a rest block) that started a minute ago, runs an hour and
// allows Firefox with one page; the store is otherwise as a set-up user leaves it.
void prepareStore(ModelContext& context, const QDateTime& start, BlockKind kind = BlockKind::work) {
    markInAWorkBlock(context, sessionID,
                     SessionBlock{0, QStringLiteral("Work"), QStringLiteral("Reading"), kind, 60,
                                  std::nullopt, {kFirefox, kChromium}, {QStringLiteral("127.0.0.1/allowed")}},
                     start);
    TessilorStore::settings(context)->setBrowserApps({kFirefox, kChromium});
    context.save();
}

class RealBrowserSessionTest : public TessilorLaunchTest {
protected:
    void SetUp() override {
        TessilorLaunchTest::SetUp();
        if (QStandardPaths::findExecutable(kFirefox).isEmpty() || !accessibilityBusInstalled())
            GTEST_SKIP() << "Firefox ESR or at-spi2-core is not installed";
        // The desktop's accessibility, switched on, as Tessilor reads tabs through it.
        ASSERT_TRUE(startAccessibilityBus(programs));
        ASSERT_TRUE(setAccessibilityStatus("IsEnabled", true));
        prepareStore(*openStore(), blockStart);
    }

    void launchTessilor() {
        start(tessilor);
        // The browser comes after Tessilor's own windows, as the front window.
        ASSERT_TRUE(waitUntil(
            [&] {
                return shown("Tessilor session") != XCB_WINDOW_NONE && shown("Tessilor") != XCB_WINDOW_NONE;
            },
            60s))
            << "Tessilor's main window and timer panel did not both come up";
        runEventLoop(1s);
    }
    // With the tray on the desktop, as the way to Tessilor: no main window
    // opens; the timer panel comes up and the item docks.
    void launchWithTray() {
        ASSERT_NO_FATAL_FAILURE(startTray());
        start(tessilor);
        ASSERT_TRUE(waitUntil([&] { return shown("Tessilor session") != XCB_WINDOW_NONE; }, 60s))
            << "no timer panel";
        ASSERT_TRUE(waitUntil(
            [&] { return desktop->trayItemOf(tessilor.processId()) != XCB_WINDOW_NONE; }, 10s))
            << "Tessilor's item never docked in the tray";
    }
    // Firefox in front on the page off the list, under its cover; its window.
    xcb_window_t coveredFirefox() {
        startFirefox(pages.url("/other"));
        const bool covered =
            waitUntil([&] { return shown("Tessilor site cover") != XCB_WINDOW_NONE; }, 90s);
        if (!covered)
            saveScreenshot(QStringLiteral("never-covered"));
        std::string order;
        for (const xcb_window_t window : desktop->stackingFrontToBack())
            order += "\n  " + std::to_string(window) + " " + desktop->titleOf(window).toStdString();
        EXPECT_TRUE(covered) << "the page off the list was never covered; the focus is on "
                             << desktop->focusedWindow() << "; front to back:" << order;
        // The window in front is covered even before the window manager names
        // it active: the browser is the window named once it does.
        const bool named = covered && waitUntil([&] { return desktop->activeWindow() != XCB_WINDOW_NONE; }, 10s);
        EXPECT_TRUE(!covered || named) << "the covered browser was never named active; the focus is on "
                                       << desktop->focusedWindow() << " ("
                                       << desktop->titleOf(desktop->focusedWindow()).toStdString()
                                       << "); front to back:" << order;
        return named ? desktop->activeWindow() : xcb_window_t(XCB_WINDOW_NONE);
    }
    // Whether the focus stays off Tessilor's windows for `duration`, the
    // browser `browser` in front; the first window of Tessilor's that had it.
    xcb_window_t focusTakenFromBrowserWithin(xcb_window_t browser, std::chrono::milliseconds duration) {
        QElapsedTimer watched;
        watched.start();
        while (watched.elapsed() < duration.count()) {
            if (desktop->focusIsWith(tessilor.processId()) || desktop->activeWindow() != browser)
                return desktop->focusedWindow();
            runEventLoop(100ms);
        }
        return XCB_WINDOW_NONE;
    }
    // When, within `duration`, the cover first stops being `standing` (up or
    // gone), in ms from now; none if it held all through.
    std::optional<qint64> coverChangeWithin(bool standing, std::chrono::milliseconds duration,
                                            std::chrono::milliseconds step) {
        QElapsedTimer watched;
        watched.start();
        while (watched.elapsed() < duration.count()) {
            if ((shown("Tessilor site cover") != XCB_WINDOW_NONE) != standing)
                return watched.elapsed();
            runEventLoop(step);
        }
        return std::nullopt;
    }
    // The pause reason stored for the block's session; none while it runs on.
    std::optional<QString> storedPauseReason() {
        const std::unique_ptr<ModelContext> context = openStore();
        const OccurrenceRecord* record = context->fetchFirst<OccurrenceRecord>(
            FetchRequest().where(QStringLiteral("id"), SessionOccurrence::id(sessionID, blockStart)));
        if (record == nullptr || record->status() != SessionStatus::paused)
            return std::nullopt;
        return record->pauseReason();
    }
    // Tessilor started again on a store whose one session is in a block of `kind`.
    void relaunchIn(BlockKind kind) {
        terminate(tessilor);
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(storePath() + QLatin1String(suffix));
        prepareStore(*openStore(), blockStart, kind);
        start(tessilor);
        ASSERT_TRUE(waitUntil([&] { return shown("Tessilor session") != XCB_WINDOW_NONE; }, 60s))
            << "no timer panel";
    }
    // Control (and Shift) held around `key`, as a hand presses a shortcut.
    void control(xcb_keysym_t key, bool shift = false) {
        desktop->key(XCB_KEY_PRESS, controlKey);
        if (shift)
            desktop->key(XCB_KEY_PRESS, shiftKey);
        desktop->tap(key);
        if (shift)
            desktop->key(XCB_KEY_RELEASE, shiftKey);
        desktop->key(XCB_KEY_RELEASE, controlKey);
        desktop->sync();
    }
    // An address typed into the address bar and opened.
    void typeAddress(const QByteArray& address) {
        control('l');
        runEventLoop(300ms);
        for (const char c : address) {
            if (c == ':') {
                desktop->key(XCB_KEY_PRESS, shiftKey);
                desktop->tap(';');
                desktop->key(XCB_KEY_RELEASE, shiftKey);
            } else {
                desktop->tap(xcb_keysym_t(c));
            }
        }
        desktop->tap(returnKey);
        desktop->sync();
    }
    // Whether the keys go to `window`: the focus is on it or inside it
    // (Firefox gives it to a child of its window).
    bool keysGoTo(xcb_window_t window) {
        xcb_window_t at = desktop->focusedWindow();
        while (at != XCB_WINDOW_NONE && at != desktop->root()) {
            if (at == window)
                return true;
            const x11probes::Reply<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(desktop->xcb(), xcb_query_tree(desktop->xcb(), at), nullptr));
            at = tree ? tree->parent : xcb_window_t(XCB_WINDOW_NONE);
        }
        return false;
    }
    // The viewable window of process `pid` in front of the others, if any.
    xcb_window_t frontWindowOf(qint64 pid) {
        for (const xcb_window_t window : desktop->stackingFrontToBack()) {
            if (desktop->belongsTo(window, pid) && desktop->isViewable(window))
                return window;
        }
        return XCB_WINDOW_NONE;
    }

    QPoint fromBottomCentre(xcb_window_t window, int dy) {
        const QRect frame = desktop->rootGeometry(window);
        return {frame.center().x(), frame.bottom() - dy};
    }

    void startFirefox(const QString& address) {
        bringToFront(startFirefoxWithProfile(programs, home.filePath(QStringLiteral("firefox")), address));
    }
    void startChromium(const QString& address) {
        bringToFront(startChromiumWithProfile(programs, home.filePath(QStringLiteral("chromium")), {address}));
    }
    // The browser's first window, once shown, turned to as a taskbar does: a
    // window manager that keeps the focus from a program started outside a
    // launcher (Metacity, xfwm4) opens it behind the one in front.
    void bringToFront(const QProcess& browser) {
        std::optional<xcb_window_t> window;
        const bool opened = waitUntil([&] {
            for (const xcb_window_t listed : desktop->stackingFrontToBack()) {
                if (desktop->belongsTo(listed, browser.processId()) && desktop->isViewable(listed))
                    return (window = listed).has_value();
            }
            return false;
        }, 90s);
        ASSERT_TRUE(opened) << "the browser opened no window";
        // Even when it has the focus now: xfwm4 takes it back from a program
        // started outside a launcher a moment after it took it.
        desktop->requestActivation(*window);
    }

    // The main window in use during a block stands over the dims.
    void useTheMainWindow() {
        const xcb_window_t main = shown("Tessilor");
        desktop->activate(main);
        ASSERT_TRUE(waitUntil([&] { return desktop->focusIsWith(tessilor.processId()); }, 10s))
            << "the main window never took the focus";
        runEventLoop(1500ms);
    }
    // The allowed browser just started comes over the main window, and its
    // page is read, not covered: a browser hidden under another window may
    // show no page to read.
    void turnToTheAllowedBrowser(const QString& appId) {
        const xcb_window_t main = shown("Tessilor");
        xcb_window_t browser = XCB_WINDOW_NONE;
        ASSERT_TRUE(waitUntil([&] {
            browser = desktop->activeWindow();
            return browser != XCB_WINDOW_NONE && browser != main && !desktop->focusIsWith(tessilor.processId());
        }, 90s)) << "the browser never came in front";
        const bool over = waitUntil([&] { return desktop->stacksAbove(browser, {main}); }, 5s);
        saveScreenshot(QStringLiteral("allowed-browser-over-the-main-window"));
        EXPECT_TRUE(over) << "the main window stays over the browser in front";
        // While the page loads the browser tells no address yet, and the site
        // check covers it. Once the page can be read (here, as Tessilor reads
        // it), a reading Tessilor began before may still end as "no page yet"
        // within its time limit; after that the next look lifts the cover,
        // and none comes again.
        ASSERT_TRUE(pageReads(appId, browser, QUrl(pages.url("/allowed"))))
            << "the allowed page was never read";
        runEventLoop(AtspiReadLimits{}.time + 500ms);
        EXPECT_TRUE(waitUntil([&] { return shown("Tessilor site cover") == XCB_WINDOW_NONE; }, 3s))
            << "the allowed page stayed covered once read";
        const std::optional<qint64> covered = coverChangeWithin(false, 5s, 200ms);
        ASSERT_FALSE(covered) << "the allowed page was covered " << *covered << " ms on";
    }
    // Whether the front tab of `window` comes to read `address`, through the
    // desktop's accessibility as the site check reads it.
    bool pageReads(const QString& appId, xcb_window_t window, const QUrl& address) {
        LinuxPlatform platform;
        BrowserURLWatcher watcher(platform.clock(), platform.frontTab());
        return waitUntil([&] {
            const BrowserTabReading reading = watcher.reading(appId, window);
            return reading.kind == BrowserTabReading::Kind::url && reading.address == address;
        }, 30s);
    }
    // The browser's page off the list comes under the cover; a click on the
    // panel leaves it there, and a right-click through the cover's bare pixel
    // opens no menu of the page's.
    void clickThePanelAndThePeephole(const char* browser) {
        const xcb_window_t panel = shown("Tessilor session");
        ASSERT_NE(panel, XCB_WINDOW_NONE) << "no timer panel";
        const bool covered =
            waitUntil([&] { return shown("Tessilor site cover") != XCB_WINDOW_NONE; }, 90s);
        if (!covered)
            saveScreenshot(QStringLiteral("%1-never-covered").arg(QLatin1String(browser)));
        ASSERT_TRUE(covered) << "the page off the list was never covered";
        runEventLoop(1s);
        saveScreenshot(QStringLiteral("%1-covered").arg(QLatin1String(browser)));

        // On the card's kind switch, which is no control.
        const QRect card = desktop->rootGeometry(panel).adjusted(40, 40, -40, -40);
        desktop->click(card.topLeft() + QPoint(card.width() / 2, 24));
        const std::optional<qint64> lifted = coverChangeWithin(true, 3s, 100ms);
        ASSERT_FALSE(lifted) << "the cover went " << *lifted << " ms after the click on the panel";
        EXPECT_FALSE(desktop->focusIsWith(tessilor.processId())) << "the panel took the focus";
        saveScreenshot(QStringLiteral("%1-panel-clicked").arg(QLatin1String(browser)));

        const xcb_window_t cover = shown("Tessilor site cover");
        ASSERT_NE(cover, XCB_WINDOW_NONE);
        const QRect over = desktop->rootGeometry(cover);
        const std::optional<QPoint> bare = CoverPeephole::place(
            over.size(), QRectF(desktop->rootGeometry(panel)).translated(-QPointF(over.topLeft())));
        ASSERT_TRUE(bare);
        const QList<xcb_window_t> before = viewableTopLevels();
        const QPoint at = *bare + over.topLeft();
        desktop->click(at, 3);
        runEventLoop(1500ms);
        saveScreenshot(QStringLiteral("%1-right-click-at-the-bare-pixel").arg(QLatin1String(browser)));
        for (const xcb_window_t window : viewableTopLevels())
            EXPECT_TRUE(before.contains(window)) << "window " << window << " opened on a right-click";
        EXPECT_NE(shown("Tessilor site cover"), XCB_WINDOW_NONE);
    }
    // The browser in front under its cover goes full screen (F11): the cover
    // follows it there and stays over it, the timer panel over both, for as
    // long as full screen lasts, and back out of it (F11 again).
    void pressFullScreen(const char* browser) {
        const QString name = QLatin1String(browser);
        ASSERT_TRUE(waitUntil([&] { return shown("Tessilor site cover") != XCB_WINDOW_NONE; }, 90s))
            << "the page off the list was never covered";
        const xcb_window_t window = desktop->activeWindow();
        ASSERT_NE(window, XCB_WINDOW_NONE);
        const xcb_window_t panel = shown("Tessilor session");
        ASSERT_NE(panel, XCB_WINDOW_NONE) << "no timer panel";
        runEventLoop(1s);

        desktop->tap(f11);
        ASSERT_TRUE(waitUntil([&] { return desktop->frameOf(window).size() == desktop->screenSize(); }, 10s))
            << "F11 did not make the browser full screen: its frame is " << desktop->frameOf(window).width()
            << "x" << desktop->frameOf(window).height() << " on a screen of " << desktop->screenSize().width()
            << "x" << desktop->screenSize().height();
        const auto overTheBrowser = [&] {
            const xcb_window_t cover = shown("Tessilor site cover");
            return cover != XCB_WINDOW_NONE &&
                   desktop->rootGeometry(cover) == desktop->decoratedGeometry(window) &&
                   desktop->stacksAbove(cover, {window}) && desktop->isViewable(panel) &&
                   desktop->stacksAbove(panel, {cover});
        };
        const bool covered = waitUntil(overTheBrowser, 5s);
        if (!covered)
            saveScreenshot(name + QStringLiteral("-full-screen-uncovered"));
        ASSERT_TRUE(covered) << "the full-screen browser is not under its cover and the panel";
        // Looked at once a second, as the site check looks.
        for (int second = 1; second <= 4; ++second) {
            runEventLoop(1s);
            if (!waitUntil(overTheBrowser, 1s)) {
                saveScreenshot(name + QStringLiteral("-full-screen-uncovered"));
                const xcb_window_t cover = shown("Tessilor site cover");
                const QRect at = cover != XCB_WINDOW_NONE ? desktop->rootGeometry(cover) : QRect();
                FAIL() << "the cover or the panel went under the full-screen browser within "
                       << second << " s (cover " << cover << " at " << at.x() << "," << at.y() << " "
                       << at.width() << "x" << at.height() << ", cover above "
                       << (cover != XCB_WINDOW_NONE && desktop->stacksAbove(cover, {window})) << ", panel above "
                       << (cover != XCB_WINDOW_NONE && desktop->stacksAbove(panel, {cover})) << ", panel shown "
                       << desktop->isViewable(panel) << ")";
            }
        }
        saveScreenshot(name + QStringLiteral("-full-screen"));

        desktop->tap(f11);
        ASSERT_TRUE(waitUntil([&] { return !desktop->isFullScreen(window); }, 10s))
            << "F11 again did not take the browser out of full screen";
        const bool back = waitUntil(overTheBrowser, 5s);
        saveScreenshot(name + QStringLiteral("-out-of-full-screen"));
        EXPECT_TRUE(back) << "out of full screen, the browser is not under its cover and the panel";
    }
    // Types `path` on the test's page server into the address bar of the
    // browser in front and opens it, until the cover stands or goes as
    // `covered` says. On a loaded machine the bar may take the keys only
    // after the first ones are typed: it is typed again then.
    bool openUnderTheCover(const char* path, bool covered) {
        const QByteArray address = pages.address(path);
        for (int attempt = 0; attempt < 3; ++attempt) {
            typeAddress(address);
            if (waitUntil([&] { return (shown("Tessilor site cover") != XCB_WINDOW_NONE) == covered; }, 20s))
                return true;
        }
        return false;
    }

    QList<xcb_window_t> viewableTopLevels() {
        QList<xcb_window_t> shownNow = desktop->childrenOf(desktop->root());
        shownNow.removeIf([&](xcb_window_t window) { return !desktop->isViewable(window); });
        return shownNow;
    }

    // Tessilor's shown window of that title, managed or not.
    xcb_window_t shown(const QByteArray& title) {
        return desktop->shownWindowsOf(tessilor.processId(), title).value(0, XCB_WINDOW_NONE);
    }

    Programs programs;
    PageServer pages;
    const QDateTime blockStart = QDateTime::currentDateTimeUtc().addSecs(-60);
};

} // namespace

TEST_F(RealBrowserSessionTest, FirefoxStaysCoveredWhateverTheUserDoesToTheSessionWindows) {
    ASSERT_NO_FATAL_FAILURE(launchTessilor());
    startFirefox(pages.url("/other"));
    clickThePanelAndThePeephole("firefox");
}

TEST_F(RealBrowserSessionTest, ChromiumStaysCoveredWhateverTheUserDoesToTheSessionWindows) {
    if (QStandardPaths::findExecutable(kChromium).isEmpty())
        GTEST_SKIP() << "Chromium is not installed";
    ASSERT_NO_FATAL_FAILURE(launchTessilor());
    startChromium(pages.url("/other"));
    clickThePanelAndThePeephole("chromium");

    // Wherever its window lies, its address bar under the cover takes an
    // allowed address, which lifts the cover, and another, which brings it
    // back: Chromium takes no typing in a window the X server reports wholly
    // hidden, and off the screen nothing of it shows.
    const xcb_window_t browser = desktop->activeWindow();
    ASSERT_NE(browser, XCB_WINDOW_NONE);
    const QSize screen = desktop->screenSize();
    const struct {
        const char* name;
        std::optional<QRect> place;
    } places[] = {
        {"where it opened", std::nullopt},
        {"reaching past the screen's bottom", QRect(100, 300, 900, screen.height())},
    };
    for (const auto& where : places) {
        SCOPED_TRACE(where.name);
        if (where.place) {
            desktop->moveResize(browser, *where.place);
            ASSERT_TRUE(waitUntil([&] { return desktop->decoratedGeometry(browser).bottom() >= screen.height(); }))
                << "the window manager kept the browser on the screen";
            EXPECT_TRUE(waitUntil([&] {
                const xcb_window_t cover = shown("Tessilor site cover");
                return cover != XCB_WINDOW_NONE &&
                       desktop->rootGeometry(cover) == desktop->decoratedGeometry(browser);
            })) << "the cover did not follow the browser";
            runEventLoop(1s);
        }
        saveScreenshot(QStringLiteral("chromium-covered-%1").arg(where.place ? "past-the-bottom" : "as-opened"));
        const bool lifted = openUnderTheCover("/allowed", false);
        if (!lifted)
            saveScreenshot(QStringLiteral("chromium-typed-under-the-cover"));
        ASSERT_TRUE(lifted) << "the allowed address typed under the cover never lifted it";
        ASSERT_TRUE(openUnderTheCover("/other", true)) << "the address off the list typed never brought the cover back";
    }
}

// Firefox on either half of the screen keeps its cover over it, and a Tessilor
// started again with the desktop's accessibility still on reads the tab and
// covers it again.
TEST_F(RealBrowserSessionTest, FirefoxOnEitherHalfAndAfterARestartIsCoveredAgain) {
    const auto text = [](const QRect& r) {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
               std::to_string(r.height());
    };
    ASSERT_NO_FATAL_FAILURE(launchTessilor());
    startFirefox(pages.url("/other"));
    ASSERT_TRUE(waitUntil([&] { return shown("Tessilor site cover") != XCB_WINDOW_NONE; }, 90s))
        << "the page off the list was never covered";
    const xcb_window_t browser = desktop->activeWindow();
    ASSERT_NE(browser, XCB_WINDOW_NONE);
    // KWin publishes no free area: the whole screen then.
    const QRect free = desktop->workArea().isEmpty() ? QRect(QPoint(0, 0), desktop->screenSize())
                                                     : desktop->workArea();

    for (const int half : {0, 1}) {
        SCOPED_TRACE(half == 0 ? "left half" : "right half");
        const QRect place(free.x() + half * free.width() / 2, free.y() + 24, free.width() / 2,
                          free.height() - 30);
        desktop->moveResize(browser, place);
        ASSERT_TRUE(waitUntil([&] {
            return (desktop->rootGeometry(browser).center().x() > free.center().x()) == (half == 1);
        })) << "the window manager did not move the browser";
        const QRect page = desktop->rootGeometry(browser);
        EXPECT_TRUE(waitUntil([&] {
            const xcb_window_t cover = shown("Tessilor site cover");
            return cover != XCB_WINDOW_NONE && desktop->rootGeometry(cover) == desktop->decoratedGeometry(browser);
        })) << "the cover did not follow the browser to the " << (half == 0 ? "left" : "right")
            << " half (" << page.x() << "," << page.y() << " " << page.width() << "x" << page.height()
            << "; its frame " << text(desktop->decoratedGeometry(browser)) << ", the cover "
            << text(desktop->rootGeometry(shown("Tessilor site cover"))) << ")";
        runEventLoop(1s); // both windows drawn at their new size
        saveScreenshot(QStringLiteral("firefox-%1-half").arg(half == 0 ? "left" : "right"));
    }

    // Gone as the dims held the keys leaves no window named active and the
    // focus nowhere: Tessilor started again from the tray (no window of its
    // own opens) covers the page by itself.
    terminate(tessilor);
    const xcb_window_t none = XCB_WINDOW_NONE;
    xcb_set_input_focus(desktop->xcb(), XCB_INPUT_FOCUS_NONE, XCB_WINDOW_NONE, XCB_CURRENT_TIME);
    xcb_change_property(desktop->xcb(), XCB_PROP_MODE_REPLACE, desktop->root(),
                        desktop->atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1, &none);
    desktop->sync();
    ASSERT_NO_FATAL_FAILURE(launchWithTray());
    EXPECT_TRUE(waitUntil([&] {
        const xcb_window_t cover = shown("Tessilor site cover");
        return cover != XCB_WINDOW_NONE &&
               desktop->rootGeometry(cover) == desktop->decoratedGeometry(browser);
    }, 30s)) << "Tessilor started again with no window active does not cover the page";
    saveScreenshot(QStringLiteral("firefox-after-a-restart"));
}

// Firefox minimised under its cover, as its title bar's button does: the
// timer panel is on screen; restored, the page is covered again, the panel
// over the cover.
TEST_F(RealBrowserSessionTest, AMinimisedCoveredFirefoxComesBackUnderItsCover) {
    ASSERT_NO_FATAL_FAILURE(launchTessilor());
    const xcb_window_t browser = coveredFirefox();
    ASSERT_NE(browser, XCB_WINDOW_NONE);
    const xcb_window_t panel = shown("Tessilor session");
    ASSERT_NE(panel, XCB_WINDOW_NONE) << "no timer panel";
    runEventLoop(1s);

    desktop->iconify(browser);
    runEventLoop(3s);
    saveScreenshot(QStringLiteral("minimised"));
    EXPECT_TRUE(desktop->isViewable(panel)) << "the timer panel went with the minimised Firefox";

    desktop->activate(browser);
    const bool covered = waitUntil([&] {
        const xcb_window_t cover = shown("Tessilor site cover");
        return cover != XCB_WINDOW_NONE && desktop->rootGeometry(cover) == desktop->decoratedGeometry(browser) &&
               desktop->stacksAbove(cover, {browser}) && desktop->isViewable(panel) &&
               desktop->stacksAbove(panel, {cover});
    }, 10s);
    saveScreenshot(QStringLiteral("restored"));
    EXPECT_TRUE(covered) << "restored, the page is not under its cover and the panel";
}

// Tray › "Open Tessilor" over the covered page: the main window takes the
// keys; closed, it hands them back to Firefox, the page is covered again, and
// no window of Tessilor's (the timer panel least of all) keeps them.
TEST_F(RealBrowserSessionTest, TheMainWindowOpenedDuringABlockTakesTheKeysAndGivesThemBack) {
    ASSERT_NO_FATAL_FAILURE(launchWithTray());
    const xcb_window_t browser = coveredFirefox();
    ASSERT_NE(browser, XCB_WINDOW_NONE);
    runEventLoop(3s);

    ASSERT_TRUE(clickDropdownRow(tessilor, openRowFromBottom));
    std::optional<xcb_window_t> main;
    ASSERT_TRUE(waitUntil([&] { return (main = desktop->windowOf(tessilor.processId(), "Tessilor")).has_value(); }, 30s))
        << "\"Open Tessilor\" opened no main window";
    const bool focused = waitUntil([&] { return desktop->focusIsOn(*main); }, 10s);
    // Opened last, it shows over the timer panel: none of its controls lies
    // under it. Metacity keeps its windows together, so the panel stands over
    // all of them there, and shows nothing where the main window lies.
    const xcb_window_t panel = shown("Tessilor session");
    const auto panelOverMain = [&] {
        const QRect at = desktop->rootGeometry(panel);
        return desktop->boundingShape(panel).translated(at.topLeft()).intersected(desktop->decoratedGeometry(*main));
    };
    const bool overThePanel =
        waitUntil([&] { return desktop->stacksAbove(*main, {panel}) || panelOverMain().isEmpty(); }, 3s);
    saveScreenshot(QStringLiteral("main-window"));
    EXPECT_TRUE(focused) << "the main window opened without the focus, which is on " << desktop->focusedWindow();
    EXPECT_TRUE(overThePanel) << "the timer panel shows over the main window just opened, at "
                              << panelOverMain().boundingRect().x() << "," << panelOverMain().boundingRect().y();
    EXPECT_TRUE(desktop->stacksAbove(panel, {browser})) << "the panel went under the browser";

    desktop->askToClose(*main);
    const bool handedBack = waitUntil([&] {
        return desktop->activeWindow() == browser && !desktop->focusIsWith(tessilor.processId());
    }, 10s);
    saveScreenshot(QStringLiteral("main-window-closed"));
    ASSERT_TRUE(handedBack) << "the main window " << *main << " closed; the focus went to " << desktop->focusedWindow() << " ("
                            << desktop->titleOf(desktop->focusedWindow()).toStdString() << "; the panel is "
                            << shown("Tessilor session") << ")";
    const xcb_window_t taker = focusTakenFromBrowserWithin(browser, 3s);
    EXPECT_EQ(taker, XCB_WINDOW_NONE) << "window " << taker << " took the focus from Firefox";
    EXPECT_TRUE(waitUntil([&] { return shown("Tessilor site cover") != XCB_WINDOW_NONE; }, 10s))
        << "the page was not covered again";
    saveScreenshot(QStringLiteral("covered-again"));
}

// After seconds of a running block, the pause dialog opened from the panel
// and from the tray's dropdown takes what is typed into its reason through
// the block's ticks; Esc there neither closes it nor starts the hold that
// would open the end-early dialog. Each reason is the one the pause keeps.
TEST_F(RealBrowserSessionTest, WhatIsTypedIntoThePauseDialogGoesIntoItsReason) {
    ASSERT_NO_FATAL_FAILURE(launchWithTray());
    const xcb_window_t browser = coveredFirefox();
    ASSERT_NE(browser, XCB_WINDOW_NONE);
    const xcb_window_t panel = shown("Tessilor session");
    for (const bool fromTray : {false, true}) {
        const QString from = fromTray ? QStringLiteral("tray") : QStringLiteral("panel");
        SCOPED_TRACE(from.toStdString());
        desktop->activate(browser);
        runEventLoop(3s);
        if (fromTray)
            ASSERT_TRUE(clickDropdownRow(tessilor, pauseRowFromBottom));
        else
            desktop->click(fromBottomCentre(panel, pauseFromBottom));
        xcb_window_t dialog = XCB_WINDOW_NONE;
        ASSERT_TRUE(waitUntil([&] { return (dialog = shown("Tessilor dialog")) != XCB_WINDOW_NONE; }, 10s))
            << "no pause dialog";
        ASSERT_TRUE(desktop->waitUntilDrawn(dialog));
        // The window manager hands the focus over as it maps the dialog;
        // a user types once it shows as focused.
        if (!waitUntil([&] { return desktop->focusIsOn(dialog); }, 3s)) {
            saveScreenshot(QStringLiteral("unfocused-from-") + from);
            FAIL() << "the pause dialog opened without the focus, which is on " << desktop->focusedWindow()
                   << " (the panel is " << panel << ", the browser " << browser << ")";
        }
        const QByteArray reason = fromTray ? "phoned" : "called";
        desktop->type(reason.left(3));
        runEventLoop(2500ms); // ticks of the block
        desktop->type(reason.mid(3));
        desktop->key(XCB_KEY_PRESS, 0xff1b);
        runEventLoop(1500ms);
        desktop->key(XCB_KEY_RELEASE, 0xff1b);
        runEventLoop(500ms);
        saveScreenshot(QStringLiteral("typed-from-") + from);
        ASSERT_EQ(shown("Tessilor dialog"), dialog) << "Esc took the pause dialog away";
        EXPECT_TRUE(desktop->focusIsOn(dialog)) << "the focus is on " << desktop->focusedWindow();

        desktop->click(fromBottomCentre(dialog, confirmFromBottom));
        std::optional<QString> stored;
        if (!waitUntil([&] { return (stored = storedPauseReason()).has_value(); }, 10s))
            saveScreenshot(QStringLiteral("unpaused-from-") + from);
        EXPECT_TRUE(stored.has_value()) << "no pause: the reason never reached the dialog";
        EXPECT_EQ(stored.value_or(QString()), QString::fromLatin1(reason));
        saveScreenshot(QStringLiteral("paused-from-") + from);
        // The panel's action resumes, once the dialog and its backdrop are gone.
        ASSERT_TRUE(waitUntil([&] {
            return shown("Tessilor dialog") == XCB_WINDOW_NONE && shown("Tessilor backdrop") == XCB_WINDOW_NONE;
        }, 10s)) << "the pause dialog stayed after the pause";
        // As a user sees it: the keys back with Firefox, which the window
        // manager raises, and the panel back over it a moment later; the
        // user clicks once the screen holds still.
        const auto settled = [&] {
            return desktop->activeWindow() == browser && !desktop->focusIsWith(tessilor.processId()) &&
                   desktop->stacksAbove(panel, {browser});
        };
        EXPECT_TRUE(waitUntil([&] {
            if (!settled())
                return false;
            runEventLoop(500ms);
            return settled();
        }, 10s)) << "Firefox did not come back under the panel: the focus is on " << desktop->focusedWindow();
        desktop->click(fromBottomCentre(panel, pauseFromBottom));
        ASSERT_TRUE(waitUntil([&] { return !storedPauseReason().has_value(); }, 10s)) << "no resume";
    }
}

TEST_F(RealBrowserSessionTest, AnAllowedFirefoxTurnedToComesOverTheMainWindow) {
    ASSERT_NO_FATAL_FAILURE(launchTessilor());
    ASSERT_NO_FATAL_FAILURE(useTheMainWindow());
    startFirefox(pages.url("/allowed"));
    turnToTheAllowedBrowser(kFirefox);
}

TEST_F(RealBrowserSessionTest, AnAllowedChromiumTurnedToComesOverTheMainWindow) {
    if (QStandardPaths::findExecutable(kChromium).isEmpty())
        GTEST_SKIP() << "Chromium is not installed";
    ASSERT_NO_FATAL_FAILURE(launchTessilor());
    ASSERT_NO_FATAL_FAILURE(useTheMainWindow());
    startChromium(pages.url("/allowed"));
    turnToTheAllowedBrowser(kChromium);
}

TEST_F(RealBrowserSessionTest, FirefoxInAndOutOfFullScreenStaysUnderItsCover) {
    ASSERT_NO_FATAL_FAILURE(launchTessilor());
    startFirefox(pages.url("/other"));
    pressFullScreen("firefox");
}

TEST_F(RealBrowserSessionTest, ChromiumInAndOutOfFullScreenStaysUnderItsCover) {
    if (QStandardPaths::findExecutable(kChromium).isEmpty())
        GTEST_SKIP() << "Chromium is not installed";
    ASSERT_NO_FATAL_FAILURE(launchTessilor());
    startChromium(pages.url("/other"));
    pressFullScreen("chromium");
}

// The tray's dropdown open over a covered page leaves the desktop with no
// application's window active for as long as it stays open: the cover stays
// all the while.
TEST_F(RealBrowserSessionTest, TheTrayDropdownOpenOverACoveredPageKeepsTheCover) {
    ASSERT_NO_FATAL_FAILURE(startTray());
    start(tessilor);
    ASSERT_TRUE(waitUntil([&] { return shown("Tessilor session") != XCB_WINDOW_NONE; }, 60s))
        << "no timer panel";
    startFirefox(pages.url("/other"));
    ASSERT_TRUE(waitUntil([&] { return shown("Tessilor site cover") != XCB_WINDOW_NONE; }, 90s))
        << "the page off the list was never covered";
    runEventLoop(1s);

    const xcb_window_t dropdown = openTheDropdown(tessilor);
    ASSERT_NE(dropdown, XCB_WINDOW_NONE);
    // Metacity names the dropdown itself active: no window it manages.
    EXPECT_TRUE(waitUntil(
        [&] {
            const xcb_window_t active = desktop->activeWindow();
            return active == XCB_WINDOW_NONE || !desktop->isManaged(active);
        },
        3s))
        << "a window stayed active with the dropdown open";
    QElapsedTimer open;
    open.start();
    while (open.elapsed() < 5000) {
        ASSERT_TRUE(desktop->isViewable(dropdown)) << "the dropdown closed by itself";
        if (shown("Tessilor site cover") == XCB_WINDOW_NONE) {
            saveScreenshot(QStringLiteral("tray-dropdown-uncovered"));
            FAIL() << "the cover went " << open.elapsed() << " ms after the dropdown opened";
        }
        runEventLoop(100ms);
    }
    saveScreenshot(QStringLiteral("tray-dropdown-over-the-cover"));
}

// A new window of an allowed browser opened from the keyboard (Ctrl+N, and a
// private window), during a work block and during a rest block, while the
// browsers' first windows claim one process id between them: it opens over
// the first window and takes the keys, so an address typed next opens there,
// not in the window behind it. In the work block the site check judges the
// new window, and its cover lies on that window's own frame; a rest block
// covers nothing.
TEST_F(RealBrowserSessionTest, ANewWindowOpenedFromTheKeyboardTakesTheKeys) {
    struct Row {
        BlockKind block;
        QString browser;
        xcb_keysym_t key; // with Control, and Shift for a private window
        bool shift;
        const char* name;
    };
    const Row rows[] = {
        {BlockKind::work, kFirefox, 'n', false, "work-firefox-new-window"},
        {BlockKind::work, kFirefox, 'p', true, "work-firefox-private-window"},
        {BlockKind::work, kChromium, 'n', false, "work-chromium-new-window"},
        {BlockKind::rest, kFirefox, 'n', false, "rest-firefox-new-window"},
        {BlockKind::rest, kChromium, 'n', true, "rest-chromium-private-window"},
    };
    ASSERT_NO_FATAL_FAILURE(launchWithTray());
    const bool withChromium = !QStandardPaths::findExecutable(kChromium).isEmpty();
    // Each browser's first window, smaller than the screen, so a new window
    // opens over it a little apart, as on a user's desktop.
    const QRect free = desktop->workArea().isEmpty() ? QRect(QPoint(0, 0), desktop->screenSize())
                                                     : desktop->workArea();
    QHash<QString, QProcess*> browsers;
    QHash<QString, xcb_window_t> firsts;
    for (const QString& browser : {kFirefox, kChromium}) {
        if (browser == kChromium && !withChromium)
            continue;
        const QString profile = home.filePath(browser);
        QProcess& process = browser == kFirefox
                                ? startFirefoxWithProfile(programs, profile, pages.url("/other"))
                                : startChromiumWithProfile(programs, profile, {pages.url("/other")});
        xcb_window_t first = XCB_WINDOW_NONE;
        ASSERT_TRUE(waitUntil([&] { return (first = frontWindowOf(process.processId())) != XCB_WINDOW_NONE; }, 90s))
            << browser.toStdString() << " opened no window";
        desktop->moveResize(first, QRect(free.x() + 40, free.y() + 40, 900, 700));
        browsers.insert(browser, &process);
        firsts.insert(browser, first);
    }
    // As sandboxed browsers do, both first windows claim one process id of
    // their own namespace: each is still judged as the browser it is.
    const uint32_t claimed = 1;
    for (const xcb_window_t first : std::as_const(firsts))
        xcb_change_property(desktop->xcb(), XCB_PROP_MODE_REPLACE, first, desktop->atom("_NET_WM_PID"),
                            XCB_ATOM_CARDINAL, 32, 1, &claimed);
    desktop->sync();
    BlockKind running = BlockKind::work;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (!browsers.contains(row.browser))
            continue;
        const bool work = row.block == BlockKind::work;
        if (row.block != running) {
            ASSERT_NO_FATAL_FAILURE(relaunchIn(row.block));
            running = row.block;
        }
        const qint64 pid = browsers.value(row.browser)->processId();
        const xcb_window_t first = firsts.value(row.browser);
        // The browser whose window just closed may still hand the focus to
        // its other window after this asks: asked again until it holds.
        bool took = false;
        for (int ask = 0; ask < 3 && !took; ++ask) {
            desktop->requestActivation(first);
            took = waitUntil([&] { return desktop->activeWindow() == first && keysGoTo(first); }, 5s);
        }
        ASSERT_TRUE(took) << "the browser never took the keys; they are with " << desktop->focusedWindow() << " ("
                          << desktop->titleOf(desktop->focusedWindow()).constData() << ")";
        if (work) {
            ASSERT_TRUE(waitUntil([&] {
                const xcb_window_t cover = shown("Tessilor site cover");
                return cover != XCB_WINDOW_NONE && desktop->rootGeometry(cover) == desktop->decoratedGeometry(first);
            }, 90s)) << "the page off the list was never covered";
        }
        runEventLoop(1500ms);

        control(row.key, row.shift);
        // Wherever the window manager stacks it.
        xcb_window_t second = XCB_WINDOW_NONE;
        ASSERT_TRUE(waitUntil([&] {
            for (const xcb_window_t window : desktop->stackingFrontToBack()) {
                if (window != first && desktop->belongsTo(window, pid) && desktop->isViewable(window))
                    return (second = window) != XCB_WINDOW_NONE;
            }
            return false;
        }, 30s)) << "no new window opened; the keys went to " << desktop->focusedWindow() << ", the first window is "
                 << first;
        const bool focused =
            waitUntil([&] { return desktop->activeWindow() == second && keysGoTo(second); }, 10s);
        runEventLoop(1500ms);
        saveScreenshot(QStringLiteral("%1-opened").arg(QLatin1String(row.name)));
        EXPECT_TRUE(focused) << "the new window " << second << " opened without the keys: the active window is "
                             << desktop->activeWindow() << ", the focus on " << desktop->focusedWindow();
        if (work) {
            EXPECT_TRUE(waitUntil([&] {
                const xcb_window_t cover = shown("Tessilor site cover");
                return cover != XCB_WINDOW_NONE &&
                       desktop->rootGeometry(cover) == desktop->decoratedGeometry(second) &&
                       desktop->stacksAbove(cover, {second});
            }, 30s)) << "the cover does not lie on the new window's own frame";
        } else {
            EXPECT_EQ(shown("Tessilor site cover"), XCB_WINDOW_NONE) << "a rest block covers a page";
        }

        typeAddress(pages.address("/allowed"));
        const bool landed = waitUntil([&] { return desktop->titleOf(second).startsWith("/allowed"); }, 15s);
        saveScreenshot(QStringLiteral("%1-typed").arg(QLatin1String(row.name)));
        EXPECT_TRUE(landed) << "the address typed did not reach the new window, titled \""
                            << desktop->titleOf(second).toStdString() << "\"";
        EXPECT_TRUE(desktop->titleOf(first).startsWith("/other"))
            << "the window behind took the keys: it is titled \"" << desktop->titleOf(first).toStdString() << "\"";

        desktop->askToClose(second);
        ASSERT_TRUE(waitUntil([&] { return !desktop->isViewable(second); }, 10s)) << "the new window stayed";
    }
}
