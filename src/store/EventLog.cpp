#include "store/EventLog.h"

#include "model/Event.h"
#include "core/IsoDate.h"
#include "db/ModelContext.h"

#include <QUuid>

Event* EventLog::append(EventKind kind, const std::optional<QString>& reason,
                       const EventPayload& payload, const QDateTime& at) {
    auto* event = new Event(QUuid::createUuid(), at, kind, reason, payload);
    context_.insert(event);
    return event;
}

QList<Event*> EventLog::events(std::optional<EventKind> kind, std::optional<QDateTime> since) const {
    FetchRequest request;
    if (kind)
        request.where(QStringLiteral("kindRaw"), rawValue(*kind));
    request.where(QStringLiteral("timestamp"), FetchRequest::Op::greaterOrEqual,
                  since.value_or(IsoDate::distantPast()));
    request.sortedBy(QStringLiteral("timestamp"));
    return context_.fetch<Event>(request);
}
