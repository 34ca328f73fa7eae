#pragma once

#include "platform/Clock.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class NotificationService;
class SystemSignals;

// A notification to be posted at a given instant.
struct NotificationRequest {
    QString id;
    QDateTime fireAt; // the instant to post it; callers round it as their trigger needs
    QString title;
    QString body;

    friend bool operator==(const NotificationRequest&, const NotificationRequest&) = default;
};

// The notifications waiting to be posted. Linux's notification servers only
// show what is posted now, so Tessilor keeps the pending requests itself, in
// memory: one one-shot timer each, posted through the NotificationService when
// it falls due and forgotten then. Nothing survives a restart; the owner
// re-arms the schedule at launch.
//
// Timers count running time, which stands still while the machine sleeps, so
// on every wake the schedule looks at the wall clock again: requests that fell
// due during the sleep are posted at once (they were accepted as pending, as a
// notification centre would deliver them on wake), the rest are re-armed.
class NotificationSchedule {
public:
    NotificationSchedule(Clock& clock, NotificationService& service, SystemSignals& systemSignals);
    ~NotificationSchedule();
    NotificationSchedule(const NotificationSchedule&) = delete;
    NotificationSchedule& operator=(const NotificationSchedule&) = delete;

    // Replaces every pending request whose identifier begins with `family` by
    // `requests`. Pending requests of other families stay, unless one of
    // `requests` has the same identifier; notifications already posted stay
    // on screen. A request whose time is not later than now is dropped, never
    // posted late; of two requests with one identifier the later one counts.
    void replace(const QString& family, const QList<NotificationRequest>& requests);

    // The requests still to be posted, earliest first (ties in the order added).
    QList<NotificationRequest> pending() const;

private:
    struct Entry {
        NotificationRequest request;
        std::uint64_t order = 0; // the order added, for ties
        TimerHandle timer;
    };

    void add(const NotificationRequest& request);
    void arm(Entry& entry);
    void fire(const QString& id);
    void catchUp();
    void removeWhere(const std::function<bool(const Entry&)>& predicate);

    Clock& clock_;
    NotificationService& service_;
    std::vector<Entry> entries_;
    std::uint64_t nextOrder_ = 0;
    QObject receiver_; // disconnects the wake signal when the schedule goes
};
