#include "DesktopFixture.h"
#include "SetUpStore.h"

#include "core/Calendar.h"
#include "db/ModelContext.h"
#include "model/AppSettings.h"
#include "model/OccurrenceRecord.h"
#include "platform/x11/X11WindowList.h"
#include "schedule/DraftSession.h"
#include "schedule/DraftTemplate.h"
#include "schedule/ScheduleDraft.h"
#include "schedule/ScheduleStore.h"
#include "schedule/SessionOccurrence.h"
#include "store/StoreContainer.h"
#include "ui/session/CoverPeephole.h"
#include "values/SessionBlock.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <signal.h>

// Tessilor as the user runs it, in a work block that allows Firefox and one
// page, with Firefox ESR showing another page under the site cover: what the
// user does to Tessilor's own session windows leaves the cover standing.

namespace {

using namespace std::chrono_literals;
using x11probes::Reply;

const QString kFirefox = QStringLiteral("firefox-esr");
const QString kChromium = QStringLiteral("chromium");
const QString kLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
const QString sessionID = QStringLiteral("reading");

// Pages served on 127.0.0.1.
class PageServer : public QTcpServer {
public:
    PageServer() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    const QByteArray path = socket->readAll().split(' ').value(1);
                    const QByteArray body = "<!doctype html><html><head><title>" + path +
                                            "</title></head><body><h1>" + path +
                                            "</h1></body></html>";
                    socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                                  QByteArray::number(body.size()) +
                                  "\r\nConnection: close\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        listen(QHostAddress::LocalHost);
    }
    QString address(const char* path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(QLatin1String(path));
    }
};

// A work block that started a minute ago, runs an hour and allows Firefox
// with one page; the store is otherwise as a set-up user leaves it.
void prepareStore(const QString& path, const QDateTime& start) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    const std::unique_ptr<ModelContext> context = TessilorStore::makeContainer(path);
    const SessionBlock block{0, QStringLiteral("Work"), QStringLiteral("Reading"),
                             BlockKind::work, 60, std::nullopt, {kFirefox, kChromium},
                             {QStringLiteral("127.0.0.1/allowed")}};
    ScheduleDraft draft = ScheduleStore::load(*context, Calendar(QTimeZone::utc()));
    draft.templates.insert(sessionID,
                           DraftTemplate{sessionID, QStringLiteral("Evening study"), {block}});
    draft.sessions.insert(sessionID, DraftSession{sessionID, sessionID, start, std::nullopt});
    ScheduleStore::save(draft, *context);
    auto* record = new OccurrenceRecord(SessionOccurrence::id(sessionID, start), sessionID, start,
                                        std::nullopt);
    context->insert(record);
    record->setStatus(SessionStatus::active);
    record->setStartedAt(start);
    record->setBlockIndex(0);
    record->setBlockStartedAt(start);
    record->setSnapshotBlocks({block});
    markSetUp(*context, start);
    TessilorStore::settings(*context)->setBrowserApps({kFirefox, kChromium});
    context->save();
}

class RealBrowserSessionTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (QStandardPaths::findExecutable(kFirefox).isEmpty() || !QFile::exists(kLauncher))
            GTEST_SKIP() << "Firefox ESR or at-spi2-core is not installed";
        // The desktop's accessibility, switched on, as Tessilor reads tabs through it.
        const QString dconf = QStringLiteral("/usr/libexec/dconf-service");
        if (QFile::exists(dconf))
            start(dconf, {});
        start(kLauncher, {QStringLiteral("--launch-immediately")});
        ASSERT_TRUE(waitUntil(
            [] {
                return QDBusConnection::sessionBus().interface()->isServiceRegistered(
                    QStringLiteral("org.a11y.Bus"));
            },
            10s));
        QDBusMessage on = QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
        on.setArguments({QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled"),
                         QVariant::fromValue(QDBusVariant(QVariant(true)))});
        ASSERT_EQ(QDBusConnection::sessionBus().call(on).type(), QDBusMessage::ReplyMessage);
        prepareStore(home.filePath(QStringLiteral("data/Tessilor/Tessilor.store")),
                     QDateTime::currentDateTimeUtc().addSecs(-60));
    }
    void TearDown() override {
        if (tessilor.state() != QProcess::NotRunning) {
            ::kill(pid_t(tessilor.processId()), SIGTERM);
            if (!tessilor.waitForFinished(10000))
                tessilor.kill();
        }
        for (auto it = programs.rbegin(); it != programs.rend(); ++it) {
            (*it)->terminate();
            if (!(*it)->waitForFinished(5000)) {
                (*it)->kill();
                (*it)->waitForFinished(2000);
            }
        }
    }

    QProcess& start(const QString& program, const QStringList& arguments) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->setStandardOutputFile(QProcess::nullDevice());
        process->start(program, arguments);
        programs.push_back(std::move(process));
        return *programs.back();
    }
    void launchTessilor() {
        const QString runtime = home.filePath(QStringLiteral("run"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        tessilor.setProcessEnvironment(env);
        tessilor.setProcessChannelMode(QProcess::ForwardedChannels);
        tessilor.start(QStringLiteral(TESSILOR_BINARY), {});
        ASSERT_TRUE(tessilor.waitForStarted(5000));
        // The browser comes after Tessilor's own windows, as the front window.
        ASSERT_TRUE(waitUntil(
            [&] {
                return shown("Tessilor session") != XCB_WINDOW_NONE && shown("Tessilor") != XCB_WINDOW_NONE;
            },
            60s))
            << "Tessilor's main window and timer panel did not both come up";
        runEventLoop(1s);
    }
    void startFirefox(const QString& address) {
        const QString profile = home.filePath(QStringLiteral("firefox"));
        QDir().mkpath(profile);
        QFile prefs(profile + QStringLiteral("/user.js"));
        ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
        prefs.write("user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
                    "user_pref(\"browser.startup.homepage_override.mstone\", \"ignore\");\n"
                    "user_pref(\"browser.aboutwelcome.enabled\", false);\n"
                    "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n"
                    "user_pref(\"toolkit.telemetry.reportingpolicy.firstRun\", false);\n");
        prefs.close();
        start(kFirefox, {QStringLiteral("-profile"), profile, QStringLiteral("-no-remote"), address});
    }
    // As root it needs --no-sandbox; the rest keeps a fresh profile quiet.
    void startChromium(const QString& address) {
        start(kChromium, {QStringLiteral("--no-sandbox"), QStringLiteral("--no-first-run"),
                          QStringLiteral("--disable-background-networking"),
                          QStringLiteral("--disable-component-update"),
                          QStringLiteral("--disable-sync"),
                          QStringLiteral("--user-data-dir=") + home.filePath(QStringLiteral("chromium")),
                          address});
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
        click(card.topLeft() + QPoint(card.width() / 2, 24));
        QElapsedTimer stayed;
        stayed.start();
        while (stayed.elapsed() < 3000) {
            ASSERT_NE(shown("Tessilor site cover"), XCB_WINDOW_NONE)
                << "the cover went " << stayed.elapsed() << " ms after the click on the panel";
            runEventLoop(100ms);
        }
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
        desktop->movePointer(at.x(), at.y());
        desktop->pressButton(3);
        desktop->releaseButton(3);
        desktop->sync();
        runEventLoop(1500ms);
        saveScreenshot(QStringLiteral("%1-right-click-at-the-bare-pixel").arg(QLatin1String(browser)));
        for (const xcb_window_t window : viewableTopLevels())
            EXPECT_TRUE(before.contains(window)) << "window " << window << " opened on a right-click";
        EXPECT_NE(shown("Tessilor site cover"), XCB_WINDOW_NONE);
    }
    QList<xcb_window_t> viewableTopLevels() {
        xcb_connection_t* c = desktop->xcb();
        const Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, desktop->root()), nullptr));
        QList<xcb_window_t> shownNow;
        if (!tree)
            return shownNow;
        const xcb_window_t* top = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            if (desktop->isViewable(top[i]))
                shownNow.append(top[i]);
        }
        return shownNow;
    }

    // Tessilor's shown window of that title, managed or not.
    xcb_window_t shown(const QByteArray& title) {
        xcb_connection_t* c = desktop->xcb();
        const Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, desktop->root()), nullptr));
        if (!tree)
            return XCB_WINDOW_NONE;
        QList<xcb_window_t> candidates;
        const xcb_window_t* top = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            candidates.append(top[i]);
            const Reply<xcb_query_tree_reply_t> frame(
                xcb_query_tree_reply(c, xcb_query_tree(c, top[i]), nullptr));
            if (frame)
                for (int j = 0; j < xcb_query_tree_children_length(frame.get()); ++j)
                    candidates.append(xcb_query_tree_children(frame.get())[j]);
        }
        for (const xcb_window_t window : std::as_const(candidates)) {
            if (desktop->cardinal(window, "_NET_WM_PID") ==
                    std::optional(uint32_t(tessilor.processId())) &&
                name(window) == title && desktop->isViewable(window))
                return window;
        }
        return XCB_WINDOW_NONE;
    }
    QByteArray name(xcb_window_t window) {
        xcb_connection_t* c = desktop->xcb();
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c,
            xcb_get_property(c, 0, window, desktop->atom("_NET_WM_NAME"),
                             XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
            nullptr));
        if (!reply)
            return {};
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }
    void click(QPoint at) {
        desktop->movePointer(at.x(), at.y());
        desktop->pressButton(1);
        desktop->releaseButton(1);
        desktop->sync();
    }

    QTemporaryDir home;
    QProcess tessilor;
    std::vector<std::unique_ptr<QProcess>> programs;
    PageServer pages;
};

} // namespace

