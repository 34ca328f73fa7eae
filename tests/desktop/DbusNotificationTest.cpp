/*
 * Runs a DbusNotificationService against a notification server faked on the session bus and checks
 * which calls reach it. The fixture puts the fake object on the bus, the service under test calls
 * its Notify and CloseNotification slots, and the tests read back what those slots recorded. Calls
 * and replies travel through the event loop, so a test has to run it before it looks at a result,
 * and also before a step that depends on the service knowing a notification's number. The last
 * test does without the fake and covers a missing server and a missing bus.
 */
#include "DbusPeer.h"
#include "DesktopFixture.h"

#include "platform/dbus/DbusNotificationService.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Serves as the interface name too when dismiss sends its signal, because the two are spelled
// alike.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// A notification server that shows nothing and remembers what it was asked.
class FakeNotificationServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notification {
        QString appName;
        uint replacesId = 0;
        QString summary;
        QString body;
        QVariantMap hints;
        uint id = 0; // the number given back
    };

    QList<Notification> received;
    QList<uint> closeRequests;

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& icon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int timeout) {
        Q_UNUSED(icon);
        Q_UNUSED(actions);
        Q_UNUSED(timeout);
        // A refused call leaves no trace in received and uses up no number. The error is the
        // reply, so the 0 returned after it is not sent.
        if (!refusal.isEmpty()) {
            sendErrorReply(QStringLiteral("org.freedesktop.Notifications.Error.Refused"), refusal);
            return 0;
        }
        // Zero asks for a new notification: the first gets 41, the next 42. A call that replaces
        // 41 gets 41 back and leaves the counter alone.
        const uint id = replacesId != 0 ? replacesId : nextId_++;
        received.append({appName, replacesId, summary, body, hints, id});
        return id;
    }
    void CloseNotification(uint id) { closeRequests.append(id); }
    QStringList GetCapabilities() { return capabilities; }

public:
    // A test that needs other capabilities changes them before it constructs the service, so that
    // they are in place whenever the service asks.
    QStringList capabilities{QStringLiteral("body")};
    QString refusal; // when set, Notify answers with this error

private:
    uint nextId_ = 41;
};

class DbusNotificationTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_SESSION_BUS();
        // The object is served before the name is taken, so a client that sees the name finds the
        // object behind it.
        server.serve(kPath, &fake, QDBusConnection::ExportAllSlots);
        server.own(kService);
    }

    // Says NotificationClosed as the server does when the user dismisses one.
    void dismiss(uint id) {
        // 2 is the notification specification's reason for a dismissal by the user; both arguments
        // are unsigned, as the signal's signature requires.
        server.announce(kPath, kService, QStringLiteral("NotificationClosed"), {id, 2u});
    }
    // Passes on n or more, so a test that must rule out an extra call has to wait longer and
    // compare the size itself.
    bool receivedCount(int n) {
        return waitUntil([&] { return fake.received.size() >= n; });
    }

    // Declared before the peer that exports it, so it is destroyed after the peer.
    FakeNotificationServer fake;
    DbusPeer server{QStringLiteral("fake-notification-server")};
};

TEST_F(DbusNotificationTest, PostsPlainTextAsTessilorReplacesByIdentifierAndCloses) {
    DbusNotificationService service;
    EXPECT_TRUE(service.isAvailable());
    EXPECT_EQ(service.unavailableReason(), QString());

    const QString body = QStringLiteral("Due Mon, Jan 6 · 9:00 AM. <b>Bring</b> A & B.");
    service.post(QStringLiteral("tessilor.reminder.a"), QStringLiteral("Uni · Essay"), body);
    ASSERT_TRUE(receivedCount(1));
    const auto first = fake.received.at(0);
    EXPECT_EQ(first.appName, QStringLiteral("Tessilor"));
    EXPECT_EQ(first.replacesId, 0u);
    EXPECT_EQ(first.summary, QStringLiteral("Uni · Essay"));
    EXPECT_EQ(first.body, body); // nothing escaped or marked up
    EXPECT_FALSE(first.hints.contains(QStringLiteral("body-markup")));

    // Once the server numbered it, a second post of the identifier replaces it;
    // another identifier is a notification of its own.
    runEventLoop(50ms);
    service.post(QStringLiteral("tessilor.reminder.a"), QStringLiteral("Uni · Essay"),
                 QStringLiteral("Changed"));
    service.post(QStringLiteral("tessilor.reminder.b"), QStringLiteral("Other"),
                 QStringLiteral("B"));
    ASSERT_TRUE(receivedCount(3));
    EXPECT_EQ(fake.received.at(1).replacesId, first.id);
    EXPECT_EQ(fake.received.at(2).replacesId, 0u);

    runEventLoop(50ms);
    service.withdraw(QStringLiteral("tessilor.reminder.a"));
    service.withdraw(QStringLiteral("never.posted"));
    ASSERT_TRUE(waitUntil([&] { return !fake.closeRequests.isEmpty(); }));
    // An unwanted close for the identifier that was never posted could arrive after the first one,
    // so the list is compared only after a further wait.
    runEventLoop(100ms);
    EXPECT_EQ(fake.closeRequests, QList<uint>{first.id});
}

