#pragma once

#include "values/Enumerations.h"
#include "values/SessionBlock.h"
#include "db/Record.h"

#include <QByteArray>

#include <optional>

// What happened to one dated occurrence of a scheduled session: its status
// and the fields of its run, written at every step so a run survives a
// restart. Its id is the occurrence key; its block records name it by that
// key only, so deleting it leaves them.
class OccurrenceRecord : public Record {
    Q_OBJECT
    Q_PROPERTY(QString id READ id WRITE setId NOTIFY changed)
    Q_PROPERTY(QString sessionID READ sessionID WRITE setSessionID NOTIFY changed)
    Q_PROPERTY(QDateTime scheduledStart READ scheduledStart WRITE setScheduledStart NOTIFY changed)
    // Optional fields: none is an undefined value.
    Q_PROPERTY(QVariant mustStartBy READ mustStartByValue WRITE setMustStartByValue NOTIFY changed)
    Q_PROPERTY(QString statusRaw READ statusRaw WRITE setStatusRaw NOTIFY changed)
    Q_PROPERTY(QVariant startedAt READ startedAtValue WRITE setStartedAtValue NOTIFY changed)
    Q_PROPERTY(qint64 blockIndex READ blockIndex WRITE setBlockIndex NOTIFY changed)
    Q_PROPERTY(QVariant blockStartedAt READ blockStartedAtValue WRITE setBlockStartedAtValue NOTIFY
                   changed)
    Q_PROPERTY(QVariant pausedAt READ pausedAtValue WRITE setPausedAtValue NOTIFY changed)
    Q_PROPERTY(QVariant pausedUntil READ pausedUntilValue WRITE setPausedUntilValue NOTIFY changed)
    Q_PROPERTY(QVariant pauseReason READ pauseReasonValue WRITE setPauseReasonValue NOTIFY changed)
    Q_PROPERTY(qint64 resets READ resets WRITE setResets NOTIFY changed)
    Q_PROPERTY(double pausedSeconds READ pausedSeconds WRITE setPausedSeconds NOTIFY changed)
    Q_PROPERTY(QVariant finishedAt READ finishedAtValue WRITE setFinishedAtValue NOTIFY changed)
    Q_PROPERTY(
        QVariant nagSkippedAt READ nagSkippedAtValue WRITE setNagSkippedAtValue NOTIFY changed)
    Q_PROPERTY(QVariant blocksSnapshot READ blocksSnapshotValue WRITE setBlocksSnapshotValue NOTIFY
                   changed)

public:
    enum Field {
        fId, fSessionID, fScheduledStart, fMustStartBy, fStatusRaw, fStartedAt, fBlockIndex,
        fBlockStartedAt, fPausedAt, fPausedUntil, fPauseReason, fResets, fPausedSeconds,
        fFinishedAt, fNagSkippedAt, fBlocksSnapshot
    };
    static const RecordSchema& schema();

    // A pending occurrence with no run yet.
    OccurrenceRecord(const QString& id, const QString& sessionID, const QDateTime& scheduledStart,
                     const std::optional<QDateTime>& mustStartBy);

