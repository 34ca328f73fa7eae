#pragma once

#include "values/SettingsFile.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// A settings file read as a change: an absent field leaves that setting as it
// is. Nothing is filled in for a missing field.
struct SettingsPatch {
    qint64 version = SettingsFile::currentVersion;
    std::optional<QList<qint64>> tierMinutes;
    std::optional<bool> penaltyMode;
    std::optional<qint64> reminderWindowHours;
    std::optional<qint64> reminderUpcomingDays;
    std::optional<bool> reminderNotifications;
    std::optional<double> typingIdleSeconds;
    std::optional<bool> waitDuringCalls;
    std::optional<qint64> questionGapPercent;
    std::optional<bool> menuBarIcon;
    std::optional<bool> onboardingDone;
    std::optional<qint64> calendarStartHour;
    std::optional<QDateTime> activePeriodStart;
    std::optional<QDateTime> activePeriodEnd;
    std::optional<QStringList> callPassThroughApps;
    std::optional<QStringList> callApps;
    std::optional<VideoDeferral> videoDeferral;
    std::optional<QStringList> browserApps;
    std::optional<QStringList> alwaysAllowedApps;
    std::optional<bool> sabbathMode;
    std::optional<qint64> backupReminderDays;
    std::optional<bool> launchAtLogin;
    std::optional<QList<SettingsFile::OffTimeBlock>> offTimeBlocks;
    std::optional<QMap<QString, SettingsFile::DeckSettings>> decks;

    friend bool operator==(const SettingsPatch&, const SettingsPatch&) = default;

    // The keys of settings.json, of which only "version" is required; an
    // absent or null key leaves its field unset, a key of the wrong type fails
    // the read. "semesterStart" and "semesterEnd" are read when the current
    // date keys are missing, and never written; unset fields are left out.
    // Throws DecodingError.
    QJsonObject toJson() const;
    static SettingsPatch fromJson(const QJsonValue& value, const QString& path = {});
};
