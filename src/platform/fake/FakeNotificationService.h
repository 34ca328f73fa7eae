/*
 * Logs posts and withdrawals in two separate lists. `available` only sets what isAvailable() and
 * unavailableReason() answer; post() records either way.
 */
#pragma once

#include "platform/NotificationService.h"

#include <QList>
#include <QStringList>

// Notifications that only record what was posted and withdrawn.
class FakeNotificationService final : public NotificationService {
public:
    struct Posted {
        QString id;
        QString title;
        QString body;

        // Lets a test compare `posted` with a whole expected list.
        friend bool operator==(const Posted&, const Posted&) = default;
    };

    bool isAvailable() override { return available; }
    QString unavailableReason() override { return available ? QString() : reason; }
    void post(const QString& id, const QString& title, const QString& body) override {
        // An id posted twice is kept twice, and withdraw() does not take it out again.
        posted.append({id, title, body});
    }
    void withdraw(const QString& id) override { withdrawn.append(id); }

    QStringList postedIds() const {
        QStringList ids;
        for (const Posted& p : posted)
            ids.append(p.id);
        return ids;
    }

    bool available = true;
    QString reason = QStringLiteral("No notification service is running.");
    QList<Posted> posted; // in the order posted
    QStringList withdrawn;
};
