#pragma once

#include "db/Record.h"

#include <QStringList>
#include <QVariant>

#include <optional>

// The application's running state that must survive a restart: the rung of
// the buffer ladder, the lock times, the last backup and heartbeat, the cards
// asked lately and the Sabbath grace or exception in force. One per store,
// with the id "singleton".
//
// Optional fields are also offered to views as QVariant properties, null when
// there is no value.
class AppState : public Record {
    Q_OBJECT
    Q_PROPERTY(QString id READ id WRITE setId NOTIFY changed)
    Q_PROPERTY(qint64 tierIndex READ tierIndex WRITE setTierIndex NOTIFY changed)
    Q_PROPERTY(qint64 tier READ tier WRITE setTier NOTIFY changed)
    Q_PROPERTY(QVariant nextInterruptAt READ nextInterruptAtVariant WRITE setNextInterruptAtVariant NOTIFY changed)
    Q_PROPERTY(QVariant lockClearedAt READ lockClearedAtVariant WRITE setLockClearedAtVariant NOTIFY changed)
    Q_PROPERTY(QVariant lastBackupAt READ lastBackupAtVariant WRITE setLastBackupAtVariant NOTIFY changed)
    Q_PROPERTY(QVariant lastHeartbeatAt READ lastHeartbeatAtVariant WRITE setLastHeartbeatAtVariant NOTIFY changed)
    Q_PROPERTY(QStringList recentlyAskedKeys READ recentlyAskedKeys WRITE setRecentlyAskedKeys NOTIFY changed)
    Q_PROPERTY(QVariant sabbathGraceEnds READ sabbathGraceEndsVariant WRITE setSabbathGraceEndsVariant NOTIFY changed)
    Q_PROPERTY(QVariant sabbathGraceMinutes READ sabbathGraceMinutesVariant WRITE setSabbathGraceMinutesVariant NOTIFY changed)
    Q_PROPERTY(QVariant sabbathExceptionDay READ sabbathExceptionDayVariant WRITE setSabbathExceptionDayVariant NOTIFY changed)

public:
    enum Field {
        fId, fTierIndex, fNextInterruptAt, fLockClearedAt, fLastBackupAt, fLastHeartbeatAt,
        fRecentlyAskedKeys, fSabbathGraceEnds, fSabbathGraceMinutes, fSabbathExceptionDay
    };
    static const RecordSchema& schema();
    static inline const QString singletonId = QStringLiteral("singleton");
    // The ladder has seven rungs, 0 to 6.
    static constexpr qint64 lastTier = 6;

    // A new state: id "singleton", the first rung, no dates, nothing asked yet.
    AppState();

    QString id() const { return textAt(fId); }
    void setId(const QString& v) { setValue(fId, v); }
    qint64 tierIndex() const { return integerAt(fTierIndex); }
    void setTierIndex(qint64 v) { setValue(fTierIndex, v); }
    std::optional<QDateTime> nextInterruptAt() const { return optionalDateAt(fNextInterruptAt); }
    void setNextInterruptAt(const std::optional<QDateTime>& v) { setValue(fNextInterruptAt, optionalValue(v)); }
    std::optional<QDateTime> lockClearedAt() const { return optionalDateAt(fLockClearedAt); }
    void setLockClearedAt(const std::optional<QDateTime>& v) { setValue(fLockClearedAt, optionalValue(v)); }
    std::optional<QDateTime> lastBackupAt() const { return optionalDateAt(fLastBackupAt); }
    void setLastBackupAt(const std::optional<QDateTime>& v) { setValue(fLastBackupAt, optionalValue(v)); }
    std::optional<QDateTime> lastHeartbeatAt() const { return optionalDateAt(fLastHeartbeatAt); }
    void setLastHeartbeatAt(const std::optional<QDateTime>& v) { setValue(fLastHeartbeatAt, optionalValue(v)); }
    // Card keys, newest first.
    QStringList recentlyAskedKeys() const { return stringListAt(fRecentlyAskedKeys); }
    void setRecentlyAskedKeys(const QStringList& v) { setStringList(fRecentlyAskedKeys, v); }
    std::optional<QDateTime> sabbathGraceEnds() const { return optionalDateAt(fSabbathGraceEnds); }
    void setSabbathGraceEnds(const std::optional<QDateTime>& v) { setValue(fSabbathGraceEnds, optionalValue(v)); }
    std::optional<qint64> sabbathGraceMinutes() const { return optionalIntegerAt(fSabbathGraceMinutes); }
    void setSabbathGraceMinutes(const std::optional<qint64>& v) { setValue(fSabbathGraceMinutes, optionalValue(v)); }
    std::optional<QDateTime> sabbathExceptionDay() const { return optionalDateAt(fSabbathExceptionDay); }
    void setSabbathExceptionDay(const std::optional<QDateTime>& v) { setValue(fSabbathExceptionDay, optionalValue(v)); }

    // The rung, kept inside the ladder: tierIndex limited to 0…6. Writing
    // stores the value as given, so raising it from the last rung stores 7
    // (and still reads 6).
    qint64 tier() const;
    void setTier(qint64 v) { setTierIndex(v); }

    QVariant nextInterruptAtVariant() const { return value(fNextInterruptAt); }
    void setNextInterruptAtVariant(const QVariant& v) { setValue(fNextInterruptAt, v); }
    QVariant lockClearedAtVariant() const { return value(fLockClearedAt); }
    void setLockClearedAtVariant(const QVariant& v) { setValue(fLockClearedAt, v); }
    QVariant lastBackupAtVariant() const { return value(fLastBackupAt); }
    void setLastBackupAtVariant(const QVariant& v) { setValue(fLastBackupAt, v); }
    QVariant lastHeartbeatAtVariant() const { return value(fLastHeartbeatAt); }
    void setLastHeartbeatAtVariant(const QVariant& v) { setValue(fLastHeartbeatAt, v); }
    QVariant sabbathGraceEndsVariant() const { return value(fSabbathGraceEnds); }
    void setSabbathGraceEndsVariant(const QVariant& v) { setValue(fSabbathGraceEnds, v); }
    QVariant sabbathGraceMinutesVariant() const { return value(fSabbathGraceMinutes); }
    void setSabbathGraceMinutesVariant(const QVariant& v) { setValue(fSabbathGraceMinutes, v); }
    QVariant sabbathExceptionDayVariant() const { return value(fSabbathExceptionDay); }
    void setSabbathExceptionDayVariant(const QVariant& v) { setValue(fSabbathExceptionDay, v); }
};
