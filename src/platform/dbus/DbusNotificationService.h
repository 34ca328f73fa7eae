#pragma once

#include "platform/NotificationService.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QStringList>

#include <optional>

// Notifications through the desktop's notification server
// (org.freedesktop.Notifications). The server numbers notifications itself;
// this service remembers the number behind each Tessilor identifier, so
// posting an identifier again replaces its notification (replaces_id) and
// withdrawing closes it (CloseNotification). Calls are asynchronous; a post
// or withdrawal made while the server has not yet numbered that identifier
// waits for the number, so a quick re-post never shows two notifications.
//
// Texts are plain: the title goes out as given, and the body is escaped when
// the server reads markup in bodies (it lists "body-markup" among its
// capabilities, or does not answer), so a '<' or '&' shows as typed. The
// capabilities are asked once, at start; posts wait for the answer. A post
// the server answers with an error is logged with the server's reason.
class DbusNotificationService final : public QObject, public NotificationService {
    Q_OBJECT

public:
    explicit DbusNotificationService(QDBusConnection bus = QDBusConnection::sessionBus(),
                                     QObject* parent = nullptr);
    ~DbusNotificationService() override;

    // A notification server runs, or the bus can start one.
    bool isAvailable() override;
    // No session bus, or nothing on it that shows notifications.
    QString unavailableReason() override;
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
    QString plainBody(const QString& body) const;
    void askCapabilities();
    void close(uint serverId);

    QDBusConnection bus_;
    QHash<QString, Shown> shown_;
    std::optional<bool> bodyMarkup_; // what the server said; none until it answers
    bool askingCapabilities_ = false;
    QStringList waitingIds_; // posted while the server's capabilities were unknown
};
