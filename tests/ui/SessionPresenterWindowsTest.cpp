#include "ui/SessionPresenterFixture.h"

#include "ui/session/SessionWindowFactory.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>

TEST_F(SessionPresenterTest, DimsLeaveHolesOverTheAllowedApplicationsOnly) {
    runApp(11, QStringLiteral("code"));
    runApp(13, QStringLiteral("zoom"));
    runApp(12, QStringLiteral("firefox"));
    platform.appRegistry.windows = {
        {11, 0, {100, 100, 400, 300}, 1},
        {13, 0, {600, 100, 200, 200}, 1}, // a call: counts as allowed
        {12, 0, {50, 50, 700, 500}, 1},
        {11, 3, {10, 10, 300, 300}, 1}, // its floating palette: no hole
    };
    presenter->applyLockdown(allowing({QStringLiteral("code")}, {QStringLiteral("zoom")}));
    presenter->setDim(true, false);

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QList<QRectF> expected = {QRectF(100, 100, 400, 300).translated(-screen.topLeft()),
                                    QRectF(600, 100, 200, 200).translated(-screen.topLeft())};
    ASSERT_EQ(presenter->dimHoles().size(), QGuiApplication::screens().size());
    EXPECT_EQ(presenter->dimHoles().first(), expected);
    EXPECT_EQ(platform.coverWindows.windows[presenter->dimWindows().first()].holes, expected);

    // A move reported by the desktop moves the hole at once, without the timer.
    platform.appRegistry.windows[0].bounds = QRectF(150, 100, 400, 300);
    emit platform.appRegistry.windowsChanged();
    platform.clock.advance(std::chrono::milliseconds(0));
    EXPECT_EQ(presenter->dimHoles().first().first(),
              QRectF(150, 100, 400, 300).translated(-screen.topLeft()));

    presenter->setDim(false, false);
    EXPECT_TRUE(presenter->dimHoles().first().isEmpty());
    EXPECT_FALSE(platform.appRegistry.isWatchingWindows());
}

