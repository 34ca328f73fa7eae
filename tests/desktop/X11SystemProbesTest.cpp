/*
 * Checks on a live X display what X11SystemProbes reports: full-screen and frontmost applications,
 * video, camera, mouse button and visible call windows. The fixture opens its own connection and
 * builds the probes over stub identity, video and camera objects, so the expected names follow
 * from the stub's rule and not from what is installed. Tests arrange windows through `desktop`,
 * set the stubs, and then take a snapshot or ask one question. Table-driven tests destroy their
 * windows after each case, because a leftover window would answer for the next one.
 */
#include "DesktopFixture.h"

#include "platform/AppIdentity.h"
#include "platform/CameraProbe.h"
#include "platform/VideoProbe.h"
#include "platform/x11/X11Capability.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11KeyIdle.h"
#include "platform/x11/X11SystemProbes.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// Applications by WM_CLASS: class "Films" is "org.example.Films", named
// "Films app"; "us.zoom.xos" is another name for "org.example.Zoom".
class ClassIdentity final : public AppIdentity {
public:
    std::optional<QString> appIdOfWindow(const WindowIdentity& window) override {
        // Counts a lookup even when it finds no id, so a test can show that no window was asked
        // about at all.
        ++windowLookups;
        if (window.wmClassName.isEmpty())
            return std::nullopt;
        return QStringLiteral("org.example.") + window.wmClassName;
    }
    std::optional<QString> appIdOfProcess(qint64) override { return std::nullopt; }
    // Keeps the part after the last dot: "org.example.Films" becomes "Films app". The suffix lets
    // a test tell a display name from a class or an id.
    QString displayName(const QString& appId) override {
        return appId.section(QLatin1Char('.'), -1) + QStringLiteral(" app");
    }
    // The alias works one way only: a stored "us.zoom.xos" matches "org.example.Zoom", but not
    // with the arguments swapped. A caller has to pass the stored id first.
    bool sameApp(const QString& storedId, const QString& appId) const override {
        if (matchEverything || storedId == appId)
            return true;
        return storedId == QLatin1String("us.zoom.xos") &&
               appId == QLatin1String("org.example.Zoom");
    }

    // While set, every comparison succeeds, so a negative answer can only come from no comparison
    // having been made.
    bool matchEverything = false;
    int windowLookups = 0;
};

class StubVideo final : public VideoProbe {
public:
    std::optional<VideoOwner> videoOwner(const QList<WindowedProcess>& given) override {
        // Each call replaces the list, so tests see what the latest snapshot passed on.
        windowed = given;
        return owner;
    }
    std::optional<VideoOwner> owner;
    QList<WindowedProcess> windowed;
};

class StubCamera final : public CameraProbe {
public:
    bool cameraInUse() override { return inUse; }
    bool inUse = false;
};

const QDateTime someTime(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC);
// Read during static initialisation, before main creates the application object; applicationPid is
// static and needs no instance.
const qint64 ownPid = QCoreApplication::applicationPid();

class X11SystemProbesTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        connection = X11Connection::open();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with null
        // probes.
        ASSERT_TRUE(connection);
        keyIdle = std::make_unique<X11KeyIdle>(*connection);
        capability = std::make_unique<X11Capability>(connection.get());
        // Tests change the stubs after this point and expect the next snapshot to show it, so the
        // probes have to refer to these very objects, not to copies.
        probes = std::make_unique<X11SystemProbes>(*connection, identity, video, camera, *keyIdle,
                                                   *capability);
    }

    // Members are destroyed in reverse order: the probes go first, then the objects they were
    // built from, and the connection outlives everything built on it. Keep this order when adding
    // members.
    ClassIdentity identity;
    StubVideo video;
    StubCamera camera;
    std::unique_ptr<X11Connection> connection;
    std::unique_ptr<X11KeyIdle> keyIdle;
    std::unique_ptr<X11Capability> capability;
    std::unique_ptr<X11SystemProbes> probes;
};

