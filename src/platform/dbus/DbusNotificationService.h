#pragma once

#include "platform/NotificationService.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>

#include <optional>

// Notifications through the desktop's notification server
// (org.freedesktop.Notifications). The server numbers notifications itself;
// this service remembers the number behind each Tessilor identifier, so
// posting an identifier again replaces its notification (replaces_id) and
// withdrawing closes it (CloseNotification). Calls are asynchronous; a post
// or withdrawal made while the server has not yet numbered that identifier
// waits for the number, so a quick re-post never shows two notifications.
//
// Title and body go out as given. We never ask for markup; a server that
// reads markup in bodies anyway may show a stray '<' or '&' differently.
class DbusNotificationService final : public QObject, public NotificationService {
    Q_OBJECT

public:
    explicit DbusNotificationService(QDBusConnection bus = QDBusConnection::sessionBus(),
                                     QObject* parent = nullptr);
    ~DbusNotificationService() override;

    // A notification server runs, or the bus can start one.
    bool isAvailable() override;
    void post(const QString& id, const QString& title, const QString& body) override;
    void withdraw(const QString& id) override;

private slots:
    void closed(uint serverId, uint reason);

private:
    struct Content {
        QString title;
        QString body;
    };
    struct Shown {
        uint serverId = 0;           // the server's number; 0 before the first answer
        bool awaiting = false;       // a Notify is unanswered
        std::optional<Content> next; // posted while awaiting
        bool withdrawn = false;      // withdrawn while awaiting
    };

    void notify(const QString& id, const Content& content);
    void close(uint serverId);

    QDBusConnection bus_;
    QHash<QString, Shown> shown_;
};