TEST_F(SessionPresenterTest, HolesFollowTheDesktopsReportsAndNothingIsReadInBetween) {
    runApp(11, QStringLiteral("code"));
    presenter->applyLockdown(allowing({QStringLiteral("code")}));
    presenter->setDim(true, false);
    EXPECT_TRUE(presenter->dimHoles().first().isEmpty());

    // Nothing reported: nothing read, however long the block runs.
    const int reads = platform.appRegistry.windowReads;
    platform.appRegistry.windows = {{11, 0, {100, 100, 400, 300}, 1}};
    advanceMs(60'000);
    EXPECT_EQ(platform.appRegistry.windowReads, reads);
    emit platform.appRegistry.windowsChanged();
    advanceMs(0);
    EXPECT_EQ(presenter->dimHoles().first().size(), 1);

    // An unreadable list leaves the holes as they were.
    platform.appRegistry.unreadable = true;
    emit platform.appRegistry.windowsChanged();
    advanceMs(0);
    EXPECT_EQ(presenter->dimHoles().first().size(), 1);
}

TEST_F(SessionPresenterTest, FocusIsTakenOnceAndTheDimsComeBackAfterAScreenChange) {
    presenter->setDim(true, true);
    presenter->setDim(true, true);
    EXPECT_TRUE(presenter->dimFocusHeld());
    QQuickWindow* first = presenter->dimWindows().first();

    presenter->screensChanged();
    EXPECT_TRUE(presenter->dimVisible());
    EXPECT_TRUE(presenter->dimFocusHeld());
    EXPECT_NE(presenter->dimWindows().first(), nullptr);
    // Under the panel and the desktop's panels, never focused by the window manager.
    EXPECT_EQ(platform.coverWindows.windows.value(presenter->dimWindows().first()).level,
              CoverWindows::Level::Dimming);
    (void)first;

    presenter->setDim(false, false);
    EXPECT_FALSE(presenter->dimVisible());
    EXPECT_FALSE(presenter->dimFocusHeld());
}

TEST_F(SessionPresenterTest, OwnWindowsInUseAreRaisedOverTheDimsOnlyWhenSomethingCameOverThem) {
    QQuickWindow own;
    own.resize(200, 100);
    own.show();
    own.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&own));
    presenter->raise(); // dims down: nothing of ours is raised
    EXPECT_TRUE(presenter->raisedWindows().isEmpty());
    const auto raisedAfterTheDims = [&] {
        const QList<QWindow*>& raised = platform.coverWindows.raised;
        const qsizetype dim = raised.lastIndexOf(presenter->dimWindows().first());
        return dim >= 0 && raised.lastIndexOf(&own) > dim;
    };

    // Raised over the dims just shown, as an ordinary window: a kept-above
    // window keeps the keys from the browser the user turns to.
    presenter->setDim(true, false);
    ASSERT_EQ(presenter->raisedWindows().size(), 1);
    EXPECT_TRUE(raisedAfterTheDims());
    EXPECT_EQ(platform.coverWindows.windows[&own].level, CoverWindows::Level::Normal);

    // Not again on each tick or dim update: by then the focus may be on its
    // way to another window, which such a raise would cover.
    const int raises = platform.coverWindows.windows[&own].raises;
    presenter->raise();
    presenter->setDim(true, false);
    EXPECT_EQ(platform.coverWindows.windows[&own].raises, raises);

    // A click on a dim brings it over them (the window manager raises it): they go back over it.
    QQuickWindow* dim = presenter->dimWindows().first();
    QTest::mouseClick(dim, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(platform.coverWindows.windows[&own].raises, raises + 1);

    // The window that holds the keys for the dims is nobody's use of Tessilor.
    presenter->setDim(true, true);
    ASSERT_NE(presenter->focusHolder(), nullptr);
    presenter->focusHolder()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(presenter->focusHolder()));
    EXPECT_TRUE(presenter->raisedWindows().isEmpty());
    own.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&own));
    EXPECT_EQ(presenter->raisedWindows().size(), 1);
    EXPECT_EQ(platform.coverWindows.windows[&own].raises, raises + 2);

    // Another application in front (no window of Tessilor's has the focus):
    // nothing of ours is raised, and ours rise again once in use.
    auto* last = new QWindow;
    last->resize(10, 10);
    last->show();
    last->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(last));
    delete last;
    presenter->raise();
    EXPECT_TRUE(presenter->raisedWindows().isEmpty());
    EXPECT_EQ(platform.coverWindows.windows[&own].raises, raises + 2);
    own.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&own));
    EXPECT_EQ(platform.coverWindows.windows[&own].raises, raises + 3);

    presenter->setDim(false, false);
    EXPECT_TRUE(presenter->raisedWindows().isEmpty());
    EXPECT_EQ(platform.coverWindows.windows[&own].level, CoverWindows::Level::Normal);
}

TEST_F(SessionPresenterTest, TheCoverStandsUntilTheBrowserWindowOrTheBlockChangesAndFollowsMoves) {
    runApp(12, QStringLiteral("firefox"));
    platform.appRegistry.windows = {{12, 0, {100, 200, 800, 600}, 1}};
    SessionBlock block;
    block.index = 2;
    block.label = QStringLiteral("Essay");
    const SiteCover cover{QStringLiteral("firefox"), QStringLiteral("news.example"), block,
                          std::nullopt};

    presenter->showSiteCover(cover);
    ASSERT_NE(presenter->coverWindow(), nullptr);
    EXPECT_EQ(presenter->coverKey(), QStringLiteral("0|2"));
    const QQuickWindow* first = presenter->coverWindow();
    presenter->showSiteCover(cover);
    EXPECT_EQ(presenter->coverWindow(), first);

    // Moved: the same cover goes along, at once.
    platform.appRegistry.windows[0].bounds = QRectF(120.7, 200, 800, 600);
    presenter->showSiteCover(cover);
    EXPECT_EQ(presenter->coverWindow(), first);
    EXPECT_EQ(presenter->coverWindow()->geometry(), QRectF(120.7, 200, 800, 600).toAlignedRect());

    block.index = 3;
    presenter->showSiteCover(
        SiteCover{QStringLiteral("firefox"), QStringLiteral("news.example"), block, std::nullopt});
    EXPECT_EQ(presenter->coverKey(), QStringLiteral("0|3"));

    presenter->showSiteCover(std::nullopt);
    EXPECT_EQ(presenter->coverWindow(), nullptr);
}

