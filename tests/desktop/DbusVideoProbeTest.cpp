#include "DbusPeer.h"
#include "DesktopFixture.h"

#include "platform/dbus/DbusVideoProbe.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const VideoOwner& owner, std::ostream* out) {
    *out << owner.pid << " " << owner.name.toStdString();
}

namespace {

using namespace std::chrono_literals;

const QString kPlayerPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kManagerPath = QStringLiteral("/org/gnome/SessionManager");
const QString kManager = QStringLiteral("org.gnome.SessionManager");
// The fakes run in this process, so this pid is what the bus says for them.
const qint64 kFakePid = QCoreApplication::applicationPid();
// What the probe takes for Tessilor in most tests: no process of the test.
constexpr qint64 kNotUs = foreignPid(1);

// An MPRIS player: its root interface and its player interface, as properties.
class FakePlayer : public QObject {
public:
    QString identity;
    QString status;
    QVariantMap metadata;
};

class PlayerRoot : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(QString Identity READ identity)

public:
    explicit PlayerRoot(FakePlayer* player) : QDBusAbstractAdaptor(player), player_(player) {}
    QString identity() const { return player_->identity; }

private:
    FakePlayer* player_;
};

class PlayerControls : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ status)
    Q_PROPERTY(QVariantMap Metadata READ metadata)

public:
    explicit PlayerControls(FakePlayer* player) : QDBusAbstractAdaptor(player), player_(player) {}
    QString status() const { return player_->status; }
    QVariantMap metadata() const { return player_->metadata; }

private:
    FakePlayer* player_;
};

// Tracks by their address; nothing is read from these paths but their names.
const QString kFilm = QStringLiteral("file:///films/harbour.mkv");
const QString kSong = QStringLiteral("file:///music/harbour.flac");

QVariantMap track(const QString& address) {
    return {{QStringLiteral("xesam:url"), address}};
}

// A player on a connection of its own, as another application would run it.
struct PlayerPeer {
    PlayerPeer(const QString& name, QString identity, QString status, const QString& address)
        : peer(name) {
        player.identity = std::move(identity);
        player.status = std::move(status);
        player.metadata = track(address);
        new PlayerRoot(&player);
        new PlayerControls(&player);
        peer.serve(kPlayerPath, &player, QDBusConnection::ExportAdaptors);
        peer.own(QStringLiteral("org.mpris.MediaPlayer2.") + name);
    }
    // As players announce it: the new value, or only that it changed.
    void changes(const QString& interface, const QString& property, const QVariant& value,
                 bool withValue = true) {
        if (property == QLatin1String("Identity"))
            player.identity = value.toString();
        else if (property == QLatin1String("Metadata"))
            player.metadata = value.toMap();
        else
            player.status = value.toString();
        peer.announce(kPlayerPath, kProperties, QStringLiteral("PropertiesChanged"),
                      {interface, withValue ? QVariantMap{{property, value}} : QVariantMap(),
                       withValue ? QStringList() : QStringList{property}});
    }
    void plays(const QString& status, bool withValue = true) {
        changes(QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("PlaybackStatus"),
                status, withValue);
    }
    void switchesTo(const QString& address, bool withValue = true) {
        changes(QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("Metadata"),
                track(address), withValue);
    }

    FakePlayer player;
    DbusPeer peer;
};

class FakeInhibitor : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.SessionManager.Inhibitor")

public:
    FakeInhibitor(uint flags, QString appId, QString client)
        : flags_(flags), appId_(std::move(appId)), client_(std::move(client)) {}

public slots:
    uint GetFlags() { return flags_; }
    QString GetAppId() { return appId_; }
    QDBusObjectPath GetClientId() { return QDBusObjectPath(client_); }

private:
    uint flags_;
    QString appId_;
    QString client_;
};

class FakeClient : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.SessionManager.Client")

public:
    explicit FakeClient(uint pid) : pid_(pid) {}

