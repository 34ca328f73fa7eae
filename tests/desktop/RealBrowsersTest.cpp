#include "DesktopFixture.h"

#include "platform/AccessibilitySwitch.h"
#include "platform/LinuxPlatform.h"
#include "session/AllowList.h"
#include "session/BrowserURLWatcher.h"
#include "ui/session/SessionPresenter.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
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

const QString kFirefox = QStringLiteral("firefox-esr");
const QString kChromium = QStringLiteral("chromium");
// How soon the site check must follow the user.
constexpr auto kFollows = 2s;

constexpr xcb_keysym_t kControl = 0xffe3;
constexpr xcb_keysym_t kShift = 0xffe1;
constexpr xcb_keysym_t kReturn = 0xff0d;
constexpr xcb_keysym_t kEscape = 0xff1b;
constexpr xcb_keysym_t kPageUp = 0xff55;
constexpr xcb_keysym_t kPageDown = 0xff56;

// Pages served on 127.0.0.1, each titled by its path.
class PageServer : public QTcpServer {
public:
    PageServer() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    const QByteArray request = socket->readAll();
                    const QByteArray path = request.split(' ').value(1);
                    const QByteArray body = "<!doctype html><html><head><title>" + path +
                                            "</title></head><body><h1>" + path +
                                            "</h1></body></html>";
                    socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n"
                                  "Content-Length: " +
                                  QByteArray::number(body.size()) +
                                  "\r\nConnection: close\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        listen(QHostAddress::LocalHost);
    }
    QByteArray address(const char* path) const {
        return "127.0.0.1:" + QByteArray::number(serverPort()) + path;
    }
};

// What the site check shows over the browser in front.
struct Look {
    enum Kind { none, uncovered, covered } kind = none;
    QString reason;
    QString address; // the tab's, when read
};

// Everything the browsers need, started once for the suite and stopped with it.
struct Suite {
    QTemporaryDir dir;
    std::vector<std::unique_ptr<QProcess>> programs;
    PageServer pages;
    std::unique_ptr<LinuxPlatform> platform;
    std::unique_ptr<BrowserURLWatcher> watcher;
    std::unique_ptr<DesktopClient> desktop;
    std::unique_ptr<SessionPresenter> presenter;
    QString front; // the browser in front, as the site check is told
    Look look;
    TimerHandle ticker;
    TimerHandle nextCheck;
    QString missing; // why the suite cannot run

    QProcess& start(const QString& program, const QStringList& arguments) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->setStandardOutputFile(QProcess::nullDevice());
        process->start(program, arguments);
        programs.push_back(std::move(process));
        return *programs.back();
    }
    void stop(QProcess& process) {
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(2000);
        }
    }

    ~Suite() {
        ticker.cancel();
        nextCheck.cancel();
        presenter.reset();
        watcher.reset();
        platform.reset();
        for (auto it = programs.rbegin(); it != programs.rend(); ++it)
            stop(**it);
    }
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
    suite->look = look;
    if (look.kind != Look::covered) {
        suite->presenter->showSiteCover(std::nullopt);
        return;
    }
    suite->presenter->showSiteCover(
        SiteCover{suite->front, QStringLiteral("This tab"), block(),
                  look.reason.isEmpty() ? std::nullopt : std::optional<QString>(look.reason)});
}

// The site check, once a second as the session engine runs it.
void check() {
    if (suite->front.isEmpty())
        return;
    const BrowserTabReading reading = suite->watcher->reading(
        suite->front, suite->platform->probes().frontWindow().value_or(0));
    switch (reading.kind) {
    case BrowserTabReading::Kind::pending:
        return;
    case BrowserTabReading::Kind::url:
        show({AllowList::allows(reading.address, block().allowedSites) ? Look::uncovered
                                                                       : Look::covered,
              {},
              reading.address.toString()});
        return;
    case BrowserTabReading::Kind::unreadable:
        show({Look::covered, reading.reason, {}});
        return;
    }
}

bool setA11yStatus(const char* property, bool on) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    call.setArguments({QStringLiteral("org.a11y.Status"), QString::fromLatin1(property),
                       QVariant::fromValue(QDBusVariant(QVariant(on)))});
    return QDBusConnection::sessionBus().call(call).type() == QDBusMessage::ReplyMessage;
}

class RealBrowsersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        suite = new Suite;
        const QString launcher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
        for (const QString& program : {kFirefox, kChromium})
            if (QStandardPaths::findExecutable(program).isEmpty())
                suite->missing += program + QStringLiteral(" is not installed; ");
        if (!QFile::exists(launcher))
            suite->missing += QStringLiteral("at-spi2-core is not installed; ");
        if (!suite->missing.isEmpty())
            return;
        // As a desktop session has them: the settings store the launcher keeps
        // the switch in, and the launcher itself.
        const QString dconf = QStringLiteral("/usr/libexec/dconf-service");
        if (QFile::exists(dconf))
            suite->start(dconf, {});
        suite->start(launcher, {QStringLiteral("--launch-immediately")});
        const bool up = waitUntil(
            [] {
                return QDBusConnection::sessionBus().interface()->isServiceRegistered(
                    QStringLiteral("org.a11y.Bus"));
            },
            10s);
        if (!up) {
            suite->missing = QStringLiteral("the accessibility bus did not start");
            return;
        }
        suite->platform = std::make_unique<LinuxPlatform>();
        suite->watcher = std::make_unique<BrowserURLWatcher>(suite->platform->clock(),
                                                             suite->platform->frontTab());
        suite->desktop = std::make_unique<DesktopClient>();
        SessionPresenter::Collaborators parts = SessionPresenter::collaborators(
            *suite->platform, [] { return Calendar(QTimeZone::systemTimeZone()); });
        parts.hiddenWindowsFile.clear();
        suite->presenter = std::make_unique<SessionPresenter>(std::move(parts));
        // As the session engine does: a changed reading is looked at on the
        // next turn, besides the check once a second.
        suite->watcher->setOnChanged(
            [] { suite->nextCheck = suite->platform->clock().nextTurn(check); });
        suite->ticker = suite->platform->clock().repeating(1s, check);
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

    // Started as from a launcher with a page to open, with a fresh profile
    // that skips the first-run pages.
    QProcess& startFirefox(const QByteArray& address) {
        const QString dir = profile(QStringLiteral("firefox"));
        QFile prefs(dir + QStringLiteral("/user.js"));
        EXPECT_TRUE(prefs.open(QIODevice::WriteOnly));
        prefs.write("user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
                    "user_pref(\"browser.startup.homepage_override.mstone\", \"ignore\");\n"
                    "user_pref(\"browser.aboutwelcome.enabled\", false);\n"
                    "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n"
                    "user_pref(\"toolkit.telemetry.reportingpolicy.firstRun\", false);\n"
                    "user_pref(\"browser.tabs.warnOnClose\", false);\n");
        prefs.close();
        return suite->start(kFirefox, {QStringLiteral("-profile"), dir, QStringLiteral("-no-remote"),
                                       QString::fromLatin1("http://" + address)});
    }
    // As root it needs --no-sandbox; the rest keeps a fresh profile quiet.
    QProcess& startChromium(const QString& name, const QStringList& extra = {}) {
        return suite->start(
            kChromium, QStringList{QStringLiteral("--no-sandbox"), QStringLiteral("--no-first-run"),
                                   QStringLiteral("--disable-background-networking"),
                                   QStringLiteral("--disable-component-update"),
                                   QStringLiteral("--disable-sync"),
                                   QStringLiteral("--user-data-dir=") + profile(name)} +
                           extra);
    }

    // --- the user's hands

    void chord(xcb_keysym_t modifier, xcb_keysym_t key) {
        suite->desktop->key(XCB_KEY_PRESS, modifier);
        suite->desktop->key(XCB_KEY_PRESS, key);
        suite->desktop->key(XCB_KEY_RELEASE, key);
        suite->desktop->key(XCB_KEY_RELEASE, modifier);
        suite->desktop->sync();
    }
    void press(xcb_keysym_t key) {
        suite->desktop->key(XCB_KEY_PRESS, key);
        suite->desktop->key(XCB_KEY_RELEASE, key);
        suite->desktop->sync();
    }
    void typeText(const QByteArray& text) {
        for (const char c : text) {
            if (c == ':')
                chord(kShift, ';');
            else
                press(xcb_keysym_t(c));
        }
    }
    // Types an address into the address bar; Return opens it.
    void typeAddress(const QByteArray& address, bool open = true) {
        chord(kControl, 'l');
        runEventLoop(300ms);
        typeText(address);
        if (open)
            press(kReturn);
    }

    // --- what the site check shows

    static bool shows(Look::Kind kind) { return suite->look.kind == kind; }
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
        const auto took = until(kind, kFollows + 500ms);
        ASSERT_TRUE(took) << "still " << int(suite->look.kind) << " "
                          << suite->look.reason.toStdString();
        std::printf("[ timing ] %s: %lld ms\n", what, static_cast<long long>(took->count()));
        EXPECT_LE(*took, kFollows) << what;
    }
    // The look holds for a while.
    static void expectStays(Look::Kind kind, const char* what) {
        SCOPED_TRACE(what);
        QElapsedTimer stayed;
        stayed.start();
        while (stayed.elapsed() < 2500) {
            ASSERT_EQ(suite->look.kind, kind) << suite->look.reason.toStdString();
            runEventLoop(50ms);
        }
    }

    // A browser's first window opens (its page may take long on a busy
    // machine) and takes part; the user clicks into it.
    void awaitFirstPage(const QString& appId) {
        suite->front = appId;
        show({});
        ASSERT_TRUE(waitUntil(
            [] {
                return suite->look.kind != Look::none &&
                       !suite->look.reason.contains(QLatin1String("Restart the browser"));
            },
            90s))
            << suite->look.reason.toStdString();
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
        ASSERT_TRUE(until(Look::uncovered, 30s)) << suite->look.reason.toStdString();
        expectStays(Look::uncovered, "the allowed page");

        chord(kControl, 't');
        runEventLoop(500ms);
        typeAddress(suite->pages.address("/other"));
        expectFollows(Look::covered, "a page off the list");
        // The new tab's own page is covered too; the typed one has to load.
        ASSERT_TRUE(waitUntil([] { return suite->look.address.endsWith(QLatin1String("/other")); }))
            << suite->look.address.toStdString();
    }
    // Under the cover the address bar still takes an address: typing the
    // allowed one lifts the cover, another brings it back.
    void typeTheAllowedAddressUnderTheCover() {
        ASSERT_TRUE(waitUntil([] {
            const QQuickWindow* cover = suite->presenter->coverWindow();
            return cover != nullptr && cover->isExposed();
        })) << "no cover over the browser";
        typeAddress(suite->pages.address("/allowed"));
        expectFollows(Look::uncovered, "the allowed address typed under the cover");
        typeAddress(suite->pages.address("/other"));
        expectFollows(Look::covered, "an address off the list typed again");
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
    setA11yStatus("IsEnabled", false);
    accessibility().refresh();
    ASSERT_TRUE(
        waitUntil([&] { return accessibility().state() == AccessibilitySwitch::State::off; }));
    accessibility().turnOn();
    ASSERT_TRUE(waitUntil([&] {
        return accessibility().state() == AccessibilitySwitch::State::on;
    })) << accessibility().error().toStdString();
    EXPECT_EQ(accessibility().error(), QString());
    // Switched off elsewhere (the desktop's own settings): the change is announced.
    ASSERT_TRUE(setA11yStatus("IsEnabled", false));
    EXPECT_TRUE(
        waitUntil([&] { return accessibility().state() == AccessibilitySwitch::State::off; }));
}