TEST_F(X11SystemProbesTest, TheFrontmostFullScreenWindowOfAnotherProcessNamesTheFullScreenApp) {
    using Setup = DesktopClient::WindowSetup;
    // A setup only describes a window; nothing appears until desktop->show, which is why filmsFull
    // can serve in two cases.
    const Setup ownFull = aWindow().withPid(ownPid).withClass("Tessilor").asFullScreen();
    const Setup filmsFull = aWindow().withPid(foreignPid(1)).withClass("Films").asFullScreen();
    const Setup gamesFull = aWindow().withPid(foreignPid(2)).withClass("Games").asFullScreen();
    // ClassIdentity finds no id for this window, yet it is still full screen, so the general name
    // "An app" is expected instead of no value.
    const Setup unnamedFull = aWindow().withPid(foreignPid(3)).withClass("").asFullScreen();
    const Setup filmsSmall = aWindow().withPid(foreignPid(1)).withClass("Films");
    // Our own window is passed over and does not end the search: with filmsFull shown first and
    // ownFull on top of it, the answer is still "Films app".
    const struct {
        const char* name;
        QList<Setup> windows; // shown in this order, so the last is in front
        std::optional<QString> fullScreenApp;
    } cases[] = {
        {"only our own", {ownFull}, std::nullopt},
        {"our own in front of another's", {filmsFull, ownFull}, "Films app"},
        {"two others: the front one", {filmsFull, gamesFull}, "Games app"},
        {"no application name", {unnamedFull}, "An app"},
        {"an ordinary window", {filmsSmall}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<xcb_window_t> shown;
        for (const Setup& setup : c.windows)
            shown.append(desktop->show(setup));
        EXPECT_EQ(probes->snapshot(someTime).fullScreenApp, c.fullScreenApp);
        // Without this, a full-screen window from one case would still be there for "an ordinary
        // window", which expects no full-screen application.
        for (const xcb_window_t window : shown)
            desktop->destroy(window);
    }
}

TEST_F(X11SystemProbesTest, AVideoIsFullScreenWhenItsProcessOwnsAFullScreenWindow) {
    const xcb_window_t films = desktop->show(aWindow().withPid(foreignPid(1)).withClass("Films"));
    // Some window is full screen from the start, but it belongs to another process. The flag must
    // stay false until the video's own process has one.
    desktop->show(aWindow().withPid(foreignPid(2)).withClass("Games").asFullScreen());
    video.owner = VideoOwner{foreignPid(1), QStringLiteral("Films")};
    camera.inUse = true;

    SystemSnapshot snapshot = probes->snapshot(someTime);
    EXPECT_EQ(snapshot.videoPlayingApp, "Films");
    EXPECT_FALSE(snapshot.videoIsFullScreen);
    EXPECT_TRUE(snapshot.cameraInUse);
    EXPECT_EQ(snapshot.now, someTime);

    desktop->setFullScreen(films);
    snapshot = probes->snapshot(someTime);
    EXPECT_TRUE(snapshot.videoIsFullScreen);

    // The Films window is still full screen here, so the flag must fall with the video and not
    // follow the window alone.
    video.owner.reset();
    snapshot = probes->snapshot(someTime);
    EXPECT_EQ(snapshot.videoPlayingApp, std::nullopt);
    EXPECT_FALSE(snapshot.videoIsFullScreen);
}

TEST_F(X11SystemProbesTest, TheVideoProbeHearsOfEveryProcessWithAnOrdinaryWindow) {
    desktop->show(aWindow().withPid(foreignPid(1)).withInstance("films").withClass("Films"));
    // A second window of the same process, given a GTK id but no instance or class. It is
    // iconified below and must still add its names.
    const xcb_window_t hidden =
        desktop->show(aWindow().withPid(foreignPid(1)).withGtkApplicationId("org.example.Films"));
    desktop->iconify(hidden);
    desktop->show(
        aWindow().withPid(foreignPid(2)).withClass("Panel").withType("_NET_WM_WINDOW_TYPE_DOCK"));
    desktop->show(aWindow().withPid(0).withClass("Nobody"));

    probes->snapshot(someTime);
    QList<WindowedProcess> films;
    for (const WindowedProcess& process : video.windowed) {
        EXPECT_NE(process.pid, foreignPid(2)) << "a dock is no window of its own";
        if (process.pid == foreignPid(1))
            films.append(process);
    }
    // Two windows of one process make one entry, with the names of both gathered in it.
    ASSERT_EQ(films.size(), 1);
    // Compared as sets, so the order of the names does not matter. "client" and "Client" can only
    // come from the iconified window, as the other one was given "films" and "Films".
    EXPECT_EQ(QSet<QString>(films.first().names.cbegin(), films.first().names.cend()),
              (QSet<QString>{"films", "Films", "client", "Client", "org.example.Films"}));
}

TEST_F(X11SystemProbesTest, TheFrontmostApplicationIsTheActiveWindows) {
    const xcb_window_t films = desktop->show(aWindow().withPid(foreignPid(1)).withClass("Films"));
    const xcb_window_t notes = desktop->show(aWindow().withPid(foreignPid(2)).withClass("Notes"));
    // Films was shown before Notes, so this tells the active window apart from the one shown last.
    desktop->activate(films);
    EXPECT_EQ(probes->snapshot(someTime).frontmostBundleID, "org.example.Films");
    desktop->activate(notes);
    EXPECT_EQ(probes->snapshot(someTime).frontmostBundleID, "org.example.Notes");
    EXPECT_EQ(probes->frontWindow(), std::optional<quint64>(notes));
    // Tessilor's own window is Tessilor's, installed or not.
    const xcb_window_t own = desktop->show(aWindow().withPid(ownPid).withClass("Unlisted"));
    desktop->activate(own);
    EXPECT_EQ(probes->snapshot(someTime).frontmostBundleID, tessilorAppId());

    // No ordinary window named active (one named a moment after it went,
    // before the window manager caught up; the focus left nowhere, as after
    // Tessilor quit while it held the keys): the frontmost one on screen that
    // is not Tessilor's is in front.
    for (const xcb_window_t active : {desktop->goneWindow(), xcb_window_t(XCB_WINDOW_NONE)}) {
        // Writes the root property directly, without the window manager, to produce a state that
        // it would normally correct.
        xcb_change_property(connection->xcb(), XCB_PROP_MODE_REPLACE, desktop->root(),
                            connection->atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1,
                            &active);
        // xcb buffers requests until they are flushed. The probes work on this same connection,
        // and the server handles one connection's requests in order, so they read the new value.
        connection->flush();
        EXPECT_EQ(probes->frontWindow(), std::optional<quint64>(notes));
        EXPECT_EQ(probes->frontmostAppId(), "org.example.Notes");
    }
    desktop->activate(films);
}

// The last check catches a state that is remembered from the press instead of being read anew for
// each snapshot.
TEST_F(X11SystemProbesTest, AMouseButtonIsHeldBetweenPressAndRelease) {
    desktop->movePointer(1275, 1020); // over the bare desktop
    EXPECT_FALSE(probes->snapshot(someTime).mouseButtonHeld);
    desktop->pressButton(1);
    EXPECT_TRUE(probes->snapshot(someTime).mouseButtonHeld);
    desktop->releaseButton(1);
    EXPECT_FALSE(probes->snapshot(someTime).mouseButtonHeld);
}

TEST_F(X11SystemProbesTest, OnThisX11DisplayTheCapabilityToLockHolds) {
    EXPECT_TRUE(probes->snapshot(someTime).accessibilityTrusted);
    EXPECT_TRUE(capability->requestTrust());
    EXPECT_EQ(capability->missingReason(), QString());
    // A null connection is a valid argument and means that the capability is absent, not a crash.
    EXPECT_FALSE(X11Capability(nullptr).isTrusted());
}

TEST_F(X11SystemProbesTest, ACallApplicationIsVisibleOnlyWithAShownOpaqueWindow) {
    // One match in `asked` is enough: in "asked by another name" the first id matches nothing and
    // the second matches through the alias. The 40 px window is 300 px high, so its width alone
    // rules it out.
    const struct {
        const char* name;
        DesktopClient::WindowSetup window;
        bool iconify;
        QStringList asked;
        bool visible;
    } cases[] = {
        {"shown",
         aWindow().withPid(foreignPid(1)).withClass("Zoom"),
         false,
         {"org.example.Zoom"},
         true},
        {"asked by another name",
         aWindow().withPid(foreignPid(1)).withClass("Zoom"),
         false,
         {"com.example.Other", "us.zoom.xos"},
         true},
        {"iconified",
         aWindow().withPid(foreignPid(1)).withClass("Zoom"),
         true,
         {"org.example.Zoom"},
         false},
        {"fully transparent",
         aWindow().withPid(foreignPid(1)).withClass("Zoom").withOpacity(0.0),
         false,
         {"org.example.Zoom"},
         false},
        {"40 px wide",
         aWindow().withPid(foreignPid(1)).withClass("Zoom").withGeometry(QRect(50, 50, 40, 300)),
         false,
         {"org.example.Zoom"},
         false},
        {"another application",
         aWindow().withPid(foreignPid(2)).withClass("Notes"),
         false,
         {"org.example.Zoom"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const xcb_window_t window = desktop->show(c.window);
        if (c.iconify)
            desktop->iconify(window);
        // The asked ids take the stored side of sameApp; the alias case would fail with the
        // arguments the other way round.
        EXPECT_EQ(probes->isCallAppVisible(c.asked), c.visible);
        // A Zoom window left over from "shown" would make the iconified and transparent cases come
        // out as visible.
        desktop->destroy(window);
    }
}

TEST_F(X11SystemProbesTest, NoCallApplicationsMeansNoneIsVisible) {
    // With every comparison succeeding, the window below would count for any id, so the first
    // answer is false only because the list is empty.
    identity.matchEverything = true;
    desktop->show(aWindow().withPid(foreignPid(1)).withClass("Zoom"));
    EXPECT_FALSE(probes->isCallAppVisible({}));
    // An empty list has to be answered before any window's identity is read, which spares the
    // lookups.
    EXPECT_EQ(identity.windowLookups, 0);
    EXPECT_TRUE(probes->isCallAppVisible({"anything"}));
}

} // namespace
