/*
 * Decides whether a lock may engage now. blockers compares a system snapshot with the policy and
 * collects the reasons to wait; canEngage asks only whether that list is empty, and description
 * turns a reason into text. Off-time is judged by isInOffTime, which works in minutes after
 * midnight obtained from parseHHmm. The functions keep no state of their own and take the time
 * from the snapshot.
 */
#include "lock/EngageConditions.h"

#include <cmath>

QString EngageBlocker::description() const {
    switch (kind) {
    case Kind::fullScreen:
        return app + u" is full screen"_qs;
    case Kind::videoPlaying:
        return app + (fullScreen ? u" is playing full-screen video"_qs : u" is playing video"_qs);
    case Kind::callAppFrontmost:
        return u"a call app is in front ("_qs + app + u')';
    case Kind::typing:
        // std::round takes halves away from zero; adding 0 turns -0 into 0.
        return u"typing "_qs + QString::number(std::round(secondsAgo) + 0.0, 'f', 0) + u" s ago"_qs;
    case Kind::cameraInUse:
        return u"the camera is in use"_qs;
    case Kind::mouseButtonHeld:
        return u"a mouse button is held"_qs;
    case Kind::offTime:
        return u"inside an off-time block"_qs;
    case Kind::noAccessibility:
        return u"Accessibility permission is missing"_qs;
    }
    return {};
}

namespace {

// Exact text, case included, unless the policy matches ids its own way.
bool namesCallApp(const EngagePolicy& policy, const QString& appId) {
    for (const QString& stored : policy.callApps) {
        if (policy.sameApp ? policy.sameApp(stored, appId) : stored == appId)
            return true;
    }
    return false;
}

} // namespace

namespace EngageConditions {

QList<EngageBlocker> blockers(const SystemSnapshot& snapshot, const EngagePolicy& policy) {
    QList<EngageBlocker> found;
    if (!snapshot.accessibilityTrusted)
        found.append(EngageBlocker::of(EngageBlocker::Kind::noAccessibility));
    if (snapshot.fullScreenApp)
        found.append(EngageBlocker::fullScreenApp(*snapshot.fullScreenApp));
    if (snapshot.videoPlayingApp) {
        switch (policy.videoDeferral) {
        case VideoDeferral::never:
            break;
        // A video in a window adds nothing under this setting; under always it does, with the flag
        // choosing the wording.
        case VideoDeferral::fullScreenOnly:
            if (snapshot.videoIsFullScreen)
                found.append(EngageBlocker::videoPlaying(*snapshot.videoPlayingApp, true));
            break;
        case VideoDeferral::always:
            found.append(
                EngageBlocker::videoPlaying(*snapshot.videoPlayingApp, snapshot.videoIsFullScreen));
            break;
        }
    }
    // This switch governs both checks: with it off, neither the camera nor a call app in front
    // holds the lock back.
    if (policy.waitDuringCalls) {
        if (snapshot.cameraInUse)
            found.append(EngageBlocker::of(EngageBlocker::Kind::cameraInUse));
        if (snapshot.frontmostBundleID && namesCallApp(policy, *snapshot.frontmostBundleID))
            found.append(EngageBlocker::callAppFrontmost(*snapshot.frontmostBundleID));
    }
    // Strictly less: with a quiet time of 4, input 3.9 seconds ago still blocks and input 4
    // seconds ago does not.
    if (snapshot.secondsSinceKeyboardInput < policy.typingQuietSeconds)
        found.append(EngageBlocker::typing(snapshot.secondsSinceKeyboardInput));
    if (snapshot.mouseButtonHeld)
        found.append(EngageBlocker::of(EngageBlocker::Kind::mouseButtonHeld));
    if (isInOffTime(snapshot.now, policy.offTimeBlocks, policy.calendar))
        found.append(EngageBlocker::of(EngageBlocker::Kind::offTime));
    return found;
}

bool canEngage(const SystemSnapshot& snapshot, const EngagePolicy& policy) {
    return blockers(snapshot, policy).isEmpty();
}

bool isInOffTime(const QDateTime& instant, const QList<SettingsFile::OffTimeBlock>& blocks,
                 const Calendar& calendar) {
    if (blocks.isEmpty() || !instant.isValid())
        return false;
    const QTime wall = calendar.wallTime(instant);
    if (!wall.isValid())
        return false;
    const Weekday today = calendar.weekday(instant);
    // Needed for blocks that began last evening. The subtraction relies on raw values that follow
    // the days in order, and Sunday wraps round to Saturday by hand.
    const Weekday yesterday =
        today == Weekday::sunday ? Weekday::saturday : static_cast<Weekday>(rawValue(today) - 1);
    const int minute = wall.hour() * 60 + wall.minute();

    for (const SettingsFile::OffTimeBlock& block : blocks) {
        const std::optional<int> start = parseHHmm(block.start);
        const std::optional<int> end = parseHHmm(block.end);
        if (!start || !end)
            continue;
        // The start is inside and the end outside: 09:00 to 17:00 covers minutes 540 to 1019.
        // Equal times land here too and match nothing.
        if (*end >= *start) {
            if (block.weekdays.contains(today) && *start <= minute && minute < *end)
                return true;
        } else {
            // Across midnight: the weekdays name the evening the block starts on.
            if (block.weekdays.contains(today) && *start <= minute)
                return true;
            // The morning part belongs to yesterday's entry. A Monday block from 22:00 to 07:00
            // has start 1320 and end 420, so Tuesday 06:59 (419) is inside and Tuesday 07:00 is
            // not.
            if (block.weekdays.contains(yesterday) && minute < *end)
                return true;
        }
    }
    return false;
}

// Has to agree with isInOffTime, which matches nothing for a block without weekdays, with an
// unreadable time or with equal times.
bool offTimeBlockActs(const SettingsFile::OffTimeBlock& block) {
    const std::optional<int> start = parseHHmm(block.start);
    const std::optional<int> end = parseHHmm(block.end);
    return !block.weekdays.isEmpty() && start && end && *start != *end;
}

namespace {

// A whole decimal integer: an optional sign, then ASCII digits only. Values
// far beyond any clock reading saturate, since the caller rejects them anyway.
std::optional<int> parseWholeInteger(QStringView text) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    int value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Another digit is taken in only below 100000, so the value stays under 1000000 and cannot
        // overflow an int. The loop still runs on, because a later non-digit makes the text
        // malformed.
        if (value < 100000)
            value = value * 10 + (c - u'0');
    }
    return negative ? -value : value;
}

} // namespace

std::optional<int> parseHHmm(const QString& text) {
    const QList<QStringView> pieces = QStringView(text).split(u':', Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return std::nullopt;
    const std::optional<int> hour = parseWholeInteger(pieces[0]);
    const std::optional<int> minute = parseWholeInteger(pieces[1]);
    // 23:59 gives 1439 and 24:00 is rejected, so a block that lasts until midnight ends at 00:00
    // and goes through the across-midnight case.
    if (!hour || !minute || *hour < 0 || *hour > 23 || *minute < 0 || *minute > 59)
        return std::nullopt;
    return *hour * 60 + *minute;
}

} // namespace EngageConditions
