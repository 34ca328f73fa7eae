#pragma once

#include "values/SettingsFile.h"
#include "values/SettingsPatch.h"
#include "values/Enumerations.h"
#include "db/Record.h"

#include <QStringList>
#include <QVariant>

#include <optional>

class Deck;

// Every user setting, stored once per store with the id "singleton". It
// converts to and from the settings value (SettingsFile) that the settings
// file, the backup and the settings import carry. Nothing here saves: the
// caller does.
//
// The active-period dates are also offered to views as QVariant properties,
// null when there is no value.
class AppSettings : public Record {
    Q_OBJECT
    Q_PROPERTY(QString id READ id WRITE setId NOTIFY changed)
    Q_PROPERTY(QList<qint64> tierMinutes READ tierMinutes WRITE setTierMinutes NOTIFY changed)
    Q_PROPERTY(bool penaltyMode READ penaltyMode WRITE setPenaltyMode NOTIFY changed)
    Q_PROPERTY(qint64 reminderWindowHours READ reminderWindowHours WRITE setReminderWindowHours NOTIFY changed)
    Q_PROPERTY(qint64 reminderUpcomingDays READ reminderUpcomingDays WRITE setReminderUpcomingDays NOTIFY changed)
    Q_PROPERTY(bool reminderNotifications READ reminderNotifications WRITE setReminderNotifications NOTIFY changed)
    Q_PROPERTY(double typingIdleSeconds READ typingIdleSeconds WRITE setTypingIdleSeconds NOTIFY changed)
    Q_PROPERTY(bool waitDuringCalls READ waitDuringCalls WRITE setWaitDuringCalls NOTIFY changed)
    Q_PROPERTY(qint64 questionGapPercent READ questionGapPercent WRITE setQuestionGapPercent NOTIFY changed)
    Q_PROPERTY(bool menuBarIcon READ menuBarIcon WRITE setMenuBarIcon NOTIFY changed)
    Q_PROPERTY(bool onboardingDone READ onboardingDone WRITE setOnboardingDone NOTIFY changed)
    Q_PROPERTY(qint64 calendarStartHour READ calendarStartHour WRITE setCalendarStartHour NOTIFY changed)
    Q_PROPERTY(QVariant activePeriodStart READ activePeriodStartVariant WRITE setActivePeriodStartVariant NOTIFY changed)
    Q_PROPERTY(QVariant activePeriodEnd READ activePeriodEndVariant WRITE setActivePeriodEndVariant NOTIFY changed)
    Q_PROPERTY(QStringList callPassThroughApps READ callPassThroughApps WRITE setCallPassThroughApps NOTIFY changed)
    Q_PROPERTY(QStringList callApps READ callApps WRITE setCallApps NOTIFY changed)
    Q_PROPERTY(QString videoDeferralRaw READ videoDeferralRaw WRITE setVideoDeferralRaw NOTIFY changed)
    Q_PROPERTY(QStringList browserApps READ browserApps WRITE setBrowserApps NOTIFY changed)
    Q_PROPERTY(QStringList alwaysAllowedApps READ alwaysAllowedApps WRITE setAlwaysAllowedApps NOTIFY changed)
    Q_PROPERTY(bool sabbathMode READ sabbathMode WRITE setSabbathMode NOTIFY changed)
    Q_PROPERTY(qint64 backupReminderDays READ backupReminderDays WRITE setBackupReminderDays NOTIFY changed)
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY changed)
    Q_PROPERTY(QList<SettingsFile::OffTimeBlock> offTimeBlocks READ offTimeBlocks WRITE setOffTimeBlocks NOTIFY changed)
    Q_PROPERTY(bool accessibilityExplained READ accessibilityExplained WRITE setAccessibilityExplained NOTIFY changed)