public slots:
    uint GetUnixProcessId() { return pid_; }

private:
    uint pid_;
};

// The session manager's inhibitor list and its two signals.
class FakeSessionManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.SessionManager")

public:
    explicit FakeSessionManager(DbusPeer& peer) : peer_(peer) {}

    void add(const QString& path, uint flags, const QString& appId, const QString& client,
             bool announce = true) {
        auto inhibitor = std::make_unique<FakeInhibitor>(flags, appId, client);
        peer_.serve(path, inhibitor.get(), QDBusConnection::ExportAllSlots);
        inhibitors_.push_back(std::move(inhibitor));
        paths_.append(QDBusObjectPath(path));
        if (announce)
            peer_.announce(kManagerPath, kManager, QStringLiteral("InhibitorAdded"),
                           {QVariant::fromValue(QDBusObjectPath(path))});
    }
    void remove(const QString& path) {
        paths_.removeAll(QDBusObjectPath(path));
        peer_.announce(kManagerPath, kManager, QStringLiteral("InhibitorRemoved"),
                       {QVariant::fromValue(QDBusObjectPath(path))});
    }

public slots:
    QList<QDBusObjectPath> GetInhibitors() { return paths_; }

private:
    DbusPeer& peer_;
    std::vector<std::unique_ptr<FakeInhibitor>> inhibitors_;
    QList<QDBusObjectPath> paths_;
};

class DbusVideoProbeTest : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_SESSION_BUS(); }

    bool ownerBecomes(DbusVideoProbe& probe, const std::optional<VideoOwner>& expected) {
        const bool reached = waitUntil([&] { return probe.videoOwner(windowed) == expected; });
        if (!reached && probe.videoOwner(windowed))
            ADD_FAILURE() << "the owner is " << probe.videoOwner(windowed)->name.toStdString();
        return reached;
    }

    // The fakes' process, as if it showed a window.
    QList<WindowedProcess> windowed{{kFakePid, {}}};
};

TEST_F(DbusVideoProbeTest, FollowsPlayersAsTheyComePlayPauseAndGo) {
    // Already playing when the probe starts: found by listing the bus.
    PlayerPeer films(QStringLiteral("films"), QStringLiteral("Films"), QStringLiteral("Playing"),
                     kFilm);
    DbusVideoProbe probe(QDBusConnection::sessionBus(), kNotUs);
    ASSERT_TRUE(ownerBecomes(probe, VideoOwner{kFakePid, "Films"}));
    EXPECT_EQ(probe.videoOwner({}), std::nullopt) << "a player without a window";

    films.plays(QStringLiteral("Paused"));
    ASSERT_TRUE(ownerBecomes(probe, std::nullopt));

    // A newcomer is read when its name appears; its music holds nothing back,
    // its next track, a film, does, and its renaming is heard.
    auto music = std::make_unique<PlayerPeer>(QStringLiteral("music"), QStringLiteral("Music"),
                                              QStringLiteral("Playing"), kSong);
    runEventLoop(200ms);
    EXPECT_EQ(probe.videoOwner(windowed), std::nullopt);
    music->switchesTo(kFilm);
    ASSERT_TRUE(ownerBecomes(probe, VideoOwner{kFakePid, "Music"}));
    music->changes(QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Identity"),
                   QStringLiteral("Music Box"));
    ASSERT_TRUE(ownerBecomes(probe, VideoOwner{kFakePid, "Music Box"}));
    // A track change announced without its value is read back.
    music->switchesTo(kSong, false);
    ASSERT_TRUE(ownerBecomes(probe, std::nullopt));
    music->switchesTo(kFilm);
    ASSERT_TRUE(ownerBecomes(probe, VideoOwner{kFakePid, "Music Box"}));
    music.reset();
    ASSERT_TRUE(ownerBecomes(probe, std::nullopt));

    // Someone else's PropertiesChanged on the players' path changes nothing.
    DbusPeer impostor(QStringLiteral("impostor"));
    impostor.announce(kPlayerPath, kProperties, QStringLiteral("PropertiesChanged"),
                      {QStringLiteral("org.mpris.MediaPlayer2.Player"),
                       QVariantMap{{QStringLiteral("PlaybackStatus"), QStringLiteral("Playing")}},
                       QStringList()});
    runEventLoop(100ms);
    EXPECT_EQ(probe.videoOwner(windowed), std::nullopt);
    // A change announced without its value is read back.
    films.plays(QStringLiteral("Playing"), false);
    ASSERT_TRUE(ownerBecomes(probe, VideoOwner{kFakePid, "Films"}));
}

