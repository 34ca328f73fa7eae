/*
 * Turns D-Bus announcements into signals emitted on the SystemSignals target. The constructor
 * subscribes to sleep and screensaver signals at once, then looks for our logind session through a
 * chain of asynchronous calls, and a session that is found has its Unlock and PropertiesChanged
 * followed. Two remembered states, active_ for the session and screenSaverActive_ per sender,
 * decide whether an announcement is a real change worth passing on. Replies arrive through the
 * event loop, so no session is known yet when the constructor returns.
 */
#include "platform/dbus/DbusSystemSignals.h"

#include "platform/SystemSignals.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace {

const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kLoginPath = QStringLiteral("/org/freedesktop/login1");
const QString kLoginManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kLoginSession = QStringLiteral("org.freedesktop.login1.Session");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

constexpr int kCallTimeoutMs = 1000; // asynchronous: bounds a late reply, blocks nothing

} // namespace

// A negative ownPid, the default -1, stands for this process; zero or more is taken as given. A
// bus that is not connected is skipped, so the other one still works.
DbusSystemSignals::DbusSystemSignals(SystemSignals& target, QDBusConnection systemBus,
                                     QDBusConnection sessionBus, qint64 ownPid, QObject* parent)
    : QObject(parent), target_(target), system_(std::move(systemBus)),
      session_(std::move(sessionBus)),
      ownPid_(ownPid >= 0 ? ownPid : QCoreApplication::applicationPid()) {
    if (system_.isConnected()) {
        system_.connect(kLogin, kLoginPath, kLoginManager, QStringLiteral("PrepareForSleep"), this,
                        SLOT(prepareForSleep(bool)));
    }
    if (session_.isConnected()) {
        // Any path: KDE announces on /ScreenSaver and /org/freedesktop/ScreenSaver alike.
        for (const QString& service : {QStringLiteral("org.freedesktop.ScreenSaver"),
                                       QStringLiteral("org.gnome.ScreenSaver")})
            session_.connect(service, QString(), service, QStringLiteral("ActiveChanged"), this,
                             SLOT(screenSaverActiveChanged(QDBusMessage)));
    }
    findSession();
}

DbusSystemSignals::~DbusSystemSignals() = default;

// logind sends this signal twice per sleep: true on the way down and false after resuming. Only
// the second is passed on.
void DbusSystemSignals::prepareForSleep(bool sleeping) {
    if (!sleeping)
        emit target_.machineWoke();
}

void DbusSystemSignals::unlocked() {
    emit target_.screenUnlocked();
}

void DbusSystemSignals::screenSaverActiveChanged(const QDBusMessage& message) {
    if (message.arguments().isEmpty())
        return;
    // The whole message is taken as the slot's argument because its sender is needed too:
    // service() of a received signal is the sender's unique connection name, so one process
    // announcing under both screensaver names shares one entry.
    const bool active = message.arguments().first().toBool();
    // One screensaver may announce on several paths or names: a change counts once.
    const auto last = screenSaverActive_.constFind(message.service());
    // An unknown sender counts as changed. For example, false, false, true, false from one sender
    // emits screensWoke for the first and the last: the second repeats the state and the third
    // turns active.
    const bool changed = last == screenSaverActive_.constEnd() || *last != active;
    screenSaverActive_.insert(message.service(), active);
    if (changed && !active)
        emit target_.screensWoke();
}

// --- our session

void DbusSystemSignals::findSession() {
    if (!system_.isConnected()) {
        emit sessionLookupFinished();
        return;
    }
    // The last argument runs only when this lookup gives no path, so the environment is consulted
    // second. Every branch ends in one sessionLookupFinished.
    askSession(QStringLiteral("GetSessionByPID"), {quint32(ownPid_)}, [this] {
        // Not inside a session scope (started by the user's service manager, say).
        const QString id = qEnvironmentVariable("XDG_SESSION_ID");
        if (id.isEmpty()) {
            emit sessionLookupFinished();
            return;
        }
        askSession(QStringLiteral("GetSession"), {id}, [this] { emit sessionLookupFinished(); });
    });
}

// Calls a manager method that answers with a session's object path. An error, a timeout or an
// empty reply all become an empty path and lead to `otherwise`. The watcher is a child of this
// object, so a reply after destruction cannot reach the lambda.
void DbusSystemSignals::askSession(const QString& method, const QVariantList& arguments,
                                   std::function<void()> otherwise) {
    QDBusMessage call = QDBusMessage::createMethodCall(kLogin, kLoginPath, kLoginManager, method);
    call.setArguments(arguments);
    auto* pending = new QDBusPendingCallWatcher(system_.asyncCall(call, kCallTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, pending, otherwise = std::move(otherwise)] {
                pending->deleteLater();
                const QDBusMessage reply = pending->reply();
                const QString path =
                    reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                        ? qvariant_cast<QDBusObjectPath>(reply.arguments().first()).path()
                        : QString();
                if (path.isEmpty()) {
                    otherwise();
                    return;
                }
                followSession(path);
                emit sessionLookupFinished();
            });
}

// The path is stored first because readActive() addresses its call to it. Both subscriptions come
// before that reading, so a change in between is not missed.
void DbusSystemSignals::followSession(const QString& path) {
    sessionPath_ = path;
    system_.connect(kLogin, path, kLoginSession, QStringLiteral("Unlock"), this, SLOT(unlocked()));
    system_.connect(kLogin, path, kProperties, QStringLiteral("PropertiesChanged"), this,
                    SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
    readActive();
}

void DbusSystemSignals::sessionPropertiesChanged(const QString& interface,
                                                 const QVariantMap& changed,
                                                 const QStringList& invalidated) {
    if (interface != kLoginSession)
        return;
    // PropertiesChanged either carries a new value or merely names the property as invalidated; in
    // the second case the value has to be fetched.
    if (changed.contains(QStringLiteral("Active")))
        activeIs(changed.value(QStringLiteral("Active")).toBool(), true);
    else if (invalidated.contains(QStringLiteral("Active")))
        readActive();
}

void DbusSystemSignals::readActive() {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kLogin, sessionPath_, kProperties, QStringLiteral("Get"));
    call.setArguments({kLoginSession, QStringLiteral("Active")});
    auto* pending = new QDBusPendingCallWatcher(system_.asyncCall(call, kCallTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending] {
        pending->deleteLater();
        const QDBusMessage reply = pending->reply();
        // Properties.Get wraps its result in a variant, hence the QDBusVariant step. A failed
        // reading leaves active_ as it was.
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            activeIs(qvariant_cast<QDBusVariant>(reply.arguments().first()).variant().toBool(),
                     false);
    });
}

void DbusSystemSignals::activeIs(bool active, bool announced) {
    // logind announces Active only when it changes, so an announced true is the
    // moment unless we already knew it; a reading of our own only sets the state.
    const bool turnedActive = announced && active && active_ != true;
    // Stored only after the comparison above, which needs the previous value. An empty active_
    // also differs from true, so an announced true before the first reading has answered still
    // emits.
    active_ = active;
    if (turnedActive)
        emit target_.sessionBecameActive();
}
