#include "BrowserDesktop.h"
#include "BrowserHands.h"
#include "DesktopFixture.h"
#include "SiteCheckLoop.h"

#include "platform/AccessibilitySwitch.h"
#include "platform/LinuxPlatform.h"
#include "ui/session/SessionPresenter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Firefox ESR and Chromium as users have them, read through the desktop's
// accessibility bus, judged as the session's site check judges a tab: an
// address on the block's list leaves the tab uncovered, any other address or
// an unreadable tab covers it, with the session's own cover over the browser.
// Each browser starts once, with a fresh profile.

namespace {

using namespace std::chrono_literals;

// How long the site check is given to follow the user. It looks once a
// second and usually follows within a few looks (a page opened from elsewhere
// can miss the first while the browser builds its tree), but a loaded machine
// slows the browsers' accessibility: the times printed are for reading, not
// goals, and the limit only ends a wait that would never end.
constexpr auto kFollows = 15s;

using Look = SiteLook;

// Everything the browsers need, started once for the suite and stopped with it.
struct Suite {
    QTemporaryDir dir;
    Programs programs;
    PageServer pages;
    std::unique_ptr<LinuxPlatform> platform;
    std::unique_ptr<DesktopClient> desktop;
    std::unique_ptr<BrowserHands> hands;
    std::unique_ptr<SessionPresenter> presenter;
    std::unique_ptr<SiteCheckLoop> check; // the browser in front, as the site check sees it
    QString missing; // why the suite cannot run

    // The programs stop after what watches them.
    ~Suite() {
        check.reset();
        presenter.reset();
        platform.reset();
    }

