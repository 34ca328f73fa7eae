#pragma once

#include "values/Enumerations.h"
#include "db/Record.h"

#include <optional>

class ScheduledSession;

Q_MOC_INCLUDE("model/ScheduledSession.h")

// The account of one block of a run. Block records grow with every block
// ever run, so they are queried by occurrence key and time, never loaded
// whole. The session engine's records name their occurrence by its key and
// have no session; only records restored as a session's carried state link
// to that session (and are deleted with it).
class BlockRecord : public Record {
    Q_OBJECT
    Q_PROPERTY(qint64 blockIndex READ blockIndex WRITE setBlockIndex NOTIFY changed)
    Q_PROPERTY(QString activity READ activity WRITE setActivity NOTIFY changed)
    Q_PROPERTY(qint64 plannedMinutes READ plannedMinutes WRITE setPlannedMinutes NOTIFY changed)
    Q_PROPERTY(qint64 actualMinutes READ actualMinutes WRITE setActualMinutes NOTIFY changed)
    Q_PROPERTY(QString outcomeRaw READ outcomeRaw WRITE setOutcomeRaw NOTIFY changed)
    Q_PROPERTY(ScheduledSession* session READ session WRITE setSession NOTIFY changed)
    // Optional fields: none is an undefined value.
    Q_PROPERTY(
        QVariant occurrenceID READ occurrenceIDValue WRITE setOccurrenceIDValue NOTIFY changed)
    Q_PROPERTY(QVariant recordedAt READ recordedAtValue WRITE setRecordedAtValue NOTIFY changed)
    Q_PROPERTY(QVariant kindRaw READ kindRawValue WRITE setKindRawValue NOTIFY changed)

public:
    enum Field {
        fBlockIndex, fActivity, fPlannedMinutes, fActualMinutes, fOutcomeRaw, fSession,
        fOccurrenceID, fRecordedAt, fKindRaw
    };
    static const RecordSchema& schema();

    // The creator then sets occurrenceID, recordedAt and kindRaw, or session.
    BlockRecord(qint64 blockIndex, const QString& activity, qint64 plannedMinutes,
                qint64 actualMinutes, BlockOutcome outcome);

    // The block's own index, not its position in the run.
    qint64 blockIndex() const { return integerAt(fBlockIndex); }
    void setBlockIndex(qint64 v) { setValue(fBlockIndex, v); }
    QString activity() const { return textAt(fActivity); }
    void setActivity(const QString& v) { setValue(fActivity, v); }
    qint64 plannedMinutes() const { return integerAt(fPlannedMinutes); }
    void setPlannedMinutes(qint64 v) { setValue(fPlannedMinutes, v); }
    qint64 actualMinutes() const { return integerAt(fActualMinutes); }
    void setActualMinutes(qint64 v) { setValue(fActualMinutes, v); }
    // Readers construct the outcome and the kind from the raw texts themselves.
    QString outcomeRaw() const { return textAt(fOutcomeRaw); }
    void setOutcomeRaw(const QString& v) { setValue(fOutcomeRaw, v); }
    ScheduledSession* session() const;
    // Also tells the old and the new session that their block record lists changed.
    void setSession(ScheduledSession* session);
    std::optional<QString> occurrenceID() const { return optionalTextAt(fOccurrenceID); }
    void setOccurrenceID(const std::optional<QString>& v) {
        setValue(fOccurrenceID, optionalValue(v));
    }
    QVariant occurrenceIDValue() const { return value(fOccurrenceID); }
    void setOccurrenceIDValue(const QVariant& v) { setValue(fOccurrenceID, v); }
    std::optional<QDateTime> recordedAt() const { return optionalDateAt(fRecordedAt); }
    void setRecordedAt(const std::optional<QDateTime>& v) {
        setValue(fRecordedAt, optionalValue(v));
    }
    QVariant recordedAtValue() const { return value(fRecordedAt); }
    void setRecordedAtValue(const QVariant& v) { setValue(fRecordedAt, v); }
    std::optional<QString> kindRaw() const { return optionalTextAt(fKindRaw); }
    void setKindRaw(const std::optional<QString>& v) { setValue(fKindRaw, optionalValue(v)); }
    QVariant kindRawValue() const { return value(fKindRaw); }
    void setKindRawValue(const QVariant& v) { setValue(fKindRaw, v); }

private:
    BlockRecord();
};
