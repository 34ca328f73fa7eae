/*
 * Sends, replaces and closes desktop notifications under the caller's own identifiers, with shown_
 * mapping each to the number the server gave it. One Notify per identifier is outstanding at a
 * time: a post or withdrawal made meanwhile is noted on the entry and acted on when the reply
 * arrives, since the reply tells which number to replace or close. Posts made before the server
 * has told its capabilities wait as well, because these decide whether the body is escaped. The
 * availability checks block; the other calls are asynchronous.
 */
#include "platform/dbus/DbusNotificationService.h"
#include "platform/AppIdentity.h"

#include <QDBusMessage>
#include <QDebug>
#include <QDBusPendingCallWatcher>
#include <QStringList>
#include <QVariantMap>

#include <utility>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kBus = QStringLiteral("org.freedesktop.DBus");

// Asking the bus itself; it answers at once unless something is badly wrong.
constexpr int kBusTimeoutMs = 500;
// Notify may start the server first; nothing waits on the answer.
constexpr int kNotifyTimeoutMs = 10000;

// Blocks the caller for up to kBusTimeoutMs. An error, a timeout or a reply without arguments
// gives false and `test` is not run, so `test` can count on a value but not on its type.
bool busSays(const QDBusConnection& bus, const QString& method, const QVariantList& arguments,
             const std::function<bool(const QVariant&)>& test) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kBus, QStringLiteral("/org/freedesktop/DBus"), kBus, method);
    call.setArguments(arguments);
    const QDBusMessage reply = bus.call(call, QDBus::Block, kBusTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           test(reply.arguments().first());
}

} // namespace

DbusNotificationService::DbusNotificationService(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {
    if (!bus_.isConnected())
        return;
    // The slot is matched by its text at run time, so a change to the parameters of closed() must
    // be made here too; the compiler will not notice a mismatch.
    bus_.connect(kService, kPath, kService, QStringLiteral("NotificationClosed"), this,
                 SLOT(closed(uint, uint)));
    askCapabilities();
}

DbusNotificationService::~DbusNotificationService() = default;

// For a server that reads markup, "a < b" is sent as "a &lt; b", or the "<" could be taken for a
// tag; a server without markup would show the escape itself, so it gets the text as it is.
QString DbusNotificationService::plainBody(const QString& body) const {
    // A server that did not answer is taken to read markup, as most do.
    return bodyMarkup_.value_or(true) ? body.toHtmlEscaped() : body;
}

void DbusNotificationService::askCapabilities() {
    askingCapabilities_ = true;
    const QDBusMessage ask = QDBusMessage::createMethodCall(kService, kPath, kService,
                                                            QStringLiteral("GetCapabilities"));
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(ask, kNotifyTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending] {
        pending->deleteLater();
        const QDBusMessage reply = pending->reply();
        // An error or an empty reply sets this to true, so in doubt the body is escaped.
        bodyMarkup_ = reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty() ||
                      reply.arguments().first().toStringList().contains(
                          QStringLiteral("body-markup"));
        // Cleared before the loop, and after bodyMarkup_ is set: notify() would otherwise put each
        // post back in the queue.
        askingCapabilities_ = false;
        // What was posted meanwhile goes out now, in order.
        const QStringList waiting = std::exchange(waitingIds_, {});
        for (const QString& id : waiting) {
            const auto found = shown_.find(id);
            if (found == shown_.end())
                continue;
            found->awaiting = false;
            // An entry withdrawn while it waited was never sent, so it is dropped without a call
            // to the server.
            if (found->withdrawn || !found->next) {
                shown_.erase(found);
                continue;
            }
            // Copied out first, as the reset destroys the stored content and notify() works on the
            // same entry.
            const Content content = *found->next;
            found->next.reset();
            notify(id, content);
        }
    });
}

// Makes one or two blocking calls, so it can take up to a second (2 × 500 ms). The second is made
// only when the first does not confirm an owner: a service that the bus can start counts as
// available, since Notify may start it.
bool DbusNotificationService::isAvailable() {
    if (!bus_.isConnected())
        return false;
    return busSays(bus_, QStringLiteral("NameHasOwner"), {kService},
                   [](const QVariant& v) { return v.toBool(); }) ||
           busSays(bus_, QStringLiteral("ListActivatableNames"), {},
                   [](const QVariant& v) { return v.toStringList().contains(kService); });
}

