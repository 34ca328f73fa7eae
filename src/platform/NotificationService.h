#pragma once

#include <QString>

// The desktop's notifications, as reminders use them: post one now under
// Tessilor's own identifier (posting the same identifier again replaces it)
// and withdraw it again. A notification that cannot be shown is simply not
// shown; the user is not told (a refused post is written to the log).
class NotificationService {
public:
    NotificationService() = default;
    NotificationService(const NotificationService&) = delete;
    NotificationService& operator=(const NotificationService&) = delete;
    virtual ~NotificationService() = default;

    // Whether the desktop can show notifications at all (on Linux: a
    // notification server runs or can be started). Tessilor treats this as
    // being allowed to post.
    virtual bool isAvailable() = 0;
    // Why notifications cannot be shown, for the user: what is missing. Empty
    // while they can.
    virtual QString unavailableReason() = 0;
    // Title and body are plain text.
    virtual void post(const QString& id, const QString& title, const QString& body) = 0;
    virtual void withdraw(const QString& id) = 0;
};