TEST_F(SessionPresenterTest, TheCoverSaysWhatTheEngineSaysNowWithoutANewWindow) {
    runApp(12, QStringLiteral("firefox"));
    platform.appRegistry.windows = {{12, 0, {100, 200, 800, 600}, 1}};
    SessionBlock block;
    block.label = QStringLiteral("Essay");
    SiteCover cover{QStringLiteral("firefox"), QStringLiteral("This tab"), block,
                    QStringLiteral("Turn on reading of browser tabs.")};
    presenter->showSiteCover(cover);
    const QQuickWindow* first = presenter->coverWindow();
    ASSERT_NE(first, nullptr);

    cover.reason = QStringLiteral("Firefox is not running.");
    cover.block.allowedSites = {QStringLiteral("example.org")};
    presenter->showSiteCover(cover);
    ASSERT_EQ(presenter->coverWindow(), first);
    const QQuickItem* view = SessionWindowFactory::rootView(*presenter->coverWindow());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->property("reason").toString(), QStringLiteral("Firefox is not running."));
    EXPECT_EQ(view->property("sites").toStringList(), QStringList{QStringLiteral("example.org")});

    // Another site in the same window: only the words change.
    cover.host = QStringLiteral("127.0.0.1/x");
    cover.reason.reset();
    presenter->showSiteCover(cover);
    ASSERT_EQ(presenter->coverWindow(), first);
    EXPECT_EQ(view->property("host").toString(), QStringLiteral("127.0.0.1/x"));
    EXPECT_FALSE(view->property("hasReason").toBool());
}

// The cover goes over the window that was read, wherever that window stands
// among the browser's windows.
TEST_F(SessionPresenterTest, TheCoverGoesOverTheWindowItNames) {
    runApp(12, QStringLiteral("firefox"));
    platform.appRegistry.windows = {{12, 0, {100, 200, 800, 600}, 1, 7},
                                    {12, 0, {300, 100, 640, 480}, 1, 9}};
    SiteCover cover{QStringLiteral("firefox"), QStringLiteral("news.example"), SessionBlock(),
                    std::nullopt, 9};
    presenter->showSiteCover(cover);
    ASSERT_NE(presenter->coverWindow(), nullptr);
    EXPECT_EQ(presenter->coverWindow()->geometry(), QRect(300, 100, 640, 480));

    // A window of a second process of the browser (another profile).
    runApp(13, QStringLiteral("firefox"));
    platform.appRegistry.windows.append({13, 0, {50, 60, 700, 500}, 1, 11});
    cover.window = 11;
    presenter->showSiteCover(cover);
    ASSERT_NE(presenter->coverWindow(), nullptr);
    EXPECT_EQ(presenter->coverWindow()->geometry(), QRect(50, 60, 700, 500));

    cover.window = 8; // not on screen
    const QQuickWindow* standing = presenter->coverWindow();
    presenter->showSiteCover(cover);
    EXPECT_EQ(presenter->coverWindow(), standing);
}

// The cover stays directly over the browser window it covers, the panel
// among Tessilor's other overlays, with no window of its own; a frame the
// desktop reports changed (full screen on or off) takes the cover along at once.
TEST_F(SessionPresenterTest, TheCoverStaysOverTheCoveredWindowAndFollowsIt) {
    runApp(12, QStringLiteral("firefox"));
    platform.appRegistry.windows = {{12, 0, {100, 200, 800, 600}, 1, 7}};
    const SessionBlock block;
    presenter->show(nullptr, block);
    presenter->setDim(true, false); // the dims watch the desktop's windows
    presenter->showSiteCover(
        SiteCover{QStringLiteral("firefox"), QStringLiteral("news.example"), block, std::nullopt, 7});
    QQuickWindow* panel = presenter->panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(presenter->coverWindow(), nullptr);
    const auto over = [&](QWindow* window) { return platform.coverWindows.windows.value(window).over; };
    EXPECT_EQ(over(presenter->coverWindow()), 7u);
    EXPECT_EQ(over(panel), 0u);
    EXPECT_EQ(platform.coverWindows.windows.value(panel).level, CoverWindows::Level::Overlay);
    EXPECT_EQ(platform.coverWindows.windows.value(presenter->coverWindow()).level,
              CoverWindows::Level::Overlay);

    platform.appRegistry.windows[0].bounds = QRectF(0, 0, 1280, 1024);
    emit platform.appRegistry.windowsChanged();
    platform.clock.advance(std::chrono::milliseconds(0));
    ASSERT_NE(presenter->coverWindow(), nullptr);
    EXPECT_EQ(presenter->coverWindow()->geometry(), QRect(0, 0, 1280, 1024));
    EXPECT_EQ(over(presenter->coverWindow()), 7u);
    EXPECT_EQ(over(panel), 0u);
}