    const Look& look() const { return check->look(); }
};

Suite* suite = nullptr;

// A work block that allows the browsers and the one path.
SessionBlock block() {
    SessionBlock work;
    work.label = QStringLiteral("Reading");
    work.minutes = 25;
    work.allowedApps = {kFirefox, kChromium};
    work.allowedSites = {QStringLiteral("127.0.0.1/allowed")};
    return work;
}

// What the site check found, as the session shows it.
void show(const Look& look) {
    if (look.kind != Look::covered) {
        suite->presenter->showSiteCover(std::nullopt);
        return;
    }
    suite->presenter->showSiteCover(
        SiteCover{suite->check->front(), QStringLiteral("This tab"), block(),
                  look.reason.isEmpty() ? std::nullopt : std::optional<QString>(look.reason),
                  suite->check->window()});
}

class RealBrowsersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        suite = new Suite;
        for (const QString& program : {kFirefox, kChromium})
            if (QStandardPaths::findExecutable(program).isEmpty())
                suite->missing += program + QStringLiteral(" is not installed; ");
        if (!accessibilityBusInstalled())
            suite->missing += QStringLiteral("at-spi2-core is not installed; ");
        if (!suite->missing.isEmpty())
            return;
        if (!startAccessibilityBus(suite->programs)) {
            suite->missing = QStringLiteral("the accessibility bus did not start");
            return;
        }
        suite->platform = std::make_unique<LinuxPlatform>();
        suite->desktop = std::make_unique<DesktopClient>();
        suite->hands = std::make_unique<BrowserHands>(*suite->desktop);
        SessionPresenter::Collaborators parts = SessionPresenter::collaborators(
            *suite->platform, [] { return Calendar(QTimeZone::systemTimeZone()); });
        parts.hiddenWindowsFile.clear();
        suite->presenter = std::make_unique<SessionPresenter>(std::move(parts));
        suite->check = std::make_unique<SiteCheckLoop>(
            *suite->platform, suite->platform->frontTab(), block().allowedSites, show);
    }
    static void TearDownTestSuite() {
        delete suite;
        suite = nullptr;
    }
    void SetUp() override {
        if (!suite->missing.isEmpty())
            GTEST_SKIP() << suite->missing.toStdString();
    }

    AccessibilitySwitch& accessibility() { return suite->platform->accessibilitySwitch(); }

    // The switch as the user turns it on in the permissions window.
    void turnOnAccessibility() {
        accessibility().refresh();
        ASSERT_TRUE(waitUntil(
            [&] { return accessibility().state() != AccessibilitySwitch::State::unknown; }));
        if (accessibility().state() != AccessibilitySwitch::State::on)
            accessibility().turnOn();
        ASSERT_TRUE(waitUntil([&] {
            return accessibility().state() == AccessibilitySwitch::State::on;
        })) << accessibility().error().toStdString();
    }

    QString profile(const QString& name) {
        const QString path = suite->dir.filePath(name);
        QDir().mkpath(path);
        return path;
    }

    QProcess& startFirefox(const QString& url) {
        return startFirefoxWithProfile(suite->programs, profile(QStringLiteral("firefox")), url);
    }
    QProcess& startChromium(const QString& name, const QStringList& extra = {}) {
        return startChromiumWithProfile(suite->programs, profile(name), extra);
    }

    // --- the user's hands

    void chord(xcb_keysym_t modifier, xcb_keysym_t key) { suite->hands->chord(modifier, key); }
    void chord(xcb_keysym_t first, xcb_keysym_t second, xcb_keysym_t key) {
        suite->hands->chord(first, second, key);
    }
    void press(xcb_keysym_t key) { suite->hands->press(key); }
    void typeAddress(const QByteArray& address, bool open = true) {
        suite->hands->typeAddress(address, open);
    }
    // Opens an address typed into the address bar. On a loaded machine the bar
    // may take the keys only after the first ones are typed, and the browser
    // searches for what is left: it is typed again until the tab is read there.
    void openAddress(const QByteArray& address) {
        const QString wanted = QString::fromLatin1(address);
        for (int attempt = 0; attempt < 3; ++attempt) {
            typeAddress(address);
            if (waitUntil([&] { return suite->look().address.contains(wanted); }, kFollows))
                return;
        }
        ADD_FAILURE() << "the tab was never read at " << address.toStdString() << ": "
                      << suite->look().address.toStdString();
    }

    // --- what the site check shows

    static bool shows(Look::Kind kind) { return suite->look().kind == kind; }
    // Waits for the look, and says how long it took.
    static std::optional<std::chrono::milliseconds> until(Look::Kind kind,
                                                          std::chrono::milliseconds within) {
        QElapsedTimer took;
        took.start();
        if (!waitUntil([kind] { return shows(kind); }, within))
            return std::nullopt;
        return std::chrono::milliseconds(took.elapsed());
    }
    static void expectFollows(Look::Kind kind, const char* what) {
        SCOPED_TRACE(what);
        const auto took = until(kind, kFollows);
        if (!took)
            saveScreenshot(QStringLiteral("not-followed"));
        const xcb_window_t active = suite->desktop->activeWindow();
        ASSERT_TRUE(took) << "still " << int(suite->look().kind) << " "
                          << suite->look().reason.toStdString() << " " << suite->look().address.toStdString()
                          << "; the active window is " << active << " ("
                          << suite->desktop->titleOf(active).toStdString() << "), the focus on "
                          << suite->desktop->focusedWindow() << ", the site check judged window "
                          << suite->check->window();
        std::printf("[ timing ] %s: %lld ms\n", what, static_cast<long long>(took->count()));
    }
    // The look holds for a while.
    static void expectStays(Look::Kind kind, const char* what) {
        SCOPED_TRACE(what);
        QElapsedTimer stayed;
        stayed.start();
        while (stayed.elapsed() < 2500) {
            ASSERT_EQ(suite->look().kind, kind) << suite->look().reason.toStdString();
            runEventLoop(50ms);
        }
    }

    // A browser's first window opens (its page may take long on a busy
    // machine) and takes part; the user clicks into it.
    void awaitFirstPage(const QString& appId) {
        suite->check->follow(appId);
        ASSERT_TRUE(waitUntil(
            [] {
                return suite->look().kind != Look::none &&
                       !suite->look().reason.contains(QLatin1String("Restart the browser"));
            },
            90s))
            << suite->look().reason.toStdString();
        clickIntoThePage();
    }
    // From the tab off the list to the allowed one before it and back.
    void switchBetweenTheTabsTwice() {
        for (int round = 0; round < 2; ++round) {
            chord(kControl, kPageUp);
            expectFollows(Look::uncovered, "back to the allowed tab");
            expectStays(Look::uncovered, "the allowed tab");
            chord(kControl, kPageDown);
            expectFollows(Look::covered, "the tab off the list again");
        }
    }
    // On the allowed tab: typing in the address bar is not a tab, nor is its
    // drop-down.
    void typeInTheAddressBar() {
        typeAddress("127.0.0.1", false);
        expectStays(Look::uncovered, "typing in the address bar");
        press(kEscape);
        press(kEscape);
        expectStays(Look::uncovered, "the address bar left");
    }
    // The browser opened on the allowed page stays uncovered; a new tab
    // with a page off the list is covered.
    void allowedPageThenAnotherTab() {
        ASSERT_TRUE(until(Look::uncovered, 30s)) << suite->look().reason.toStdString();
        expectStays(Look::uncovered, "the allowed page");

        chord(kControl, 't');
        runEventLoop(500ms);
        openAddress(suite->pages.address("/other"));
        expectFollows(Look::covered, "a page off the list");
        // The new tab's own page is covered too; the typed one has to load.
        ASSERT_TRUE(waitUntil([] { return suite->look().address.endsWith(QLatin1String("/other")); }))
            << suite->look().address.toStdString();
    }
    // Under the cover the address bar still takes an address: typing the
    // allowed one lifts the cover, another brings it back.
    void typeTheAllowedAddressUnderTheCover() {
        ASSERT_TRUE(waitUntil([] {
            const QQuickWindow* cover = suite->presenter->coverWindow();
            return cover != nullptr && cover->isExposed();
        })) << "no cover over the browser";
        openAddress(suite->pages.address("/allowed"));
        expectFollows(Look::uncovered, "the allowed address typed under the cover");
        openAddress(suite->pages.address("/other"));
        expectFollows(Look::covered, "an address off the list typed again");
    }
    // The cover lies over `window`, the window whose tab it judged.
    static void expectCoverOver(xcb_window_t window, const char* what) {
        SCOPED_TRACE(what);
        const auto over = [window] {
            const QQuickWindow* cover = suite->presenter->coverWindow();
            return cover != nullptr && cover->isExposed() &&
                   cover->geometry() == suite->desktop->decoratedGeometry(window);
        };
        if (!waitUntil(over, kFollows))
            saveScreenshot(QStringLiteral("cover-not-over-its-window"));
        const QQuickWindow* cover = suite->presenter->coverWindow();
        const QRect at = cover != nullptr ? cover->geometry() : QRect();
        const QRect target = suite->desktop->decoratedGeometry(window);
        EXPECT_TRUE(over()) << "the cover is not over window " << window << " at " << target.x() << ","
                            << target.y() << " " << target.width() << "x" << target.height() << ": "
                            << (cover == nullptr ? "none"
                                                 : QStringLiteral("%1,%2 %3x%4%5")
                                                       .arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height())
                                                       .arg(cover->isExposed() ? "" : ", not exposed")
                                                       .toStdString())
                            << ", the site check last judged window " << suite->check->window() << " ("
                            << suite->desktop->titleOf(xcb_window_t(suite->check->window())).toStdString()
                            << "), the active window is " << suite->desktop->activeWindow() << " ("
                            << suite->desktop->titleOf(suite->desktop->activeWindow()).toStdString() << ")";
    }
    void clickIntoThePage() {
        suite->desktop->movePointer(640, 600);
        suite->desktop->pressButton(1);
        suite->desktop->releaseButton(1);
        suite->desktop->sync();
        runEventLoop(500ms);
    }
};