    QString id() const { return textAt(fId); }
    void setId(const QString& v) { setValue(fId, v); }
    QString sessionID() const { return textAt(fSessionID); }
    void setSessionID(const QString& v) { setValue(fSessionID, v); }
    // After any move of the occurrence (the id keeps the original start).
    QDateTime scheduledStart() const { return dateAt(fScheduledStart); }
    void setScheduledStart(const QDateTime& v) { setValue(fScheduledStart, v); }
    // The end of the start window; none: it has no end.
    std::optional<QDateTime> mustStartBy() const { return optionalDateAt(fMustStartBy); }
    void setMustStartBy(const std::optional<QDateTime>& v) {
        setValue(fMustStartBy, optionalValue(v));
    }
    QVariant mustStartByValue() const { return value(fMustStartBy); }
    void setMustStartByValue(const QVariant& v) { setValue(fMustStartBy, v); }
    QString statusRaw() const { return textAt(fStatusRaw); }
    void setStatusRaw(const QString& v) { setValue(fStatusRaw, v); }
    std::optional<QDateTime> startedAt() const { return optionalDateAt(fStartedAt); }
    void setStartedAt(const std::optional<QDateTime>& v) { setValue(fStartedAt, optionalValue(v)); }
    QVariant startedAtValue() const { return value(fStartedAt); }
    void setStartedAtValue(const QVariant& v) { setValue(fStartedAt, v); }
    // The current block's position in the snapshot, from 0.
    qint64 blockIndex() const { return integerAt(fBlockIndex); }
    void setBlockIndex(qint64 v) { setValue(fBlockIndex, v); }
    std::optional<QDateTime> blockStartedAt() const { return optionalDateAt(fBlockStartedAt); }
    void setBlockStartedAt(const std::optional<QDateTime>& v) {
        setValue(fBlockStartedAt, optionalValue(v));
    }
    QVariant blockStartedAtValue() const { return value(fBlockStartedAt); }
    void setBlockStartedAtValue(const QVariant& v) { setValue(fBlockStartedAt, v); }
    std::optional<QDateTime> pausedAt() const { return optionalDateAt(fPausedAt); }
    void setPausedAt(const std::optional<QDateTime>& v) { setValue(fPausedAt, optionalValue(v)); }
    QVariant pausedAtValue() const { return value(fPausedAt); }
    void setPausedAtValue(const QVariant& v) { setValue(fPausedAt, v); }
    std::optional<QDateTime> pausedUntil() const { return optionalDateAt(fPausedUntil); }
    void setPausedUntil(const std::optional<QDateTime>& v) {
        setValue(fPausedUntil, optionalValue(v));
    }
    QVariant pausedUntilValue() const { return value(fPausedUntil); }
    void setPausedUntilValue(const QVariant& v) { setValue(fPausedUntil, v); }
    std::optional<QString> pauseReason() const { return optionalTextAt(fPauseReason); }
    void setPauseReason(const std::optional<QString>& v) {
        setValue(fPauseReason, optionalValue(v));
    }
    QVariant pauseReasonValue() const { return value(fPauseReason); }
    void setPauseReasonValue(const QVariant& v) { setValue(fPauseReason, v); }
    qint64 resets() const { return integerAt(fResets); }
    void setResets(qint64 v) { setValue(fResets, v); }
    double pausedSeconds() const { return realAt(fPausedSeconds); }
    void setPausedSeconds(double v) { setValue(fPausedSeconds, v); }
    std::optional<QDateTime> finishedAt() const { return optionalDateAt(fFinishedAt); }
    void setFinishedAt(const std::optional<QDateTime>& v) {
        setValue(fFinishedAt, optionalValue(v));
    }
    QVariant finishedAtValue() const { return value(fFinishedAt); }
    void setFinishedAtValue(const QVariant& v) { setValue(fFinishedAt, v); }
    std::optional<QDateTime> nagSkippedAt() const { return optionalDateAt(fNagSkippedAt); }
    void setNagSkippedAt(const std::optional<QDateTime>& v) {
        setValue(fNagSkippedAt, optionalValue(v));
    }
    QVariant nagSkippedAtValue() const { return value(fNagSkippedAt); }
    void setNagSkippedAtValue(const QVariant& v) { setValue(fNagSkippedAt, v); }
    std::optional<QByteArray> blocksSnapshot() const { return optionalBytesAt(fBlocksSnapshot); }
    void setBlocksSnapshot(const std::optional<QByteArray>& v) {
        setValue(fBlocksSnapshot, optionalValue(v));
    }
    QVariant blocksSnapshotValue() const { return value(fBlocksSnapshot); }
    void setBlocksSnapshotValue(const QVariant& v) { setValue(fBlocksSnapshot, v); }

    // Text that names no status reads as pending.
    SessionStatus status() const { return enumFromRaw(statusRaw(), SessionStatus::pending); }
    void setStatus(SessionStatus status) { setStatusRaw(rawValue(status)); }

    // The blocks the run started with, in the form of an override's blocks;
    // none before the start, and for bytes that do not decode.
    std::optional<QList<SessionBlock>> snapshotBlocks() const;
    void setSnapshotBlocks(const QList<SessionBlock>& blocks);

private:
    OccurrenceRecord();
};