TEST_F(SessionPresenterTest, OnlyBrowserWindowsLargerThan200By150AreCovered) {
    runApp(12, QStringLiteral("firefox"));
    const SiteCover cover{QStringLiteral("firefox"), QStringLiteral("x"), SessionBlock(),
                          std::nullopt};
    const std::pair<QSizeF, bool> cases[] = {
        {{200, 600}, false}, {{800, 150}, false}, {{201, 151}, true}};
    for (const auto& [size, covered] : cases) {
        presenter->showSiteCover(std::nullopt);
        platform.appRegistry.windows = {{12, 0, QRectF(QPointF(0, 0), size), 1}};
        presenter->showSiteCover(cover);
        EXPECT_EQ(presenter->coverWindow() != nullptr, covered) << size.width();
    }
}

TEST_F(SessionPresenterTest, DismissTakesEverythingDownAndMayBeRepeated) {
    runApp(12, QStringLiteral("firefox"));
    platform.appRegistry.windows = {{12, 0, {0, 0, 800, 600}, 1}};
    presenter->applyLockdown(allowing({}));
    presenter->setDim(true, true);
    presenter->showSiteCover(
        SiteCover{QStringLiteral("firefox"), QStringLiteral("x"), SessionBlock(), std::nullopt});

    presenter->dismiss();
    EXPECT_FALSE(presenter->dimVisible());
    EXPECT_EQ(presenter->coverWindow(), nullptr);
    EXPECT_FALSE(presenter->lockdown().has_value());
    EXPECT_FALSE(platform.appWindows.isHidden(12));
    const auto calls = platform.presentationControl.calls;
    presenter->dismiss();
    EXPECT_EQ(platform.presentationControl.calls, calls);
}

// A window coming to stand above the cover (an always-on-top terminal) moves
// its words and its bare pixel clear of it at once; gone, they come back.
TEST_F(SessionPresenterTest, TheCoversWordsAndBarePixelMoveClearOfAWindowAboveIt) {
    runApp(12, QStringLiteral("firefox"));
    platform.appRegistry.windows = {{12, 0, {0, 0, 1000, 700}, 1, 7}};
    presenter->showSiteCover(SiteCover{QStringLiteral("firefox"), QStringLiteral("news.example"),
                                       SessionBlock(), std::nullopt, 7});
    QQuickWindow* cover = presenter->coverWindow();
    ASSERT_NE(cover, nullptr);
    const QQuickItem* view = SessionWindowFactory::rootView(*cover);
    ASSERT_NE(view, nullptr);
    const QRectF alone = view->property("textArea").toRectF();
    const QRegion outline = platform.coverWindows.windows.value(cover).outline;

    const QRect terminal(0, 400, 400, 300); // over the lower left corner
    platform.coverWindows.setCutOut(cover, terminal);
    const QRectF area = view->property("textArea").toRectF();
    EXPECT_FALSE(area.intersects(terminal));
    EXPECT_NE(area, alone);
    const QRegion bare = QRegion(0, 0, 1000, 700) - platform.coverWindows.windows.value(cover).outline;
    ASSERT_EQ(bare.rectCount(), 1);
    EXPECT_FALSE(terminal.intersects(bare.boundingRect()));

    platform.coverWindows.setCutOut(cover, {});
    EXPECT_EQ(view->property("textArea").toRectF(), alone);
    EXPECT_EQ(platform.coverWindows.windows.value(cover).outline, outline);
}
