#pragma once

#include "core/Calendar.h"
#include "platform/SystemSnapshot.h"
#include "values/Enumerations.h"
#include "values/SettingsFile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The settings that decide whether an armed lock may engage.
struct EngagePolicy {
    QStringList callApps;
    QList<SettingsFile::OffTimeBlock> offTimeBlocks;
    VideoDeferral videoDeferral = VideoDeferral::always;
    double typingQuietSeconds = 4;
    Calendar calendar;
    bool waitDuringCalls = true;
    // Whether a stored call app names the front application; exact text when
    // not set.
    std::function<bool(const QString& stored, const QString& appId)> sameApp;

    EngagePolicy(QStringList apps, QList<SettingsFile::OffTimeBlock> blocks, VideoDeferral deferral,
                 double quietSeconds, Calendar zoneCalendar)
        : callApps(std::move(apps)), offTimeBlocks(std::move(blocks)), videoDeferral(deferral),
          typingQuietSeconds(quietSeconds), calendar(std::move(zoneCalendar)) {}

    // What applies when the settings cannot be read.
    static EngagePolicy defaults(Calendar calendar) {
        return EngagePolicy({}, {}, VideoDeferral::always, 4, std::move(calendar));
    }
};

// One reason why a lock still waits, with the text the tray menu shows.
struct EngageBlocker {
    enum class Kind {
        fullScreen,
        videoPlaying,
        callAppFrontmost,
        typing,
        cameraInUse,
        mouseButtonHeld,
        offTime,
        noAccessibility,
    };

    Kind kind = Kind::offTime;
    QString app;             // fullScreen, videoPlaying: the name; callAppFrontmost: the id
    bool fullScreen = false; // videoPlaying
    double secondsAgo = 0;   // typing

    static EngageBlocker fullScreenApp(QString app) { return {Kind::fullScreen, std::move(app)}; }
    static EngageBlocker videoPlaying(QString app, bool fullScreen) {
        return {Kind::videoPlaying, std::move(app), fullScreen};
    }
    static EngageBlocker callAppFrontmost(QString appID) {
        return {Kind::callAppFrontmost, std::move(appID)};
    }
    static EngageBlocker typing(double secondsAgo) { return {Kind::typing, {}, false, secondsAgo}; }
    static EngageBlocker of(Kind kind) { return {kind, {}}; }

    QString description() const;

    friend bool operator==(const EngageBlocker&, const EngageBlocker&) = default;
};

namespace EngageConditions {

// Every blocker that applies, at most one of each, in the order of Kind's
// reasons as the tray shows them: the capability, full screen, video, calls,
// typing, mouse, off-time.
QList<EngageBlocker> blockers(const SystemSnapshot& snapshot, const EngagePolicy& policy);
bool canEngage(const SystemSnapshot& snapshot, const EngagePolicy& policy);

// Whether the instant lies inside one of the blocks, read in `calendar`. A
// block whose end is before its start runs past midnight into the next day;
// its weekdays name the day it starts. Malformed blocks are ignored.
bool isInOffTime(const QDateTime& instant, const QList<SettingsFile::OffTimeBlock>& blocks,
                 const Calendar& calendar);

// Whether a block can ever hold a lock back: it has a day and two readable
// times that differ. A new block (no days, no times) does not.
bool offTimeBlockActs(const SettingsFile::OffTimeBlock& block);

// "H:mm" or "HH:mm" as minutes after midnight; none when malformed.
std::optional<int> parseHHmm(const QString& text);

} // namespace EngageConditions
