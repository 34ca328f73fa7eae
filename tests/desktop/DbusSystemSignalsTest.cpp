/*
 * Feeds faked login manager and screensaver signals over a real bus into DbusSystemSignals and
 * counts what comes out on a SystemSignals target. The fixture serves the fakes before a test
 * calls relay(), which builds the relay and waits for its session lookup, so a fake's answers must
 * be set before that call. Tests then announce signals through peers and compare four spy counts
 * with settlesAt(). The counts are not reset within a test, so each expectation includes the
 * earlier ones.
 */
#include "DbusPeer.h"
#include "DesktopFixture.h"

#include "platform/SystemSignals.h"
#include "platform/dbus/DbusSystemSignals.h"

#include <QDBusContext>
#include <QDBusObjectPath>
#include <QObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kLoginPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");
const QString kOurSession = QStringLiteral("/org/freedesktop/login1/session/_31");
constexpr qint64 kOurPid = 4242;

// logind as far as a desktop application sees it: one session for our pid.
class FakeLoginManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    bool knowsPid = true;

public slots:
    QDBusObjectPath GetSessionByPID(uint pid) {
        if (!knowsPid || pid != kOurPid) {
            // Once an error reply is sent, Qt D-Bus ignores the slot's return value, so the empty
            // path below never reaches the caller.
            sendErrorReply(QStringLiteral("org.freedesktop.login1.NoSessionForPID"), "none");
            return {};
        }
        return QDBusObjectPath(kOurSession);
    }
    QDBusObjectPath GetSession(const QString& id) {
        return QDBusObjectPath(QStringLiteral("/org/freedesktop/login1/session/") + id);
    }
};

class FakeLoginSession : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
    Q_PROPERTY(bool Active READ active)

public:
    // Stays true whatever a test announces: changes reach the relay through PropertiesChanged
    // signals alone.
    bool active() const { return true; }
};

// Expected values are written in this order: {1, 0, 0, 1} is one machine wake and one unlock.
struct Counts {
    int woke, screensWoke, active, unlocked;
    friend bool operator==(const Counts&, const Counts&) = default;
};

class DbusSystemSignalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_SESSION_BUS();
        // The private session bus stands in for the system bus, too.
        login.serve(kLoginPath, &manager, QDBusConnection::ExportAllSlots);
        login.serve(kOurSession, &session, QDBusConnection::ExportAllProperties);
        // The name is taken last, so whoever finds the service on the bus also finds both objects.
        login.own(kLogin);
    }

    std::unique_ptr<DbusSystemSignals> relay() {
        auto made = std::make_unique<DbusSystemSignals>(target, QDBusConnection::sessionBus(),
                                                        QDBusConnection::sessionBus(), kOurPid);
        // The spy is attached after construction and wait() needs a new emission, so the lookup
        // has to finish from the event loop. It must report its end without a session too, as the
        // XDG_SESSION_ID test relies on that. EXPECT is used because ASSERT cannot return from a
        // function with a result.
        QSignalSpy found(made.get(), &DbusSystemSignals::sessionLookupFinished);
        EXPECT_TRUE(found.wait(5000));
        runEventLoop(50ms); // the session's Active is read once it is found
        return made;
    }

    Counts counts() const {
        return {int(woke.count()), int(screensWoke.count()), int(active.count()),
                int(unlocked.count())};
    }
    // Peers' messages arrive in order: once a marker signal is through, so is all before it.
    bool settlesAt(const Counts& expected) {
        // Reaching the counts is not enough: the further 50 ms let a surplus signal arrive, and
        // the second comparison then fails.
        return waitUntil([&] { return counts() == expected; }) &&
               (runEventLoop(50ms), counts() == expected);
    }

    // Order matters here. The spies need the target built before them, and login, declared last,
    // is destroyed first, so its connection closes while the objects it serves still exist.
    SystemSignals target;
    QSignalSpy woke{&target, &SystemSignals::machineWoke};
    QSignalSpy screensWoke{&target, &SystemSignals::screensWoke};
    QSignalSpy active{&target, &SystemSignals::sessionBecameActive};
    QSignalSpy unlocked{&target, &SystemSignals::screenUnlocked};
    FakeLoginManager manager;
    FakeLoginSession session;
    DbusPeer login{QStringLiteral("fake-logind")};
};

