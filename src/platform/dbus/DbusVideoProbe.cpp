/*
 * Keeps a running picture of MPRIS players and GNOME idle inhibitors, and hands it to
 * VideoOwnerRule when asked for the video's owner. Bus signals and an initial listing add entries
 * to players_ and inhibitors_; a new entry starts blank and is filled by asynchronous replies, in
 * whatever order they come. An entry can vanish while a call is under way, so replies that fill
 * one look it up again by its key instead of keeping a pointer. videoOwner() makes no bus call and
 * works from what has arrived so far.
 */
#include "platform/dbus/DbusVideoProbe.h"
#include "platform/AppIdentity.h"

#include "platform/media/MediaKind.h"
#include "platform/proc/ProcessName.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace {

const QString kBus = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// The trailing dot matters: it matches names such as "org.mpris.MediaPlayer2.mpv" but not the bare
// name, which serves below as an interface.
const QString kPlayerPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString kPlayerPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayerControls = QStringLiteral("org.mpris.MediaPlayer2.Player");

const QString kSessionManager = QStringLiteral("org.gnome.SessionManager");
const QString kSessionManagerPath = QStringLiteral("/org/gnome/SessionManager");
const QString kInhibitor = QStringLiteral("org.gnome.SessionManager.Inhibitor");
const QString kClient = QStringLiteral("org.gnome.SessionManager.Client");

// The calls are asynchronous, so nothing waits on this; it only bounds how
// long a reply from a slow peer is still taken.
constexpr int kCallTimeoutMs = 1000;

// Properties.Get returns its value inside a variant, which is unwrapped here. Values taken from a
// GetAll or PropertiesChanged map are already plain and must not go through this.
QVariant propertyValue(const QVariant& reply) {
    return qvariant_cast<QDBusVariant>(reply).variant();
}

bool isPlaying(const QVariant& status) {
    // "Paused", "Stopped" and a missing status, which reads as an empty string, all give false.
    return status.toString() == QLatin1String("Playing");
}

// The track's kind from its address (xesam:url); players name no other sign
// of video.
MediaKind mediaOf(const QVariant& metadata) {
    // Metadata is a map nested inside a map, so it can arrive still marshalled as a QDBusArgument;
    // qdbus_cast unpacks that. Without an address, an empty string is passed on.
    return mediaKindOf(
        qdbus_cast<QVariantMap>(metadata).value(QStringLiteral("xesam:url")).toString());
}

} // namespace

DbusVideoProbe::DbusVideoProbe(QDBusConnection bus, qint64 ownPid, QByteArray procRoot,
                               QObject* parent)
    : QObject(parent), bus_(std::move(bus)),
      ownPid_(ownPid >= 0 ? ownPid : QCoreApplication::applicationPid()),
      procRoot_(std::move(procRoot)) {
    // Without a bus both containers stay empty, and videoOwner() chooses from no players and no
    // inhibitors.
    if (!bus_.isConnected())
        return;
    // Every name change, filtered here: match rules cannot select a name prefix in Qt.
    bus_.connect(kBus, kBusPath, kBus, QStringLiteral("NameOwnerChanged"), this,
                 SLOT(ownerChanged(QString, QString, QString)));
    // Subscribed before the first listing, so nothing slips between the two.
    bus_.connect(QString(), kPlayerPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                 SLOT(propertiesChanged(QDBusMessage)));
    bus_.connect(kSessionManager, kSessionManagerPath, kSessionManager,
                 QStringLiteral("InhibitorAdded"), this, SLOT(inhibitorAdded(QDBusObjectPath)));
    bus_.connect(kSessionManager, kSessionManagerPath, kSessionManager,
                 QStringLiteral("InhibitorRemoved"), this, SLOT(inhibitorRemoved(QDBusObjectPath)));

    listPlayers();
    listInhibitors();
}

DbusVideoProbe::~DbusVideoProbe() = default;

std::optional<VideoOwner> DbusVideoProbe::videoOwner(const QList<WindowedProcess>& windowed) {
    // players_ is a QMap, so values() comes out in bus-name order whatever order the players
    // appeared in. Process names are read under procRoot_ only when the rule calls back for one.
    const QStringList ownAppIds{QCoreApplication::applicationName(), tessilorAppId()};
    return VideoOwnerRule::choose(inhibitors_, players_.values(), windowed, ownPid_, ownAppIds,
                                  [this](qint64 pid) { return processName(pid, procRoot_); });
}

// --- calls

