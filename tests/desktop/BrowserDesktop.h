#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpServer>

#include <memory>
#include <vector>

// What the tests with real browsers set up around them: pages served on this
// machine, the browsers started with fresh profiles, and the desktop's
// accessibility bus, through which the tabs are read.

inline const QString kFirefox = QStringLiteral("firefox-esr");
inline const QString kChromium = QStringLiteral("chromium");

// Pages served on 127.0.0.1, each titled by its path.
class PageServer : public QTcpServer {
public:
    PageServer();
    // As typed into an address bar: "127.0.0.1:<port><path>".
    QByteArray address(const char* path) const;
    // As handed to a browser: the same with "http://".
    QString url(const char* path) const;
};

// Programs started for the tests, their output dropped (errors kept); they
// are stopped, the last started first, when this goes.
class Programs {
public:
    Programs() = default;
    ~Programs();
    Programs(const Programs&) = delete;
    Programs& operator=(const Programs&) = delete;

    QProcess& start(const QString& program, const QStringList& arguments);
    // Asks it to leave, and kills it when it has not within five seconds.
    static void stop(QProcess& process);

private:
    std::vector<std::unique_ptr<QProcess>> started_;
};

// Whether the accessibility bus can be started here (at-spi2-core).
bool accessibilityBusInstalled();
// The accessibility bus as a desktop session has it: the settings store the
// launcher keeps its switch in, and the launcher itself. Whether the bus came
// up within ten seconds.
bool startAccessibilityBus(Programs& programs);
// Sets a switch of the bus's org.a11y.Status ("IsEnabled", ...); whether it took it.
bool setAccessibilityStatus(const char* property, bool on);

// Firefox started as from a launcher, with a fresh profile in `profile` that
// skips the first-run pages, showing `url`.
QProcess& startFirefoxWithProfile(Programs& programs, const QString& profile, const QString& url);
// Chromium with a fresh profile in `profile`: as root it needs --no-sandbox;
// the rest keeps the profile quiet. `extra` follows (a page to show, ...).
QProcess& startChromiumWithProfile(Programs& programs, const QString& profile, const QStringList& extra = {});