public:
    enum Field {
        fId, fTierMinutes, fPenaltyMode, fReminderWindowHours, fReminderUpcomingDays,
        fReminderNotifications, fTypingIdleSeconds, fWaitDuringCalls, fQuestionGapPercent,
        fMenuBarIcon, fOnboardingDone, fCalendarStartHour, fActivePeriodStart, fActivePeriodEnd,
        fCallPassThroughApps, fCallApps, fVideoDeferralRaw, fBrowserApps, fAlwaysAllowedApps,
        fSabbathMode, fBackupReminderDays, fLaunchAtLogin, fOffTimeBlocks, fAccessibilityExplained
    };
    static const RecordSchema& schema();
    static inline const QString singletonId = QStringLiteral("singleton");
    // Both apply operations take a ladder only when it has this many rungs.
    static constexpr qsizetype tierCount = 7;

    // The singleton made from a settings value. Only the ladder, the penalty
    // mode, the reminder window, the application lists, the video choice,
    // Sabbath mode, the backup days, launch at login and the off-time blocks
    // are taken from it (the ladder whatever its length); every other field
    // keeps its declared default, and the Accessibility explanation is not
    // yet given.
    explicit AppSettings(const SettingsFile& file);

    QString id() const { return textAt(fId); }
    void setId(const QString& v) { setValue(fId, v); }
    // Minutes of free time after a lock for each rung, lowest rung first.
    QList<qint64> tierMinutes() const { return integerListAt(fTierMinutes); }
    void setTierMinutes(const QList<qint64>& v) { setIntegerList(fTierMinutes, v); }
    bool penaltyMode() const { return booleanAt(fPenaltyMode); }
    void setPenaltyMode(bool v) { setValue(fPenaltyMode, v); }
    qint64 reminderWindowHours() const { return integerAt(fReminderWindowHours); }
    void setReminderWindowHours(qint64 v) { setValue(fReminderWindowHours, v); }
    qint64 reminderUpcomingDays() const { return integerAt(fReminderUpcomingDays); }
    void setReminderUpcomingDays(qint64 v) { setValue(fReminderUpcomingDays, v); }
    bool reminderNotifications() const { return booleanAt(fReminderNotifications); }
    void setReminderNotifications(bool v) { setValue(fReminderNotifications, v); }
    double typingIdleSeconds() const { return realAt(fTypingIdleSeconds); }
    void setTypingIdleSeconds(double v) { setValue(fTypingIdleSeconds, v); }
    bool waitDuringCalls() const { return booleanAt(fWaitDuringCalls); }
    void setWaitDuringCalls(bool v) { setValue(fWaitDuringCalls, v); }
    qint64 questionGapPercent() const { return integerAt(fQuestionGapPercent); }
    void setQuestionGapPercent(qint64 v) { setValue(fQuestionGapPercent, v); }
    bool menuBarIcon() const { return booleanAt(fMenuBarIcon); }
    void setMenuBarIcon(bool v) { setValue(fMenuBarIcon, v); }
    bool onboardingDone() const { return booleanAt(fOnboardingDone); }
    void setOnboardingDone(bool v) { setValue(fOnboardingDone, v); }
    qint64 calendarStartHour() const { return integerAt(fCalendarStartHour); }
    void setCalendarStartHour(qint64 v) { setValue(fCalendarStartHour, v); }
    std::optional<QDateTime> activePeriodStart() const { return optionalDateAt(fActivePeriodStart); }
    void setActivePeriodStart(const std::optional<QDateTime>& v) { setValue(fActivePeriodStart, optionalValue(v)); }
    std::optional<QDateTime> activePeriodEnd() const { return optionalDateAt(fActivePeriodEnd); }
    void setActivePeriodEnd(const std::optional<QDateTime>& v) { setValue(fActivePeriodEnd, optionalValue(v)); }
    QStringList callPassThroughApps() const { return stringListAt(fCallPassThroughApps); }
    void setCallPassThroughApps(const QStringList& v) { setStringList(fCallPassThroughApps, v); }
    QStringList callApps() const { return stringListAt(fCallApps); }
    void setCallApps(const QStringList& v) { setStringList(fCallApps, v); }
    QString videoDeferralRaw() const { return textAt(fVideoDeferralRaw); }
    void setVideoDeferralRaw(const QString& v) { setValue(fVideoDeferralRaw, v); }
    QStringList browserApps() const { return stringListAt(fBrowserApps); }
    void setBrowserApps(const QStringList& v) { setStringList(fBrowserApps, v); }
    QStringList alwaysAllowedApps() const { return stringListAt(fAlwaysAllowedApps); }
    void setAlwaysAllowedApps(const QStringList& v) { setStringList(fAlwaysAllowedApps, v); }
    bool sabbathMode() const { return booleanAt(fSabbathMode); }
    void setSabbathMode(bool v) { setValue(fSabbathMode, v); }
    qint64 backupReminderDays() const { return integerAt(fBackupReminderDays); }
    void setBackupReminderDays(qint64 v) { setValue(fBackupReminderDays, v); }
    bool launchAtLogin() const { return booleanAt(fLaunchAtLogin); }
    void setLaunchAtLogin(bool v) { setValue(fLaunchAtLogin, v); }
    // Kept as compact JSON; bytes that do not decode read as no blocks.
    QList<SettingsFile::OffTimeBlock> offTimeBlocks() const;
    void setOffTimeBlocks(const QList<SettingsFile::OffTimeBlock>& v);
    bool accessibilityExplained() const { return booleanAt(fAccessibilityExplained); }
    void setAccessibilityExplained(bool v) { setValue(fAccessibilityExplained, v); }

    // Text that names no choice reads as `always`.
    VideoDeferral videoDeferral() const {
        return enumFromRaw(videoDeferralRaw(), VideoDeferral::always);
    }
    void setVideoDeferral(VideoDeferral v) { setVideoDeferralRaw(rawValue(v)); }

    QVariant activePeriodStartVariant() const { return value(fActivePeriodStart); }
    void setActivePeriodStartVariant(const QVariant& v) { setValue(fActivePeriodStart, v); }
    QVariant activePeriodEndVariant() const { return value(fActivePeriodEnd); }
    void setActivePeriodEndVariant(const QVariant& v) { setValue(fActivePeriodEnd, v); }

    // The settings as a value (version 1), with each deck's choices keyed by
    // deck id (a later deck with the same id wins); no decks give no map.
    // Changes neither the record nor the decks.
    SettingsFile settingsFile(const QList<Deck*>& decks) const;
    // Overwrites every setting from a whole value; an absent active-period
    // date clears the stored one. A ladder without exactly seven rungs is
    // ignored. The id, the Accessibility flag and the value's decks are left alone.
    void apply(const SettingsFile& file);
    // Writes only the settings the patch holds; a present list is written even
    // when empty. A ladder without exactly seven rungs is ignored, and a patch
    // cannot clear an active-period date. The patch's decks are not read.
    void apply(const SettingsPatch& patch);

private:
    AppSettings();
};
