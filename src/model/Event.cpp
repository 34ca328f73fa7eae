#include "model/Event.h"

const RecordSchema& Event::schema() {
    static const RecordSchema entity{
        QStringLiteral("Event"),
        {{QStringLiteral("id"), FieldType::text, false, {}, true},
         {QStringLiteral("timestamp"), FieldType::date, false, {}, false, true},
         {QStringLiteral("kindRaw"), FieldType::text},
         {QStringLiteral("reason"), FieldType::text, true},
         {QStringLiteral("payload"), FieldType::bytes}},
        true,
        [] { return new Event; },
        // The events of one kind by time (the event viewer's pages of one kind, newest first).
        {{QStringLiteral("kindRaw"), QStringLiteral("timestamp")}}};
    return entity;
}

Event::Event() : Record(schema()) {}

Event::Event(const QUuid& id, const QDateTime& timestamp, EventKind kind,
             const std::optional<QString>& reason, const EventPayload& payload)
    : Event() {
    setId(id);
    setTimestamp(timestamp);
    setKindRaw(rawValue(kind));
    setReason(reason);
    setPayload(payload.encoded());
}