TEST_F(DbusSystemSignalsTest, LogindsWakeUnlockAndActivationOfOurSessionAreRelayed) {
    const auto relayed = relay();
    EXPECT_EQ(relayed->sessionPath(), kOurSession);

    login.announce(kLoginPath, kManager, QStringLiteral("PrepareForSleep"), {true});
    // Only the false, sent after sleep, counts as a wake; the true before it announces the sleep.
    login.announce(kLoginPath, kManager, QStringLiteral("PrepareForSleep"), {false});
    EXPECT_TRUE(settlesAt({1, 0, 0, 0}));

    const QString otherSession = QStringLiteral("/org/freedesktop/login1/session/_7");
    login.announce(otherSession, kSession, QStringLiteral("Unlock"), {});
    login.announce(kOurSession, kSession, QStringLiteral("Unlock"), {});
    EXPECT_TRUE(settlesAt({1, 0, 0, 1}));

    const auto activeIs = [&](const QString& path, const QString& interface, bool value) {
        login.announce(path, QStringLiteral("org.freedesktop.DBus.Properties"),
                       QStringLiteral("PropertiesChanged"),
                       {interface, QVariantMap{{QStringLiteral("Active"), value}}, QStringList()});
    };
    // The session was read as active: only a change from inactive counts.
    activeIs(kOurSession, kSession, true);
    // Makes the session inactive, so that the last true below is a change. The expected single
    // activation leaves out the repeated true above, the other session and the foreign interface.
    activeIs(kOurSession, kSession, false);
    activeIs(otherSession, kSession, true);
    activeIs(kOurSession, QStringLiteral("org.example.Other"), true);
    activeIs(kOurSession, kSession, true);
    EXPECT_TRUE(settlesAt({1, 0, 1, 1}));
}

TEST_F(DbusSystemSignalsTest, WithoutASessionForOurPidXdgSessionIdNamesIt) {
    manager.knowsPid = false;
    const QByteArray before = qgetenv("XDG_SESSION_ID");
    qputenv("XDG_SESSION_ID", "c7");
    // The temporary relay is gone at the end of this statement, so it cannot relay to the shared
    // target alongside the next one.
    EXPECT_EQ(relay()->sessionPath(), QStringLiteral("/org/freedesktop/login1/session/c7"));

    // Without either, the session's signals are not followed, and the rest still works.
    qunsetenv("XDG_SESSION_ID");
    const auto relayed = relay();
    EXPECT_TRUE(relayed->sessionPath().isEmpty());
    // Expected to be ignored, as no session is known, while the wake after it still counts.
    login.announce(kOurSession, kSession, QStringLiteral("Unlock"), {});
    login.announce(kLoginPath, kManager, QStringLiteral("PrepareForSleep"), {false});
    EXPECT_TRUE(settlesAt({1, 0, 0, 0}));
    // An unset variable also reads as empty, and then it simply stays unset.
    if (!before.isEmpty())
        qputenv("XDG_SESSION_ID", before);
}

TEST_F(DbusSystemSignalsTest, TheScreensaverEndingCountsOnceFromItsOwnerOnly) {
    DbusPeer screenSaver(QStringLiteral("fake-screensaver"));
    screenSaver.own(QStringLiteral("org.freedesktop.ScreenSaver"));
    // Owns no service name, so its signals differ from the real ones only in their sender.
    DbusPeer impostor(QStringLiteral("impostor"));
    const auto relayed = relay();
    // A screensaver that starts after Tessilor is heard as well.
    DbusPeer gnomeScreenSaver(QStringLiteral("fake-gnome-screensaver"));
    gnomeScreenSaver.own(QStringLiteral("org.gnome.ScreenSaver"));

    const QString fdo = QStringLiteral("org.freedesktop.ScreenSaver");
    const QString changed = QStringLiteral("ActiveChanged");
    screenSaver.announce(QStringLiteral("/ScreenSaver"), fdo, changed, {true});
    screenSaver.announce(QStringLiteral("/org/freedesktop/ScreenSaver"), fdo, changed, {true});
    screenSaver.announce(QStringLiteral("/ScreenSaver"), fdo, changed, {false});
    // The same end announced again on its second path.
    screenSaver.announce(QStringLiteral("/org/freedesktop/ScreenSaver"), fdo, changed, {false});
    EXPECT_TRUE(settlesAt({0, 1, 0, 0}));

    impostor.announce(QStringLiteral("/org/freedesktop/ScreenSaver"), fdo, changed, {true});
    impostor.announce(QStringLiteral("/org/freedesktop/ScreenSaver"), fdo, changed, {false});
    // No true came before this false, yet it counts: the total goes from 1 to 2, and would be 3
    // had the impostor's end counted as well.
    gnomeScreenSaver.announce(QStringLiteral("/org/gnome/ScreenSaver"),
                              QStringLiteral("org.gnome.ScreenSaver"), changed, {false});
    EXPECT_TRUE(settlesAt({0, 2, 0, 0}));
}

} // namespace

#include "DbusSystemSignalsTest.moc"
