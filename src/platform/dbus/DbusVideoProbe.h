#pragma once

#include "platform/VideoProbe.h"
#include "platform/dbus/VideoOwnerRule.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>

#include <functional>

class QDBusMessage;

// The video owner from the session bus: idle inhibitors held with the session
// manager (org.gnome.SessionManager) and MPRIS players playing a video file
// (their "Playing" and the address of their track, read by its content).
//
// Event-driven: the probe follows the bus's signals (players appearing and
// leaving, their PropertiesChanged, the session manager's InhibitorAdded and
// InhibitorRemoved) from construction on and reads each newcomer once with
// asynchronous calls. videoOwner() then answers from what those signals keep
// current, without a call of its own, so a hung peer can never stall the lock
// controller's 2-second checks. Until the first answers arrive, and on a bus
// without these services, the answer is none.
//
// An inhibitor's holder is known only through its session client
// (GetClientId, then the client's GetUnixProcessId); the session manager does
// not say which connection made it. Inhibitors made through
// org.freedesktop.ScreenSaver (outside GNOME's session manager) cannot be
// listed by anyone and are not seen, nor can an X screensaver suspension (how
// mpv keeps an X11 display awake): such a player counts through MPRIS only.
class DbusVideoProbe final : public QObject, public VideoProbe {
    Q_OBJECT

public:
    // `ownPid` and `procRoot` are the defaults except in tests.
    explicit DbusVideoProbe(QDBusConnection bus = QDBusConnection::sessionBus(), qint64 ownPid = -1,
                            QByteArray procRoot = "/proc", QObject* parent = nullptr);
    ~DbusVideoProbe() override;

    std::optional<VideoOwner> videoOwner(const QList<WindowedProcess>& windowed) override;

private slots:
    void ownerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);
    void propertiesChanged(const QDBusMessage& message);
    void inhibitorAdded(const QDBusObjectPath& path);
    void inhibitorRemoved(const QDBusObjectPath& path);

private:
    using Answer = std::function<void(const QList<QVariant>& arguments)>;
    void ask(const QDBusMessage& call, Answer answer);
    void ownerCall(const QString& method, const QVariantList& arguments, Answer answer);

    void listPlayers();
    void playerAppeared(const QString& busName, const QString& owner);
    void readPlayback(const QString& busName, const QString& owner);
    MediaPlayer* player(const QString& busName, const QString& owner);

    void listInhibitors();
    void readInhibitor(const QString& path);
    IdleInhibitor* inhibitor(const QString& path);

    QDBusConnection bus_;
    qint64 ownPid_;
    QByteArray procRoot_;
    QMap<QString, MediaPlayer> players_; // by bus name, so the choice is stable
    QList<IdleInhibitor> inhibitors_;    // in the order the session manager gave them
};