TEST_F(RealBrowsersTest, TheDesktopsAccessibilityTurnsOnAtTheUsersWord) {
    setAccessibilityStatus("IsEnabled", false);
    accessibility().refresh();
    ASSERT_TRUE(
        waitUntil([&] { return accessibility().state() == AccessibilitySwitch::State::off; }));
    accessibility().turnOn();
    ASSERT_TRUE(waitUntil([&] {
        return accessibility().state() == AccessibilitySwitch::State::on;
    })) << accessibility().error().toStdString();
    EXPECT_EQ(accessibility().error(), QString());
    // Switched off elsewhere (the desktop's own settings): the change is announced.
    ASSERT_TRUE(setAccessibilityStatus("IsEnabled", false));
    EXPECT_TRUE(
        waitUntil([&] { return accessibility().state() == AccessibilitySwitch::State::off; }));
}

TEST_F(RealBrowsersTest, FirefoxTabsAreCoveredAndUncoveredAsTheUserMoves) {
    // Firefox started before the switch is turned on takes part all the same.
    QProcess& firefox = startFirefox(suite->pages.url("/allowed"));
    turnOnAccessibility();
    awaitFirstPage(kFirefox);
    ASSERT_NO_FATAL_FAILURE(allowedPageThenAnotherTab());
    ASSERT_NO_FATAL_FAILURE(typeTheAllowedAddressUnderTheCover());

    // Another window over the whole of it (a dock): Firefox then marks its
    // page as not showing, and its tabs are read all the same.
    const xcb_window_t dock = suite->desktop->show(
        aWindow().withGeometry({0, 0, 1280, 1024}).withType("_NET_WM_WINDOW_TYPE_DOCK"));
    runEventLoop(500ms);
    switchBetweenTheTabsTwice();
    suite->desktop->destroy(dock);
    chord(kControl, kPageUp);
    expectFollows(Look::uncovered, "back to the allowed tab, uncovered");
    typeInTheAddressBar();

    // Switched off: the reason says what to do here.
    ASSERT_TRUE(setAccessibilityStatus("IsEnabled", false));
    ASSERT_TRUE(until(Look::covered, 5s));
    EXPECT_TRUE(suite->look().reason.contains(QStringLiteral("Settings \u203A System")))
        << suite->look().reason.toStdString();
    turnOnAccessibility();
    expectFollows(Look::uncovered, "switched on again");
    Programs::stop(firefox);
}

