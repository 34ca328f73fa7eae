/*
 * Keeps the pending requests in one vector and gives each a one-shot timer. A request goes from
 * replace() through add() and arm() to a timer, whose callback fire() removes it and posts it. A
 * wake from sleep leads to catchUp(), which uses the same fire() and arm(). Timers find their
 * entry by identifier, since entries move within the vector as it grows and shrinks.
 */
#include "platform/NotificationSchedule.h"

#include "platform/NotificationService.h"
#include "platform/SystemSignals.h"

#include <algorithm>

NotificationSchedule::NotificationSchedule(Clock& clock, NotificationService& service,
                                           SystemSignals& systemSignals)
    : clock_(clock), service_(service) {
    QObject::connect(&systemSignals, &SystemSignals::machineWoke, &receiver_,
                     [this] { catchUp(); });
}

NotificationSchedule::~NotificationSchedule() = default;

void NotificationSchedule::replace(const QString& family,
                                   const QList<NotificationRequest>& requests) {
    // A plain prefix test: family "break" also removes "breakfast-1". This runs even when
    // `requests` is empty, which is how a family is cleared.
    removeWhere([&](const Entry& e) { return e.request.id.startsWith(family); });
    const QDateTime now = clock_.now();
    for (const NotificationRequest& request : requests) {
        // All requests are measured against one reading of the clock, and one due exactly now is
        // dropped too. The check precedes the removal below, so a dropped request leaves a pending
        // one with its identifier in place.
        if (!request.fireAt.isValid() || request.fireAt <= now)
            continue;
        removeWhere([&](const Entry& e) { return e.request.id == request.id; });
        add(request);
    }
}

QList<NotificationRequest> NotificationSchedule::pending() const {
    std::vector<const Entry*> sorted;
    sorted.reserve(entries_.size());
    for (const Entry& e : entries_)
        sorted.push_back(&e);
    // std::sort does not keep equal elements in order; the unique `order` settles ties. Sorting
    // pointers spares moving whole entries with their timers.
    std::sort(sorted.begin(), sorted.end(), [](const Entry* a, const Entry* b) {
        if (a->request.fireAt != b->request.fireAt)
            return a->request.fireAt < b->request.fireAt;
        return a->order < b->order;
    });
    QList<NotificationRequest> result;
    result.reserve(qsizetype(sorted.size()));
    for (const Entry* e : sorted)
        result.append(e->request);
    return result;
}

void NotificationSchedule::add(const NotificationRequest& request) {
    entries_.push_back({request, nextOrder_++, {}});
    arm(entries_.back());
}

void NotificationSchedule::arm(Entry& entry) {
    // The time may pass between the check in replace() and this second reading: 2 ms late gives
    // -2, raised to 0, so the timer is due at once.
    const qint64 delay = std::max<qint64>(clock_.now().msecsTo(entry.request.fireAt), 0);
    entry.timer = clock_.after(Clock::Duration{delay}, [this, id = entry.request.id] { fire(id); });
}

void NotificationSchedule::fire(const QString& id) {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const Entry& e) { return e.request.id == id; });
    if (found == entries_.end())
        return;
    // Copied because erasing destroys the entry. Erasing before posting means that anything post()
    // sets off no longer finds the request pending.
    const NotificationRequest request = found->request;
    entries_.erase(found); // ends this very timer; the clocks allow that from its callback
    service_.post(request.id, request.title, request.body);
}

void NotificationSchedule::catchUp() {
    // Post what fell due during the sleep in time order, then wait for the rest afresh.
    const QDateTime now = clock_.now();
    // pending() returns a copy, so fire() can erase entries while this loop runs.
    for (const NotificationRequest& request : pending()) {
        if (request.fireAt <= now)
            fire(request.id);
    }
    // A timer set for 10 minutes that ran for 2 before 5 minutes of sleep would still wait 8;
    // arming it again from the wall clock makes that 3.
    for (Entry& entry : entries_)
        arm(entry);
}

void NotificationSchedule::removeWhere(const std::function<bool(const Entry&)>& predicate) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), predicate), entries_.end());
}