QString DbusNotificationService::unavailableReason() {
    if (!bus_.isConnected())
        return QStringLiteral("Tessilor cannot reach the session bus (D-Bus), through which "
                              "desktops show notifications.");
    if (isAvailable())
        return {};
    return QStringLiteral("No notification service is running: nothing on the session bus "
                          "answers as org.freedesktop.Notifications, and none can be started.");
}

// While a Notify is out, only the newest post is kept: A, B and C posted in quick succession send
// A, then C. A post also cancels a withdrawal made during the wait.
void DbusNotificationService::post(const QString& id, const QString& title, const QString& body) {
    Shown& shown = shown_[id];
    if (shown.awaiting) {
        shown.next = Content{title, body};
        shown.withdrawn = false;
        return;
    }
    notify(id, {title, body});
}

void DbusNotificationService::withdraw(const QString& id) {
    const auto found = shown_.find(id);
    if (found == shown_.end())
        return;
    // The number to close is not known until the reply, so the reply's handler does the closing; a
    // post still waiting is dropped.
    if (found->awaiting) {
        found->withdrawn = true;
        found->next.reset();
        return;
    }
    close(found->serverId);
    shown_.erase(found);
}

// Call it only for an entry that is not awaiting: it marks the entry so, and post() and withdraw()
// hold back until the reply clears the mark.
void DbusNotificationService::notify(const QString& id, const Content& content) {
    Shown& shown = shown_[id];
    shown.awaiting = true;
    if (askingCapabilities_) {
        // The body's form depends on the answer: wait for it.
        shown.next = content;
        if (!waitingIds_.contains(id))
            waitingIds_.append(id);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    // The desktop entry lets the server show Tessilor's icon and settings.
    const QVariantMap hints{{QStringLiteral("desktop-entry"), tessilorAppId()}};
    // The D-Bus signature follows from the C++ types and must come out as susssasa{sv}i, so the
    // number has to stay unsigned and the timeout a signed int. A serverId of 0 asks for a new
    // notification; another value replaces the one shown.
    call.setArguments({
        QStringLiteral("Tessilor"), // app_name
        shown.serverId,             // replaces_id
        QString(),                  // app_icon
        content.title,              // summary
        plainBody(content.body),    // body
        QStringList(),              // actions
        hints,                      // hints
        -1,                         // expire_timeout: the server's
    });
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call, kNotifyTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending, id] {
        pending->deleteLater();
        const auto found = shown_.find(id);
        if (found == shown_.end())
            return;
        found->awaiting = false;
        const QDBusMessage reply = pending->reply();
        // A failed call leaves the earlier number in place, so a notification already on screen
        // can still be replaced or closed.
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            found->serverId = reply.arguments().first().toUInt();
        if (reply.type() == QDBusMessage::ErrorMessage) {
            // The posts are the reminders' (their notifier's line); nothing is shown to the user.
            const QString why = reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
            qWarning().noquote() << QStringLiteral("ReminderNotifier: could not schedule ") + id +
                                        QStringLiteral(": ") + why;
        }
        // `withdrawn` and `next` are not both set: post() clears the first and withdraw() the
        // second, so the latest wish wins.
        if (found->withdrawn) {
            close(found->serverId);
            shown_.erase(found);
        } else if (found->next) {
            const Content next = *found->next;
            found->next.reset();
            // Starts another round with the number just stored: if the first post came back as 7,
            // this one goes out replacing 7.
            notify(id, next);
        } else if (found->serverId == 0) {
            shown_.erase(found); // never shown: nothing to replace or close
        }
    });
}

// Zero means the server gave no number, so there is nothing to close. The reply is not waited for.
void DbusNotificationService::close(uint serverId) {
    if (serverId == 0)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService,
                                                       QStringLiteral("CloseNotification"));
    call.setArguments({serverId});
    bus_.asyncCall(call, kNotifyTimeoutMs);
}

void DbusNotificationService::closed(uint serverId, uint) {
    // Dismissed or expired: a later post of its identifier is a new notification.
    for (auto it = shown_.begin(); it != shown_.end(); ++it) {
        // An entry with a Notify out must stay, because the reply's handler needs it to store the
        // new number and send what waits. A number that matches no entry is ignored.
        if (it->serverId == serverId && !it->awaiting) {
            shown_.erase(it);
            return;
        }
    }
}