TEST_F(RealBrowsersTest, FirefoxTabsAreCoveredAndUncoveredAsTheUserMoves) {
    // Firefox started before the switch is turned on takes part all the same.
    QProcess& firefox = startFirefox(suite->pages.address("/allowed"));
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
    ASSERT_TRUE(setA11yStatus("IsEnabled", false));
    ASSERT_TRUE(until(Look::covered, 5s));
    EXPECT_TRUE(suite->look.reason.contains(QStringLiteral("Settings \u203A System")))
        << suite->look.reason.toStdString();
    turnOnAccessibility();
    expectFollows(Look::uncovered, "switched on again");
    suite->stop(firefox);
}

TEST_F(RealBrowsersTest, ChromiumAsUsersStartItIsCoveredAndUncoveredAsTheUserMoves) {
    // Started before the switch is turned on: it takes no part, and the reason
    // says to restart it.
    ASSERT_TRUE(setA11yStatus("IsEnabled", false));
    const qsizetype windowsBefore = suite->desktop->stackingFrontToBack().size();
    QProcess& early = startChromium(QStringLiteral("chromium-early"));
    ASSERT_TRUE(waitUntil(
        [&] { return suite->desktop->stackingFrontToBack().size() > windowsBefore; }, 90s));
    turnOnAccessibility();
    suite->front = kChromium;
    show({});
    ASSERT_TRUE(until(Look::covered, 10s));
    EXPECT_TRUE(suite->look.reason.contains(QLatin1String("Restart the browser")))
        << suite->look.reason.toStdString();
    suite->stop(early);

    // Restarted as users start it, without any option: its tabs are read.
    startChromium(QStringLiteral("chromium"),
                  {QString::fromLatin1("http://" + suite->pages.address("/allowed"))});
    awaitFirstPage(kChromium);
    ASSERT_NO_FATAL_FAILURE(allowedPageThenAnotherTab());
    ASSERT_NO_FATAL_FAILURE(typeTheAllowedAddressUnderTheCover());
    // An allowed page opened from elsewhere (a link in another program)
    // comes in a new tab, read under the cover; closed, the covered tab is back.
    startChromium(QStringLiteral("chromium"),
                  {QString::fromLatin1("http://" + suite->pages.address("/allowed"))});
    expectFollows(Look::uncovered, "an allowed page opened from elsewhere");
    chord(kControl, 'w');
    expectFollows(Look::covered, "the page off the list again");
    switchBetweenTheTabsTwice();
    chord(kControl, kPageUp);
    expectFollows(Look::uncovered, "back to the allowed tab, to type");
    typeInTheAddressBar();
}

} // namespace