TEST_F(RealBrowsersTest, ChromiumAsUsersStartItIsCoveredAndUncoveredAsTheUserMoves) {
    // Started before the switch is turned on: it takes no part, and the reason
    // says to restart it.
    ASSERT_TRUE(setAccessibilityStatus("IsEnabled", false));
    QProcess& early = startChromium(QStringLiteral("chromium-early"));
    // Its own window, not a count of windows: the browser of the journey
    // before may still be leaving the list.
    ASSERT_TRUE(waitUntil([&] { return !suite->desktop->shownWindowsOf(early.processId()).isEmpty(); }, 90s))
        << "the early Chromium showed no window";
    turnOnAccessibility();
    suite->check->follow(kChromium);
    ASSERT_TRUE(until(Look::covered, 10s));
    EXPECT_TRUE(suite->look().reason.contains(QLatin1String("Restart the browser")))
        << suite->look().reason.toStdString();
    Programs::stop(early);

    // Restarted as users start it, without any option: its tabs are read.
    QProcess& chromium = startChromium(QStringLiteral("chromium"), {suite->pages.url("/allowed")});
    awaitFirstPage(kChromium);
    ASSERT_NO_FATAL_FAILURE(allowedPageThenAnotherTab());
    ASSERT_NO_FATAL_FAILURE(typeTheAllowedAddressUnderTheCover());
    // An allowed page opened from elsewhere (a link in another program)
    // comes in a new tab, read under the cover; closed, the covered tab is back.
    startChromium(QStringLiteral("chromium"), {suite->pages.url("/allowed")});
    expectFollows(Look::uncovered, "an allowed page opened from elsewhere");
    chord(kControl, 'w');
    expectFollows(Look::covered, "the page off the list again");
    switchBetweenTheTabsTwice();
    chord(kControl, kPageUp);
    expectFollows(Look::uncovered, "back to the allowed tab, to type");
    typeInTheAddressBar();
    // Gone, as a user closes it: its window would take the keys of the next one's.
    Programs::stop(chromium);
}

