#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QDBusMessage;
class SystemSignals;

// Relays what logind and the screensaver announce to a SystemSignals object:
//   logind's PrepareForSleep(false)                      -> machineWoke
//   our logind session's Unlock                          -> screenUnlocked
//   our session's Active property turning true           -> sessionBecameActive
//   ActiveChanged(false) of org.freedesktop.ScreenSaver
//   or org.gnome.ScreenSaver                             -> screensWoke
// Only signals are listened to; nothing is polled. A missing bus or service
// simply never announces anything. Our session is the one logind names for
// this process (GetSessionByPID), else $XDG_SESSION_ID; without one the
// session's signals are not followed.
class DbusSystemSignals final : public QObject {
    Q_OBJECT

public:
    // The buses and pid are the system's except in tests.
    explicit DbusSystemSignals(SystemSignals& target,
                               QDBusConnection systemBus = QDBusConnection::systemBus(),
                               QDBusConnection sessionBus = QDBusConnection::sessionBus(),
                               qint64 ownPid = -1, QObject* parent = nullptr);
    ~DbusSystemSignals() override;

    // The logind session followed, once found; empty before and without one.
    QString sessionPath() const { return sessionPath_; }

signals:
    // After the session lookup finished, found or not (for tests).
    void sessionLookupFinished();

private slots:
    void prepareForSleep(bool sleeping);
    void unlocked();
    void sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                  const QStringList& invalidated);
    void screenSaverActiveChanged(const QDBusMessage& message);

private:
    void findSession();
    void askSession(const QString& method, const QVariantList& arguments,
                    std::function<void()> otherwise);
    void followSession(const QString& path);
    void readActive();
    void activeIs(bool active, bool announced);

    SystemSignals& target_;
    QDBusConnection system_;
    QDBusConnection session_;
    qint64 ownPid_;
    QString sessionPath_;
    std::optional<bool> active_;
    QHash<QString, bool> screenSaverActive_; // by sender: the last state each announced
};