TEST_F(RealBrowserSessionTest, FirefoxStaysCoveredWhateverTheUserDoesToTheSessionWindows) {
    ASSERT_NO_FATAL_FAILURE(launchTessilor());
    startFirefox(pages.address("/other"));
    clickThePanelAndThePeephole("firefox");
}

TEST_F(RealBrowserSessionTest, ChromiumStaysCoveredWhateverTheUserDoesToTheSessionWindows) {
    if (QStandardPaths::findExecutable(kChromium).isEmpty())
        GTEST_SKIP() << "Chromium is not installed";
    ASSERT_NO_FATAL_FAILURE(launchTessilor());
    startChromium(pages.address("/other"));
    clickThePanelAndThePeephole("chromium");
}

// Firefox on either half of the screen keeps its cover over it, and a Tessilor
// started again with the desktop's accessibility still on reads the tab and
// covers it again.
TEST_F(RealBrowserSessionTest, FirefoxOnEitherHalfAndAfterARestartIsCoveredAgain) {
    ASSERT_NO_FATAL_FAILURE(launchTessilor());
    startFirefox(pages.address("/other"));
    ASSERT_TRUE(waitUntil([&] { return shown("Tessilor site cover") != XCB_WINDOW_NONE; }, 90s))
        << "the page off the list was never covered";
    const xcb_window_t browser = desktop->activeWindow();
    ASSERT_NE(browser, XCB_WINDOW_NONE);
    const QRect free = desktop->workArea();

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
            return cover != XCB_WINDOW_NONE && desktop->rootGeometry(cover) == desktop->rootGeometry(browser);
        })) << "the cover did not follow the browser to the " << (half == 0 ? "left" : "right")
            << " half (" << page.x() << "," << page.y() << " " << page.width() << "x" << page.height() << ")";
        runEventLoop(1s); // both windows drawn at their new size
        saveScreenshot(QStringLiteral("firefox-%1-half").arg(half == 0 ? "left" : "right"));
    }

    ::kill(pid_t(tessilor.processId()), SIGTERM);
    ASSERT_TRUE(tessilor.waitForFinished(10000));
    ASSERT_NO_FATAL_FAILURE(launchTessilor());
    desktop->activate(browser);
    EXPECT_TRUE(waitUntil([&] { return shown("Tessilor site cover") != XCB_WINDOW_NONE; }, 30s))
        << "Tessilor started again does not cover the page";
    saveScreenshot(QStringLiteral("firefox-after-a-restart"));
}
