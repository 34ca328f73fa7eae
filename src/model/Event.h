#pragma once

#include "values/EventKind.h"
#include "values/EventPayload.h"
#include "db/Record.h"

#include <QUuid>
#include <QVariant>

#include <optional>

// One entry of the event log: when it happened, what happened, an optional
// reason and the structured details. Events only grow in number: they are
// queried by time and kind, never loaded whole. Nothing changes an event once
// it is written.
class Event : public Record {
    Q_OBJECT
    Q_PROPERTY(QUuid id READ id WRITE setId NOTIFY changed)
    Q_PROPERTY(QDateTime timestamp READ timestamp WRITE setTimestamp NOTIFY changed)
    Q_PROPERTY(QString kindRaw READ kindRaw WRITE setKindRaw NOTIFY changed)
    Q_PROPERTY(QVariant reason READ reasonVariant WRITE setReasonVariant NOTIFY changed)
    Q_PROPERTY(QByteArray payload READ payload WRITE setPayload NOTIFY changed)

public:
    enum Field { fId, fTimestamp, fKindRaw, fReason, fPayload };
    static const RecordSchema& schema();

    // Stores the payload as the bytes of the one payload encoder; throws the
    // encoder's error (the record is then never made).
    Event(const QUuid& id, const QDateTime& timestamp, EventKind kind,
          const std::optional<QString>& reason, const EventPayload& payload);

    // Kept as text without braces, so the store can index and compare it.
    QUuid id() const { return QUuid::fromString(textAt(fId)); }
    void setId(const QUuid& v) { setValue(fId, v.toString(QUuid::WithoutBraces)); }
    QDateTime timestamp() const { return dateAt(fTimestamp); }
    void setTimestamp(const QDateTime& v) { setValue(fTimestamp, v); }
    QString kindRaw() const { return textAt(fKindRaw); }
    void setKindRaw(const QString& v) { setValue(fKindRaw, v); }
    std::optional<QString> reason() const { return optionalTextAt(fReason); }
    void setReason(const std::optional<QString>& v) { setValue(fReason, optionalValue(v)); }
    QByteArray payload() const { return bytesAt(fPayload); }
    void setPayload(const QByteArray& v) { setValue(fPayload, v); }

    QVariant reasonVariant() const { return value(fReason); }
    void setReasonVariant(const QVariant& v) { setValue(fReason, v); }

    // No kind when the stored text names none (an event of a newer version,
    // say): there is deliberately no fallback kind.
    std::optional<EventKind> kind() const { return eventKindFromRaw(kindRaw()); }
    // The stored payload; bytes that do not decode read as none.
    EventPayload payloadValue() const { return EventPayload::decodedOrNone(payload()); }

private:
    Event();
};
