#include "session/SessionEngineFixture.h"

#include "platform/AppIdentity.h"

// A running work block that allows Firefox (as the Safari default names it
// too) and one site; notes are always allowed, Zoom passes through.
class SessionSiteTest : public SessionEngineTest {
protected:
    void SetUp() override {
        scheduleBlocks(QStringLiteral("a"), start,
                       numbered({work(25, {QStringLiteral("com.apple.Safari")},
                                       {QStringLiteral("example.org")}),
                                 rest(5), work(25)}));
        launch(start);
        settings()->setAlwaysAllowedApps({QStringLiteral("notes")});
        settings()->setCallPassThroughApps({QStringLiteral("zoom")});
        settings()->setBrowserApps({QStringLiteral("firefox"), QStringLiteral("chromium")});
        app->platform.identity.addAlias(QStringLiteral("com.apple.Safari"), QStringLiteral("firefox"));
        engine().start();
        engine().startSession();
    }
    void front(const std::optional<QString>& appId) {
        app->platform.probes.next.frontmostBundleID = appId;
    }
    QHash<QString, BrowserTabReading>& tabs() { return app->browser.tabs; }

    const QDateTime start = at(2025, 3, 10, 10);
};

TEST_F(SessionSiteTest, TheFrontApplicationDecidesFocusAndCover) {
    const SessionBlock block = engine().current()->run.blocks.at(0);
    const auto cover = [&](const QString& host, std::optional<QString> reason = std::nullopt) {
        return std::optional(SiteCover{QStringLiteral("firefox"), host, block, std::move(reason)});
    };
    struct Case {
        const char* name;
        std::optional<QString> front;
        std::optional<BrowserTabReading> tab; // for Firefox
        bool focusHeld;
        std::optional<SiteCover> cover;
    };
    const QList<Case> cases{
        {"Tessilor itself", tessilorAppId(), std::nullopt, false, std::nullopt},
        {"a call passing through", QStringLiteral("zoom"), std::nullopt, false, std::nullopt},
        {"an always-allowed app", QStringLiteral("notes"), std::nullopt, false, std::nullopt},
        {"a browser the block does not allow", QStringLiteral("chromium"), std::nullopt, true,
         std::nullopt},
        // Nothing has the keys to take: the window the user comes back to gets them.
        {"no front application", std::nullopt, std::nullopt, false, std::nullopt},
        {"an allowed site", QStringLiteral("firefox"),
         BrowserTabReading::url(QUrl(QStringLiteral("https://www.example.org/a"))), false,
         std::nullopt},
        {"another site", QStringLiteral("firefox"),
         BrowserTabReading::url(QUrl(QStringLiteral("https://News.test/today/"))), false,
         cover(QStringLiteral("news.test/today"))},
        {"an address without a host", QStringLiteral("firefox"),
         BrowserTabReading::url(QUrl(QStringLiteral("file:///home/me/notes.html"))), false,
         cover(QStringLiteral("file:///home/me/notes.html"))},
        {"an unreadable tab", QStringLiteral("firefox"),
         BrowserTabReading::unreadable(QStringLiteral("no tab URL")), false,
         cover(QStringLiteral("This tab"), QStringLiteral("no tab URL"))},
        // Still being read: the cover of the case before stays.
        {"a reading under way", QStringLiteral("firefox"), BrowserTabReading::pending(), false,
         cover(QStringLiteral("This tab"), QStringLiteral("no tab URL"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        front(c.front);
        if (c.tab)
            tabs().insert(QStringLiteral("firefox"), *c.tab);
        app->browser.asked.clear();
        engine().checkSite();
        EXPECT_TRUE(presenter().dim);
        EXPECT_EQ(presenter().focusHeld, c.focusHeld);
        EXPECT_EQ(presenter().siteCover, c.cover);
        // Only a browser the block lets the user work in has its tab read.
        EXPECT_EQ(app->browser.asked.isEmpty(), !c.tab.has_value());
    }
    EXPECT_EQ(presenter().lockdown,
              std::optional(Lockdown{{QStringLiteral("com.apple.Safari"), QStringLiteral("notes")},
                                     {QStringLiteral("zoom")}}));
}

// A window in front whose application has no name (no process id, no
// desktop file) is held like any other that is not allowed; with no window in
// front at all there is nothing to hold.
TEST_F(SessionSiteTest, AWindowOfAnUnnamedApplicationLosesTheKeys) {
    front(std::nullopt);
    app->platform.probes.nextFrontWindow = 0x2a00007;
    engine().checkSite();
    EXPECT_TRUE(presenter().focusHeld);
    EXPECT_FALSE(presenter().siteCover);

    app->platform.probes.nextFrontWindow = std::nullopt;
    engine().checkSite();
    EXPECT_FALSE(presenter().focusHeld);
}

TEST_F(SessionSiteTest, AnEmptySiteListCoversEveryReadableTab) {
    settings()->setAlwaysAllowedApps({QStringLiteral("firefox")});
    front(QStringLiteral("firefox"));
    tabs().insert(QStringLiteral("firefox"),
                  BrowserTabReading::url(QUrl(QStringLiteral("https://example.org/"))));
    clock().setNow(at(2025, 3, 10, 10, 30)); // into the third block, which lists no site
    advance(1);

    ASSERT_EQ(engine().current()->run.blockIndex, 2);
    ASSERT_TRUE(presenter().siteCover);
    EXPECT_EQ(presenter().siteCover->host, QStringLiteral("example.org"));
    EXPECT_FALSE(presenter().focusHeld);
}

TEST_F(SessionSiteTest, ARestBlockLiftsTheDimAndTheCover) {
    front(QStringLiteral("chromium"));
    engine().checkSite();
    ASSERT_TRUE(presenter().focusHeld);

    clock().setNow(at(2025, 3, 10, 10, 25));
    advance(1);

    EXPECT_EQ(engine().current()->run.blocks.at(engine().current()->run.blockIndex).kind,
              BlockKind::rest);
    EXPECT_FALSE(presenter().dim);
    EXPECT_FALSE(presenter().focusHeld);
    EXPECT_FALSE(presenter().siteCover);
    EXPECT_FALSE(presenter().lockdown);
}

TEST_F(SessionSiteTest, AnActivationChecksTheSiteOnTheNextTurn) {
    front(QStringLiteral("chromium"));
    const auto dims = [&] { return presenter().calls.count(QStringLiteral("setDim")); };
    const qsizetype before = dims();

    emit app->platform.systemSignals.applicationActivated();
    EXPECT_EQ(dims(), before); // not inside the notification
    clock().advance(std::chrono::milliseconds(0));

    EXPECT_EQ(dims(), before + 1);
    EXPECT_TRUE(presenter().focusHeld);
}

TEST_F(SessionSiteTest, ATabThatChangedIsCheckedOnTheNextTurn) {
    front(QStringLiteral("firefox"));
    tabs().insert(QStringLiteral("firefox"),
                  BrowserTabReading::url(QUrl(QStringLiteral("https://example.org/"))));
    engine().checkSite();
    ASSERT_FALSE(presenter().siteCover);

    tabs().insert(QStringLiteral("firefox"),
                  BrowserTabReading::url(QUrl(QStringLiteral("https://news.test/"))));
    app->browser.announce();
    EXPECT_FALSE(presenter().siteCover); // not inside the announcement
    clock().advance(std::chrono::milliseconds(0));
    ASSERT_TRUE(presenter().siteCover);
    EXPECT_EQ(presenter().siteCover->host, QStringLiteral("news.test"));
}

// Switching browser windows: the cover goes with the window it was read in,
// never over the new front window before that window is read.
TEST_F(SessionSiteTest, ACoverNeverStandsForAnotherWindow) {
    const auto inWindow = [&](quint64 window, const char* address) {
        app->browser.windowTabs.insert({QStringLiteral("firefox"), window},
                                       BrowserTabReading::url(QUrl(QString::fromLatin1(address))));
    };
    front(QStringLiteral("firefox"));
    app->platform.probes.nextFrontWindow = 1;
    inWindow(1, "https://news.test/");
    engine().checkSite();
    ASSERT_TRUE(presenter().siteCover);
    EXPECT_EQ(presenter().siteCover->window, 1u);

    // Window 2 comes to the front, not read yet: the cover goes at once.
    app->platform.probes.nextFrontWindow = 2;
    engine().checkSite();
    EXPECT_EQ(app->browser.askedWindows.last(), 2u);
    EXPECT_FALSE(presenter().siteCover);
    inWindow(2, "https://example.org/");
    engine().checkSite();
    EXPECT_FALSE(presenter().siteCover);

    // Back to window 1, whose last reading covers it again at once; a tab
    // switch in it, still being read, keeps its cover.
    app->platform.probes.nextFrontWindow = 1;
    engine().checkSite();
    ASSERT_TRUE(presenter().siteCover);
    EXPECT_EQ(presenter().siteCover->window, 1u);
    app->browser.windowTabs.insert({QStringLiteral("firefox"), 1}, BrowserTabReading::pending());
    engine().checkSite();
    EXPECT_TRUE(presenter().siteCover);
}

// No window in front at all (a tray popup open, a click on the bare desktop)
// keeps the cover and its words and takes no keys; a window in front decides
// again, Tessilor's own and one no application can be named for among them.
TEST_F(SessionSiteTest, NoFrontApplicationKeepsTheCover) {
    front(QStringLiteral("firefox"));
    app->platform.probes.nextFrontWindow = 1;
    tabs().insert(QStringLiteral("firefox"),
                  BrowserTabReading::url(QUrl(QStringLiteral("https://news.test/"))));
    engine().checkSite();
    ASSERT_TRUE(presenter().siteCover);
    const SiteCover standing = *presenter().siteCover;

    front(std::nullopt);
    app->platform.probes.nextFrontWindow = std::nullopt;
    tabs().insert(QStringLiteral("firefox"),
                  BrowserTabReading::url(QUrl(QStringLiteral("https://example.org/"))));
    for (int second = 0; second < 3; ++second)
        advance(1);
    EXPECT_EQ(presenter().siteCover, std::optional(standing));
    // Taking the keys then would put Tessilor itself in front.
    EXPECT_TRUE(presenter().dim);
    EXPECT_FALSE(presenter().focusHeld);

    struct Case {
        const char* name;
        std::optional<QString> front;
    };
    for (const Case& c : {Case{"Tessilor's own window", tessilorAppId()},
                          Case{"a window of an application without a name", std::nullopt}}) {
        SCOPED_TRACE(c.name);
        presenter().siteCover = standing;
        front(c.front);
        app->platform.probes.nextFrontWindow = 7;
        engine().checkSite();
        EXPECT_FALSE(presenter().siteCover);
    }
}

TEST_F(SessionSiteTest, OnlyAllowedApplicationsAreOpened) {
    SessionBlock block = work(10, {QStringLiteral("a"), QStringLiteral("b")});
    settings()->setAlwaysAllowedApps({QStringLiteral("b"), QStringLiteral("c")});
    EXPECT_EQ(engine().lockdown(block),
              (QList<QString>{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));

    engine().openAllowedApp(QStringLiteral("c"));
    engine().openAllowedApp(QStringLiteral("com.apple.Safari"));
    engine().openAllowedApp(QStringLiteral("d"));
    EXPECT_EQ(presenter().opened, (QList<QString>{QStringLiteral("c"), QStringLiteral("com.apple.Safari")}));
}