TEST_F(DbusVideoProbeTest, OurOwnPlayerIsNoVideo) {
    PlayerPeer ours(QStringLiteral("ours"), QStringLiteral("Tessilor"), QStringLiteral("Playing"),
                    kFilm);
    DbusVideoProbe probe; // this process is Tessilor
    DbusVideoProbe watcher(QDBusConnection::sessionBus(), kNotUs);
    ASSERT_TRUE(ownerBecomes(watcher, VideoOwner{kFakePid, "Tessilor"}));
    EXPECT_EQ(probe.videoOwner(windowed), std::nullopt);
}

TEST_F(DbusVideoProbeTest, AnIdleInhibitorOfTheSessionManagerComesFirst) {
    DbusPeer session(QStringLiteral("fake-session-manager"));
    FakeSessionManager manager(session);
    FakeClient client(4242);
    session.serve(kManagerPath, &manager, QDBusConnection::ExportAllSlots);
    session.serve(QStringLiteral("/org/gnome/SessionManager/Client1"), &client,
                  QDBusConnection::ExportAllSlots);
    // Held before the probe starts, and only against suspending.
    manager.add(QStringLiteral("/org/gnome/SessionManager/Inhibitor1"), 4, QStringLiteral("Backup"),
                QStringLiteral("/"), false);
    session.own(kManager);
    PlayerPeer films(QStringLiteral("films"), QStringLiteral("Films"), QStringLiteral("Playing"),
                     kFilm);

    // The client's process and a browser show windows.
    windowed.append({{4242, {}}, {4343, {QStringLiteral("Navigator"), QStringLiteral("browser")}}});
    DbusVideoProbe probe(QDBusConnection::sessionBus(), kNotUs);
    ASSERT_TRUE(ownerBecomes(probe, VideoOwner{kFakePid, "Films"}));

    manager.add(QStringLiteral("/org/gnome/SessionManager/Inhibitor2"), 8 | 4,
                QStringLiteral("org.example.Video"),
                QStringLiteral("/org/gnome/SessionManager/Client1"));
    ASSERT_TRUE(ownerBecomes(probe, VideoOwner{4242, "org.example.Video"}));
    manager.remove(QStringLiteral("/org/gnome/SessionManager/Inhibitor2"));
    ASSERT_TRUE(ownerBecomes(probe, VideoOwner{kFakePid, "Films"}));

    // Without a registered client the holder is the window named like its app id.
    manager.add(QStringLiteral("/org/gnome/SessionManager/Inhibitor3"), 8,
                QStringLiteral("Browser"), QStringLiteral("/"));
    ASSERT_TRUE(ownerBecomes(probe, VideoOwner{4343, "Browser"}));
    // A session manager that leaves takes its inhibitors along.
    ASSERT_TRUE(session.bus().unregisterService(kManager));
    ASSERT_TRUE(ownerBecomes(probe, VideoOwner{kFakePid, "Films"}));
}

TEST_F(DbusVideoProbeTest, NoBusMeansNoVideo) {
    DbusVideoProbe probe(QDBusConnection(QStringLiteral("no such connection")), kNotUs);
    runEventLoop(50ms);
    EXPECT_EQ(probe.videoOwner({{kFakePid, {}}}), std::nullopt);
}

} // namespace

#include "DbusVideoProbeTest.moc"
