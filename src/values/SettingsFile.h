#pragma once

#include "values/Enumerations.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Every setting as one plain value: the content of settings.json, the settings
// of a full backup, and the defaults from which the settings record is first
// made. A default-made value holds the defaults.
struct SettingsFile {
    // A weekly stretch of time in which no lock engages.
    struct OffTimeBlock {
        QList<Weekday> weekdays;
        QString start; // "HH:mm"
        QString end;   // "HH:mm"

        friend bool operator==(const OffTimeBlock&, const OffTimeBlock&) = default;
    };

    // One deck's choices; an absent part means no choice for it.
    struct DeckSettings {
        std::optional<double> mixWeight;
        std::optional<bool> enabled;
        std::optional<AnswerMode> answerMode;
        std::optional<qint64> currentUnit; // a unit index

        friend bool operator==(const DeckSettings&, const DeckSettings&) = default;

        // Only the parts that are set are written; every key is optional.
        QJsonObject toJson() const;
        static DeckSettings fromJson(const QJsonValue& value, const QString& path = {});
    };

    // A closed range of numbers, both ends included.
    struct Range {
        double lowest = 0;
        double highest = 0;

        constexpr bool contains(double value) const { return value >= lowest && value <= highest; }
    };

    static constexpr qint64 currentVersion = 1;

    // The default application lists, in order. The settings record declares
    // the same lists as its own defaults. (Inline, so they are ready before
    // any static that includes this header.)
    static inline const QStringList defaultCallApps{
        QStringLiteral("com.apple.FaceTime"),
        QStringLiteral("us.zoom.xos"),
        QStringLiteral("com.microsoft.teams2"),
        QStringLiteral("com.microsoft.teams"),
    };
    static inline const QStringList defaultBrowserApps{
        QStringLiteral("com.brave.Browser"),
        QStringLiteral("com.apple.Safari"),
        QStringLiteral("com.google.Chrome"),
        QStringLiteral("company.thebrowser.Browser"),
    };
    // The terminal entry names the system terminal; on Linux the platform's
    // alias table maps it to the installed terminals.
    static inline const QStringList defaultAlwaysAllowedApps{
        QStringLiteral("com.apple.dt.Xcode"),
        QStringLiteral("com.apple.Terminal"),
    };
    // Always-allowed lists that earlier versions shipped as the default. An
    // older store still holding one gets the current default once, when it is
    // migrated; a current store's list is the user's, whatever it holds.
    static inline const QList<QStringList> formerAlwaysAllowedDefaults{
        QStringList{QStringLiteral("com.apple.dt.Xcode")},
    };

    // The bounds the settings check holds numeric settings to, by key (the map
    // keeps them in ascending order of key), and the bound of each rung.
    static const QMap<QString, Range>& numericRanges();
    static constexpr Range tierMinuteRange{1, 600};

    qint64 version = currentVersion;
    QList<qint64> tierMinutes{10, 15, 25, 30, 45, 50, 60}; // lowest rung first
    bool penaltyMode = false;
    qint64 reminderWindowHours = 36;
    qint64 reminderUpcomingDays = 10;
    bool reminderNotifications = false;
    double typingIdleSeconds = 4;
    bool waitDuringCalls = true;
    qint64 questionGapPercent = 20;
    bool menuBarIcon = true;
    bool onboardingDone = false;
    qint64 calendarStartHour = 7;
    std::optional<QDateTime> activePeriodStart;
    std::optional<QDateTime> activePeriodEnd;
    QStringList callPassThroughApps{QStringLiteral("com.apple.FaceTime")};
    QStringList callApps = defaultCallApps;
    VideoDeferral videoDeferral = VideoDeferral::always;
    QStringList browserApps = defaultBrowserApps;
    QStringList alwaysAllowedApps = defaultAlwaysAllowedApps;
    bool sabbathMode = false;
    qint64 backupReminderDays = 7;
    bool launchAtLogin = false;
    QList<OffTimeBlock> offTimeBlocks;
    std::optional<QMap<QString, DeckSettings>> decks; // keyed by deck id

    friend bool operator==(const SettingsFile&, const SettingsFile&) = default;

    // The default value, made once and shared.
    static const SettingsFile& defaults();

    // settings.json. Only "version" is required; any other key that is absent
    // or null takes its default, and a key of the wrong type fails the read.
    // The former names "semesterStart" and "semesterEnd" are read when the
    // current date keys are missing, and never written. The active period and
    // the deck choices are written only when set. Throws DecodingError.
    QJsonObject toJson() const;
    static SettingsFile fromJson(const QJsonValue& value, const QString& path = {});
};
