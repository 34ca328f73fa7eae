#pragma once

#include "values/EventKind.h"
#include "values/EventPayload.h"

#include <QDateTime>
#include <QList>

#include <optional>

class Event;
class ModelContext;

// How the running program writes and reads its event records. The log holds
// nothing itself: it is the set of Event records in the store.
class EventLog {
public:
    explicit EventLog(ModelContext& context) : context_(context) {}

    // Creates and inserts an event with a new random id; does not save (the
    // caller saves with whatever else it changed).
    Event* append(EventKind kind, const std::optional<QString>& reason, const EventPayload& payload,
                  const QDateTime& at);
    // The events of a kind (or of every kind, unknown kinds included) at or
    // after `since`, oldest first. Throws the store's fetch error.
    QList<Event*> events(std::optional<EventKind> kind = std::nullopt,
                         std::optional<QDateTime> since = std::nullopt) const;

private:
    ModelContext& context_;
};