// Each Chromium window is judged by its own front tab, whichever window
// opened first, and the cover lies over the window judged: Chromium marks
// none of its windows active, so the reader finds the window in front by its
// place, and by its title where two windows share a place.
TEST_F(RealBrowsersTest, EachChromiumWindowIsJudgedByItsOwnFrontTab) {
    turnOnAccessibility();
    startChromium(QStringLiteral("chromium-windows"), {suite->pages.url("/allowed")});
    awaitFirstPage(kChromium);
    ASSERT_TRUE(until(Look::uncovered, 30s)) << suite->look().reason.toStdString();
    // The first window is the one the allowed page was read in, once it is also
    // the active one: on a loaded machine the two may part for a moment.
    ASSERT_TRUE(waitUntil([] {
        const xcb_window_t active = suite->desktop->activeWindow();
        return shows(Look::uncovered) && active != XCB_WINDOW_NONE && active == suite->check->window();
    })) << "the active window is " << suite->desktop->activeWindow() << ", the site check judged "
        << suite->check->window();
    const xcb_window_t first = suite->desktop->activeWindow();

    // A new window on a page off the list, the first one allowed.
    chord(kControl, 'n');
    ASSERT_TRUE(waitUntil([&] {
        const xcb_window_t active = suite->desktop->activeWindow();
        return active != first && active != XCB_WINDOW_NONE;
    }));
    const xcb_window_t second = suite->desktop->activeWindow();
    runEventLoop(500ms);
    openAddress(suite->pages.address("/other"));
    expectFollows(Look::covered, "the second window, off the list");
    expectCoverOver(second, "the second window, off the list");
    suite->desktop->activate(first);
    expectFollows(Look::uncovered, "back to the first window, allowed");
    expectStays(Look::uncovered, "the first window, allowed");

    // The other way round: the first window off the list, the second allowed.
    openAddress(suite->pages.address("/other"));
    expectFollows(Look::covered, "the first window, off the list");
    expectCoverOver(first, "the first window, off the list");
    suite->desktop->activate(second);
    openAddress(suite->pages.address("/allowed"));
    expectFollows(Look::uncovered, "the second window, allowed");
    expectStays(Look::uncovered, "the second window, allowed");

    // Both in one place, as maximised windows are: their titles tell them apart.
    const QRect place(0, 0, 1100, 900);
    suite->desktop->moveResize(first, place);
    suite->desktop->moveResize(second, place);
    ASSERT_TRUE(waitUntil([&] {
        return suite->desktop->rootGeometry(first) == suite->desktop->rootGeometry(second);
    }));
    expectStays(Look::uncovered, "the second window over the first, in one place");
    suite->desktop->activate(first);
    expectFollows(Look::covered, "the first window over the second, in one place");
    expectCoverOver(first, "the first window over the second, in one place");
    suite->desktop->activate(second);
    expectFollows(Look::uncovered, "the second window again, in one place");

    // A private window (Ctrl+Shift+N), its title the tab's and more.
    chord(kControl, kShift, 'n');
    ASSERT_TRUE(waitUntil([&] {
        const xcb_window_t active = suite->desktop->activeWindow();
        return active != first && active != second && active != XCB_WINDOW_NONE;
    })) << "Ctrl+Shift+N opened no window";
    const xcb_window_t priv = suite->desktop->activeWindow();
    runEventLoop(500ms);
    openAddress(suite->pages.address("/other"));
    expectFollows(Look::covered, "a private window, off the list");
    expectCoverOver(priv, "a private window, off the list");
    openAddress(suite->pages.address("/allowed"));
    expectFollows(Look::uncovered, "a private window, allowed");
    suite->desktop->activate(first);
    expectFollows(Look::covered, "the first window, past the private one");
}

} // namespace