void DbusVideoProbe::ask(const QDBusMessage& call, Answer answer) {
    // The watcher belongs to this object, so no answer runs after the probe is gone. An answer is
    // called only with at least one argument, which is why the callbacks use reply.first()
    // unchecked.
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call, kCallTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [pending, answer = std::move(answer)] {
                pending->deleteLater();
                const QDBusMessage reply = pending->reply();
                // Errors and timeouts leave things as they were: the harmless answer.
                if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                    answer(reply.arguments());
            });
}

// For questions to the bus daemon itself, such as who owns a name, rather than to a player or the
// session manager.
void DbusVideoProbe::ownerCall(const QString& method, const QVariantList& arguments,
                               Answer answer) {
    QDBusMessage call = QDBusMessage::createMethodCall(kBus, kBusPath, kBus, method);
    call.setArguments(arguments);
    ask(call, std::move(answer));
}

void DbusVideoProbe::ownerChanged(const QString& name, const QString&, const QString& newOwner) {
    if (name == kSessionManager) {
        // A restarted session manager starts with inhibitors of its own.
        inhibitors_.clear();
        // An empty new owner means the name was given up, so the list simply stays empty until a
        // session manager returns.
        if (!newOwner.isEmpty())
            listInhibitors();
        return;
    }
    if (!name.startsWith(kPlayerPrefix))
        return;
    // Removed even when another owner takes over directly: its process, identity and playback are
    // its own, so nothing of the old entry may carry over.
    players_.remove(name);
    if (!newOwner.isEmpty())
        playerAppeared(name, newOwner);
}

// --- players

void DbusVideoProbe::listPlayers() {
    ownerCall(QStringLiteral("ListNames"), {}, [this](const QList<QVariant>& reply) {
        // ListNames returns every name on the bus, including unique ones like ":1.42"; the prefix
        // leaves just the players. Those a signal has already added are skipped.
        for (const QString& name : reply.first().toStringList()) {
            if (!name.startsWith(kPlayerPrefix) || players_.contains(name))
                continue;
            // The owner's unique name is needed because signals carry that as their sender, not
            // the well-known name; propertiesChanged() matches on it.
            ownerCall(QStringLiteral("GetNameOwner"), {name},
                      [this, name](const QList<QVariant>& owner) {
                          // A signal may have brought it in the meantime.
                          if (!players_.contains(name))
                              playerAppeared(name, owner.first().toString());
                      });
        }
    });
}

// Finds a player only while the same connection holds the name. If a player restarts and its owner
// goes from ":1.40" to ":1.55", a late reply for ":1.40" gets nullptr and is dropped. The pointer
// leads into players_, so use it at once and don't keep it across a change to the map.
MediaPlayer* DbusVideoProbe::player(const QString& busName, const QString& owner) {
    // A reply about an owner that has since left the name is stale.
    const auto found = players_.find(busName);
    return found != players_.end() && found->owner == owner ? &*found : nullptr;
}

// The entry goes in first with pid 0, not playing and kind unknown, so the replies have something
// to fill. Each of the three calls may fail alone and leaves its own fields at these values.
void DbusVideoProbe::playerAppeared(const QString& busName, const QString& owner) {
    players_.insert(busName, MediaPlayer{busName, owner, 0, {}, false, MediaKind::unknown});
    // Asked by unique name, so the pid belongs to this very connection even if the well-known name
    // moves on meanwhile.
    ownerCall(QStringLiteral("GetConnectionUnixProcessID"), {owner},
              [this, busName, owner](const QList<QVariant>& reply) {
                  if (MediaPlayer* p = player(busName, owner))
                      p->pid = reply.first().toLongLong();
              });
    QDBusMessage identity =
        QDBusMessage::createMethodCall(busName, kPlayerPath, kProperties, QStringLiteral("Get"));
    identity.setArguments({kPlayerRoot, QStringLiteral("Identity")});
    ask(identity, [this, busName, owner](const QList<QVariant>& reply) {
        if (MediaPlayer* p = player(busName, owner))
            p->identity = propertyValue(reply.first()).toString();
    });
    readPlayback(busName, owner);
}

// One GetAll fetches status and metadata together, so both describe the same moment. A property
// missing from the reply resets its field: no PlaybackStatus means not playing.
void DbusVideoProbe::readPlayback(const QString& busName, const QString& owner) {
    QDBusMessage state =
        QDBusMessage::createMethodCall(busName, kPlayerPath, kProperties, QStringLiteral("GetAll"));
    state.setArguments({kPlayerControls});
    ask(state, [this, busName, owner](const QList<QVariant>& reply) {
        MediaPlayer* p = player(busName, owner);
        if (p == nullptr)
            return;
        const QVariantMap properties = qdbus_cast<QVariantMap>(reply.first());
        p->playing = isPlaying(properties.value(QStringLiteral("PlaybackStatus")));
        p->media = mediaOf(properties.value(QStringLiteral("Metadata")));
    });
}