TEST_F(DbusNotificationTest, PostsAndWithdrawalsBeforeTheServerAnswersWaitForItsNumber) {
    DbusNotificationService service;
    runEventLoop(50ms); // the server has told its capabilities
    const QString id = QStringLiteral("tessilor.reminder.quick");
    // No event loop runs between these three posts, so the reply to the first cannot have been
    // handled yet. "One" goes out with 0 and becomes 41, "Two" is overwritten while it waits, and
    // "Three" goes out replacing 41.
    service.post(id, QStringLiteral("One"), QStringLiteral("1"));
    service.post(id, QStringLiteral("Two"), QStringLiteral("2"));
    service.post(id, QStringLiteral("Three"), QStringLiteral("3"));

    // One notification: the latest post replaces the first, the one between never goes out.
    ASSERT_TRUE(receivedCount(2));
    runEventLoop(100ms);
    ASSERT_EQ(fake.received.size(), 2);
    EXPECT_EQ(fake.received.at(1).summary, QStringLiteral("Three"));
    EXPECT_EQ(fake.received.at(1).replacesId, fake.received.at(0).id);

    service.post(id, QStringLiteral("Four"), QStringLiteral("4"));
    // Withdrawn before the reply to "Four" can be handled. The close still names the first number,
    // since a replacement keeps the number it replaces.
    service.withdraw(id);
    ASSERT_TRUE(waitUntil([&] { return !fake.closeRequests.isEmpty(); }));
    EXPECT_EQ(fake.closeRequests, QList<uint>{fake.received.at(0).id});
}

TEST_F(DbusNotificationTest, ANotificationTheUserDismissedIsPostedAnew) {
    DbusNotificationService service;
    const QString id = QStringLiteral("tessilor.reminder.d");
    service.post(id, QStringLiteral("T"), QStringLiteral("B"));
    ASSERT_TRUE(receivedCount(1));
    // The service must have read the reply with the number before the dismissal arrives, or it
    // could not tell which identifier the signal is about.
    runEventLoop(50ms);
    dismiss(fake.received.at(0).id);
    runEventLoop(100ms);

    service.post(id, QStringLiteral("T"), QStringLiteral("B"));
    ASSERT_TRUE(receivedCount(2));
    EXPECT_EQ(fake.received.at(1).replacesId, 0u);
    // Withdrawing a dismissed notification asks nothing of the server.
    runEventLoop(50ms);
    dismiss(fake.received.at(1).id);
    runEventLoop(100ms);
    service.withdraw(id);
    runEventLoop(100ms);
    EXPECT_TRUE(fake.closeRequests.isEmpty());
}

TEST_F(DbusNotificationTest, ABodyShowsAsTypedOnAServerThatReadsMarkup) {
    fake.capabilities.append(QStringLiteral("body-markup"));
    DbusNotificationService service;
    service.post(QStringLiteral("tessilor.reminder.a"), QStringLiteral("<Essay> & notes"),
                 QStringLiteral("Bring <b>A</b> & B"));
    ASSERT_TRUE(receivedCount(1));
    EXPECT_EQ(fake.received.at(0).summary, QStringLiteral("<Essay> & notes"));
    // Only the body is escaped; the summary above arrives unchanged even though it holds the same
    // characters.
    EXPECT_EQ(fake.received.at(0).body, QStringLiteral("Bring &lt;b&gt;A&lt;/b&gt; &amp; B"));
}

// Kept outside the test because a Qt message handler is a plain function pointer and cannot
// capture a local list.
QStringList warnings;
void keepWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg)
        warnings.append(text);
}

// A post the server refuses is logged with the server's reason; nothing is
// shown, and the next post of the identifier goes out as a new notification.
TEST_F(DbusNotificationTest, ARefusedPostIsLoggedAndTheNextOneGoesOut) {
    DbusNotificationService service;
    fake.refusal = QStringLiteral("Too many notifications");
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
    service.post(QStringLiteral("tessilor.reminder.r"), QStringLiteral("T"), QStringLiteral("B"));
    const bool logged = waitUntil([] { return !warnings.isEmpty(); });
    // Restored before the assertion, which leaves the test at once on failure and would otherwise
    // keep this handler installed for later tests.
    qInstallMessageHandler(previous);
    ASSERT_TRUE(logged);
    EXPECT_EQ(warnings, QStringList{"ReminderNotifier: could not schedule tessilor.reminder.r: "
                                    "Too many notifications"});

    fake.refusal.clear();
    service.post(QStringLiteral("tessilor.reminder.r"), QStringLiteral("T"), QStringLiteral("B"));
    ASSERT_TRUE(receivedCount(1));
    EXPECT_EQ(fake.received.at(0).replacesId, 0u);
}

// Uses no fixture, so nothing here takes the service name. It holds only on a session bus where no
// real notification server is running.
TEST(DbusNotificationServer, WithoutAServerNothingIsAvailableAndPostingIsHarmless) {
    REQUIRE_SESSION_BUS();
    DbusNotificationService service;
    EXPECT_FALSE(service.isAvailable());
    EXPECT_TRUE(service.unavailableReason().contains("org.freedesktop.Notifications"))
        << service.unavailableReason().toStdString();
    service.post(QStringLiteral("tessilor.reminder.x"), QStringLiteral("T"), QStringLiteral("B"));
    service.withdraw(QStringLiteral("tessilor.reminder.x"));
    runEventLoop(100ms);

    // A connection name that was never opened yields a disconnected QDBusConnection, which stands
    // in for a session without a bus. The calls below only have to return.
    DbusNotificationService offline(QDBusConnection(QStringLiteral("no such connection")));
    EXPECT_FALSE(offline.isAvailable());
    EXPECT_TRUE(offline.unavailableReason().contains("session bus"));
    offline.post(QStringLiteral("a"), QStringLiteral("T"), QStringLiteral("B"));
    offline.withdraw(QStringLiteral("a"));
}

} // namespace

#include "DbusNotificationTest.moc"
