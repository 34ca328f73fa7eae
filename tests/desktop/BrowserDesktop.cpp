/*
 * Answers HTTP requests with tiny local pages, and runs the accessibility bus and the browsers as
 * child processes. Every launch goes through Programs::start, which keeps the process and hands
 * back a reference that lasts as long as the Programs object. The page server works from Qt
 * signals, so a page loads only while the test keeps its event loop running. Switches on the
 * accessibility bus can be set once startAccessibilityBus has seen its name on the session bus.
 */
#include "BrowserDesktop.h"

#include "DesktopFixture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QTcpSocket>

namespace {

const QString kLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");

} // namespace

PageServer::PageServer() {
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                // "GET /a HTTP/1.1" splits at its spaces, so value(1) is "/a"; input without a
                // space yields an empty path instead of an out-of-range access.
                const QByteArray path = socket->readAll().split(' ').value(1);
                const QByteArray body = "<!doctype html><html><head><title>" + path +
                                        "</title></head><body><h1>" + path + "</h1></body></html>";
                socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                              QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" +
                              body);
                // Closes only after the pending bytes are written, so the body arrives whole; the
                // disconnected signal then deletes the socket.
                socket->disconnectFromHost();
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    // Without a port argument the system picks a free one, which address() reads back through
    // serverPort().
    listen(QHostAddress::LocalHost);
}

QByteArray PageServer::address(const char* path) const {
    return "127.0.0.1:" + QByteArray::number(serverPort()) + path;
}

QString PageServer::url(const char* path) const {
    return QString::fromLatin1("http://" + address(path));
}

Programs::~Programs() {
    for (auto it = started_.rbegin(); it != started_.rend(); ++it)
        stop(**it);
}

QProcess& Programs::start(const QString& program, const QStringList& arguments) {
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(program, arguments);
    started_.push_back(std::move(process));
    // The vector owns pointers, so its growth never moves a QProcess and earlier references stay
    // valid. The program may still be starting here.
    return *started_.back();
}

void Programs::stop(QProcess& process) {
    process.terminate();
    // Also false for a process that has already ended; kill() then has nothing to act on.
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

bool accessibilityBusInstalled() {
    return QFile::exists(kLauncher);
}

bool startAccessibilityBus(Programs& programs) {
    const QString dconf = QStringLiteral("/usr/libexec/dconf-service");
    if (QFile::exists(dconf))
        programs.start(dconf, {});
    programs.start(kLauncher, {QStringLiteral("--launch-immediately")});
    // The launcher takes its bus name some time after its process starts, so the name is polled
    // for.
    return waitUntil(
        [] {
            return QDBusConnection::sessionBus().interface()->isServiceRegistered(
                QStringLiteral("org.a11y.Bus"));
        },
        std::chrono::seconds(10));
}

bool setAccessibilityStatus(const char* property, bool on) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    // Properties.Set expects a variant as its third argument; without QDBusVariant the switch
    // would go out as a plain boolean.
    call.setArguments({QStringLiteral("org.a11y.Status"), QString::fromLatin1(property),
                       QVariant::fromValue(QDBusVariant(QVariant(on)))});
    // Blocks until answered; an error reply has another type and gives false.
    return QDBusConnection::sessionBus().call(call).type() == QDBusMessage::ReplyMessage;
}

QProcess& startFirefoxWithProfile(Programs& programs, const QString& profile, const QString& url) {
    QDir().mkpath(profile);
    QFile prefs(profile + QStringLiteral("/user.js"));
    EXPECT_TRUE(prefs.open(QIODevice::WriteOnly));
    prefs.write("user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
                "user_pref(\"browser.startup.homepage_override.mstone\", \"ignore\");\n"
                "user_pref(\"browser.aboutwelcome.enabled\", false);\n"
                "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n"
                "user_pref(\"toolkit.telemetry.reportingpolicy.firstRun\", false);\n"
                "user_pref(\"browser.tabs.warnOnClose\", false);\n");
    // Firefox reads user.js as it starts, so the contents must be on disk before the launch.
    prefs.close();
    // -no-remote keeps the URL from going to a Firefox already running, so the returned process is
    // the browser itself.
    return programs.start(kFirefox, {QStringLiteral("-profile"), profile, QStringLiteral("-no-remote"), url});
}

QProcess& startChromiumWithProfile(Programs& programs, const QString& profile, const QStringList& extra) {
    return programs.start(kChromium, QStringList{QStringLiteral("--no-sandbox"),
                                                 QStringLiteral("--no-first-run"),
                                                 QStringLiteral("--disable-background-networking"),
                                                 QStringLiteral("--disable-component-update"),
                                                 QStringLiteral("--disable-sync"),
                                                 QStringLiteral("--user-data-dir=") + profile} +
                                         extra);
}