void DbusVideoProbe::propertiesChanged(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    // The signal's three arguments are the interface, the changed values and the names of
    // invalidated properties; a shorter message is ignored.
    if (arguments.size() < 3)
        return;
    const QString interface = arguments.at(0).toString();
    const QVariantMap changed = qdbus_cast<QVariantMap>(arguments.at(1));
    const QStringList invalidated = qdbus_cast<QStringList>(arguments.at(2));
    const QString sender = message.service();
    // The subscription names no sender, so signals from connections without an entry get here too
    // and match nothing. The loop goes on after a match, as one connection may own several player
    // names.
    for (MediaPlayer& p : players_) {
        if (p.owner != sender)
            continue;
        if (interface == kPlayerControls) {
            const QString status = QStringLiteral("PlaybackStatus");
            const QString metadata = QStringLiteral("Metadata");
            // Each property is updated only if it was sent: a track change carrying just Metadata
            // leaves `playing` alone.
            if (changed.contains(status))
                p.playing = isPlaying(changed.value(status));
            if (changed.contains(metadata))
                p.media = mediaOf(changed.value(metadata));
            // Invalidated properties come without their values, so playback is read afresh.
            if (invalidated.contains(status) || invalidated.contains(metadata))
                readPlayback(p.busName, p.owner);
        } else if (interface == kPlayerRoot && changed.contains(QStringLiteral("Identity"))) {
            p.identity = changed.value(QStringLiteral("Identity")).toString();
        }
    }
}

// --- inhibitors

void DbusVideoProbe::listInhibitors() {
    const QDBusMessage call = QDBusMessage::createMethodCall(
        kSessionManager, kSessionManagerPath, kSessionManager, QStringLiteral("GetInhibitors"));
    // Listed paths take the same way in as signalled ones, so an inhibitor that InhibitorAdded
    // already brought is not added twice.
    ask(call, [this](const QList<QVariant>& reply) {
        for (const QDBusObjectPath& path : qdbus_cast<QList<QDBusObjectPath>>(reply.first()))
            inhibitorAdded(path);
    });
}

// The pointer leads into inhibitors_ and holds only until the list next changes, so callers look
// it up anew in each reply.
IdleInhibitor* DbusVideoProbe::inhibitor(const QString& path) {
    for (IdleInhibitor& i : inhibitors_) {
        if (i.path == path)
            return &i;
    }
    return nullptr;
}

void DbusVideoProbe::inhibitorAdded(const QDBusObjectPath& path) {
    if (path.path().isEmpty() || inhibitor(path.path()))
        return;
    // Flags, application id and pid start out as zero or empty and stay so where the calls below
    // fail.
    inhibitors_.append(IdleInhibitor{path.path(), 0, {}, 0});
    readInhibitor(path.path());
}

// Replies still under way for this path then find no entry and are dropped.
void DbusVideoProbe::inhibitorRemoved(const QDBusObjectPath& path) {
    inhibitors_.removeIf([&](const IdleInhibitor& i) { return i.path == path.path(); });
}

// Flags and application id take one call each. The pid takes two, one after the other: the
// inhibitor names its client, and the client names its process.
void DbusVideoProbe::readInhibitor(const QString& path) {
    const auto get = [&](const QString& method) {
        return QDBusMessage::createMethodCall(kSessionManager, path, kInhibitor, method);
    };
    ask(get(QStringLiteral("GetFlags")), [this, path](const QList<QVariant>& reply) {
        if (IdleInhibitor* i = inhibitor(path))
            i->flags = reply.first().toUInt();
    });
    ask(get(QStringLiteral("GetAppId")), [this, path](const QList<QVariant>& reply) {
        if (IdleInhibitor* i = inhibitor(path))
            i->appId = reply.first().toString();
    });
    ask(get(QStringLiteral("GetClientId")), [this, path](const QList<QVariant>& reply) {
        const QString client = qvariant_cast<QDBusObjectPath>(reply.first()).path();
        if (!inhibitor(path) || client.isEmpty() || client == QLatin1String("/"))
            return; // not made by a registered client: the holder stays unknown
        const QDBusMessage call = QDBusMessage::createMethodCall(
            kSessionManager, client, kClient, QStringLiteral("GetUnixProcessId"));
        // Looked up once more, since the inhibitor may have been removed while this second call
        // was out.
        ask(call, [this, path](const QList<QVariant>& pid) {
            if (IdleInhibitor* i = inhibitor(path))
                i->pid = pid.first().toLongLong();
        });
    });
}
