#pragma once

#include "values/Enumerations.h"
#include "db/Record.h"

#include <optional>

class BlockRecord;

Q_MOC_INCLUDE("model/BlockRecord.h")

// A session template placed on the calendar, once or repeating. It names its
// template by id only. Its status, start, block progress and block records
// are state carried through backups; the session engine keeps a run's state
// on the occurrence record instead.
class ScheduledSession : public Record {
    Q_OBJECT
    Q_PROPERTY(QString id READ id WRITE setId NOTIFY changed)
    Q_PROPERTY(QString templateID READ templateID WRITE setTemplateID NOTIFY changed)
    Q_PROPERTY(QDateTime scheduledStart READ scheduledStart WRITE setScheduledStart NOTIFY changed)
    // Optional fields: none is an undefined value.
    Q_PROPERTY(QVariant recurrenceFrequencyRaw READ recurrenceFrequencyRawValue WRITE
                   setRecurrenceFrequencyRawValue NOTIFY changed)
    Q_PROPERTY(QList<qint64> recurrenceWeekdays READ recurrenceWeekdays WRITE setRecurrenceWeekdays
                   NOTIFY changed)
    Q_PROPERTY(QVariant recurrenceStart READ recurrenceStartValue WRITE setRecurrenceStartValue
                   NOTIFY changed)
    Q_PROPERTY(
        QVariant recurrenceEnd READ recurrenceEndValue WRITE setRecurrenceEndValue NOTIFY changed)
    Q_PROPERTY(QString statusRaw READ statusRaw WRITE setStatusRaw NOTIFY changed)
    Q_PROPERTY(QVariant startedAt READ startedAtValue WRITE setStartedAtValue NOTIFY changed)
    Q_PROPERTY(qint64 blockProgress READ blockProgress WRITE setBlockProgress NOTIFY changed)
    Q_PROPERTY(QList<BlockRecord*> blockRecords READ blockRecords NOTIFY changed)

public:
    enum Field {
        fId, fTemplateID, fScheduledStart, fRecurrenceFrequencyRaw, fRecurrenceWeekdays,
        fRecurrenceStart, fRecurrenceEnd, fStatusRaw, fStartedAt, fBlockProgress
    };
    static const RecordSchema& schema();

    // A pending session that does not repeat.
    ScheduledSession(const QString& id, const QString& templateID, const QDateTime& scheduledStart);

    QString id() const { return textAt(fId); }
    void setId(const QString& v) { setValue(fId, v); }
    QString templateID() const { return textAt(fTemplateID); }
    void setTemplateID(const QString& v) { setValue(fTemplateID, v); }
    QDateTime scheduledStart() const { return dateAt(fScheduledStart); }
    void setScheduledStart(const QDateTime& v) { setValue(fScheduledStart, v); }
    // Readers construct the frequency themselves: text that names none means
    // the session does not repeat.
    std::optional<QString> recurrenceFrequencyRaw() const {
        return optionalTextAt(fRecurrenceFrequencyRaw);
    }
    void setRecurrenceFrequencyRaw(const std::optional<QString>& v) {
        setValue(fRecurrenceFrequencyRaw, optionalValue(v));
    }
    QVariant recurrenceFrequencyRawValue() const { return value(fRecurrenceFrequencyRaw); }
    void setRecurrenceFrequencyRawValue(const QVariant& v) { setValue(fRecurrenceFrequencyRaw, v); }
    // Weekday numbers (1 = Sunday … 7), kept as written; readers drop others.
    QList<qint64> recurrenceWeekdays() const { return integerListAt(fRecurrenceWeekdays); }
    void setRecurrenceWeekdays(const QList<qint64>& v) { setIntegerList(fRecurrenceWeekdays, v); }
    std::optional<QDateTime> recurrenceStart() const { return optionalDateAt(fRecurrenceStart); }
    void setRecurrenceStart(const std::optional<QDateTime>& v) {
        setValue(fRecurrenceStart, optionalValue(v));
    }
    QVariant recurrenceStartValue() const { return value(fRecurrenceStart); }
    void setRecurrenceStartValue(const QVariant& v) { setValue(fRecurrenceStart, v); }
    std::optional<QDateTime> recurrenceEnd() const { return optionalDateAt(fRecurrenceEnd); }
    void setRecurrenceEnd(const std::optional<QDateTime>& v) {
        setValue(fRecurrenceEnd, optionalValue(v));
    }
    QVariant recurrenceEndValue() const { return value(fRecurrenceEnd); }
    void setRecurrenceEndValue(const QVariant& v) { setValue(fRecurrenceEnd, v); }
    QString statusRaw() const { return textAt(fStatusRaw); }
    void setStatusRaw(const QString& v) { setValue(fStatusRaw, v); }
    std::optional<QDateTime> startedAt() const { return optionalDateAt(fStartedAt); }
    void setStartedAt(const std::optional<QDateTime>& v) { setValue(fStartedAt, optionalValue(v)); }
    QVariant startedAtValue() const { return value(fStartedAt); }
    void setStartedAtValue(const QVariant& v) { setValue(fStartedAt, v); }
    qint64 blockProgress() const { return integerAt(fBlockProgress); }
    void setBlockProgress(qint64 v) { setValue(fBlockProgress, v); }
    // Only the block records a backup carries as this session's state; the
    // session engine's records name their occurrence instead.
    QList<BlockRecord*> blockRecords() const;
    void addBlockRecord(BlockRecord* record);

    // Text that names no status reads as pending.
    SessionStatus status() const { return enumFromRaw(statusRaw(), SessionStatus::pending); }
    void setStatus(SessionStatus status) { setStatusRaw(rawValue(status)); }

private:
    ScheduledSession();
};
