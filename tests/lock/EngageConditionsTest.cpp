/*
 * Checks the rules that decide whether the lock may engage. A SystemSnapshot and an EngagePolicy
 * go into EngageConditions, which returns a list of blockers; engaging is allowed exactly when
 * that list is empty. Separate tests cover the texts of the blockers, the parsing of clock times
 * and the off-time blocks, which are read as wall time in a given calendar. The tests are tables
 * of cases, and the fixed dates make weekdays and clock changes predictable.
 */
#include "lock/EngageConditions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Kind = EngageBlocker::Kind;
using Block = SettingsFile::OffTimeBlock;
using Blockers = QList<EngageBlocker>;

const Calendar berlin(QTimeZone("Europe/Berlin"));

// 2025-03-07 is a Friday; the following days are Saturday 8th, Sunday 9th and Monday 10th.
QDateTime wall(int month, int day, int hour, int minute, int second = 0) {
    return berlin.instant(QDate(2025, month, day), QTime(hour, minute, second));
}

// Names an instant without going through Berlin time, which is needed where a wall reading is
// ambiguous, as on the night the clocks go back.
QDateTime utc(int month, int day, int hour, int minute) {
    return QDateTime(QDate(2025, month, day), QTime(hour, minute), Qt::UTC);
}

// The times stay text and are not checked here, so that a case can also pass a malformed one.
Block block(QList<Weekday> weekdays, const char* start, const char* end) {
    return {std::move(weekdays), QString::fromLatin1(start), QString::fromLatin1(end)};
}

// Nothing in the way: trusted, nothing on screen, typing long ago.
SystemSnapshot quietSnapshot() {
    // Fields not set here keep their defaults, which the first case of the table shows to raise no
    // blocker.
    SystemSnapshot snapshot;
    snapshot.accessibilityTrusted = true;
    snapshot.secondsSinceKeyboardInput = 600;
    // Monday noon, so a case can place this moment inside an off-time block without changing the
    // clock.
    snapshot.now = wall(3, 10, 12, 0);
    return snapshot;
}

// Makes a failed comparison readable. Typing times are rounded in the text, so two lists can
// differ and still read alike: 3.999 and 4 both give "typing 4 s ago".
std::string describe(const Blockers& blockers) {
    std::string text;
    for (const EngageBlocker& blocker : blockers)
        text += blocker.description().toStdString() + "; ";
    return text;
}

// One row of the table: setUp changes a quiet snapshot and a default policy, and expected lists
// the blockers in the order they must be returned.
struct BlockerCase {
    const char* why;
    std::function<void(SystemSnapshot&, EngagePolicy&)> setUp;
    Blockers expected;
};

} // namespace

TEST(EngageConditionsTest, BlockersFollowSnapshotAndPolicy) {
    // Several cases lean on the default policy: typing blocks for 4 seconds, video defers even in
    // a window, and calls are waited for. Changing one of these defaults changes the expected
    // lists here.
    const std::vector<BlockerCase> cases{
        {"nothing in the way", [](SystemSnapshot&, EngagePolicy&) {}, {}},
        {"untrusted, full screen and typing, in that order",
         [](SystemSnapshot& s, EngagePolicy&) {
             s.accessibilityTrusted = false;
             s.fullScreenApp = u"Slides"_qs;
             s.secondsSinceKeyboardInput = 1.2;
         },
         {EngageBlocker::of(Kind::noAccessibility), EngageBlocker::fullScreenApp(u"Slides"_qs),
          EngageBlocker::typing(1.2)}},
        {"everything at once, one of each in the fixed order",
         [](SystemSnapshot& s, EngagePolicy& p) {
             // Every condition is met at once, which fixes the complete order of the list. A
             // full-screen app and a full-screen video are reported separately, as are the camera
             // and the call app.
             s.accessibilityTrusted = false;
             s.fullScreenApp = u"Slides"_qs;
             s.videoPlayingApp = u"Player"_qs;
             s.videoIsFullScreen = true;
             s.cameraInUse = true;
             s.frontmostBundleID = u"zoom.desktop"_qs;
             s.secondsSinceKeyboardInput = 0;
             s.mouseButtonHeld = true;
             p.callApps = {u"zoom.desktop"_qs};
             // The quiet snapshot's Monday 12:00 lies between these times.
             p.offTimeBlocks = {block({Weekday::monday}, "11:00", "13:00")};
         },
         {EngageBlocker::of(Kind::noAccessibility), EngageBlocker::fullScreenApp(u"Slides"_qs),
          EngageBlocker::videoPlaying(u"Player"_qs, true), EngageBlocker::of(Kind::cameraInUse),
          EngageBlocker::callAppFrontmost(u"zoom.desktop"_qs), EngageBlocker::typing(0),
          EngageBlocker::of(Kind::mouseButtonHeld), EngageBlocker::of(Kind::offTime)}},

        {"typing exactly the quiet time ago no longer blocks",
         [](SystemSnapshot& s, EngagePolicy&) { s.secondsSinceKeyboardInput = 4; },
         {}},
        {"typing just inside the quiet time",
         [](SystemSnapshot& s, EngagePolicy&) { s.secondsSinceKeyboardInput = 3.999; },
         {EngageBlocker::typing(3.999)}},
        {"the quiet time comes from the policy",
         [](SystemSnapshot& s, EngagePolicy& p) {
             // Eight seconds would be long enough under the default of 4, but not under this
             // policy's 10.
             s.secondsSinceKeyboardInput = 8;
             p.typingQuietSeconds = 10;
         },
         {EngageBlocker::typing(8)}},

        {"windowed video under fullScreenOnly",
         [](SystemSnapshot& s, EngagePolicy& p) {
             // videoIsFullScreen stays false, so this policy lets the video pass.
             s.videoPlayingApp = u"Player"_qs;
             p.videoDeferral = VideoDeferral::fullScreenOnly;
         },
         {}},
        {"full-screen video under fullScreenOnly",
         [](SystemSnapshot& s, EngagePolicy& p) {
             s.videoPlayingApp = u"Player"_qs;
             s.videoIsFullScreen = true;
             p.videoDeferral = VideoDeferral::fullScreenOnly;
         },
         {EngageBlocker::videoPlaying(u"Player"_qs, true)}},
        {"windowed video under always",
         [](SystemSnapshot& s, EngagePolicy&) { s.videoPlayingApp = u"Player"_qs; },
         {EngageBlocker::videoPlaying(u"Player"_qs, false)}},
        {"full-screen video under never",
         [](SystemSnapshot& s, EngagePolicy& p) {
             // Even a full-screen video is ignored under this setting.
             s.videoPlayingApp = u"Player"_qs;
             s.videoIsFullScreen = true;
             p.videoDeferral = VideoDeferral::never;
         },
         {}},
        {"a full-screen flag without a video app is no video",
         [](SystemSnapshot& s, EngagePolicy&) { s.videoIsFullScreen = true; },
         {}},

        {"camera and call app do not count when not waiting during calls",
         [](SystemSnapshot& s, EngagePolicy& p) {
             // One switch covers both signs of a call, so neither may appear in the list.
             s.cameraInUse = true;
             s.frontmostBundleID = u"zoom.desktop"_qs;
             p.callApps = {u"zoom.desktop"_qs};
             p.waitDuringCalls = false;
         },
         {}},
        {"the front app's id must match a call app's exactly",
         [](SystemSnapshot& s, EngagePolicy& p) {
             // Differs from the call app only in its capital letter; the comparison is
             // case-sensitive.
             s.frontmostBundleID = u"Zoom.desktop"_qs;
             p.callApps = {u"zoom.desktop"_qs};
         },
         {}},
        {"no call apps, no call blocker",
         [](SystemSnapshot& s, EngagePolicy&) { s.frontmostBundleID = u"zoom.desktop"_qs; },
         {}},

        {"an off-time block that has just ended",
         [](SystemSnapshot& s, EngagePolicy& p) {
             // The end is exclusive: at 13:00 sharp the block is already over.
             p.offTimeBlocks = {block({Weekday::monday}, "11:00", "13:00")};
             s.now = wall(3, 10, 13, 0);
         },
         {}},
    };
    for (const BlockerCase& c : cases) {
        SCOPED_TRACE(c.why);
        // Built afresh for each case, so that no change made by one setUp leaks into the next.
        SystemSnapshot snapshot = quietSnapshot();
        EngagePolicy policy = EngagePolicy::defaults(berlin);
        c.setUp(snapshot, policy);
        const Blockers got = EngageConditions::blockers(snapshot, policy);
        EXPECT_TRUE(got == c.expected) << describe(got);
        // Ties the short answer to the list, so the two functions cannot drift apart.
        EXPECT_EQ(EngageConditions::canEngage(snapshot, policy), c.expected.isEmpty());
    }
}

TEST(EngageConditionsTest, DescriptionsAreTheTrayTexts) {
    // A call app is named by its id, the other apps by the name given. A slightly negative time
    // such as -0.2 rounds to a plain 0, without a minus sign.
    const std::vector<std::pair<EngageBlocker, const char*>> cases{
        {EngageBlocker::fullScreenApp(u"Slides"_qs), "Slides is full screen"},
        {EngageBlocker::videoPlaying(u"Player"_qs, true), "Player is playing full-screen video"},
        {EngageBlocker::videoPlaying(u"Player"_qs, false), "Player is playing video"},
        {EngageBlocker::callAppFrontmost(u"zoom.desktop"_qs),
         "a call app is in front (zoom.desktop)"},
        {EngageBlocker::of(Kind::cameraInUse), "the camera is in use"},
        {EngageBlocker::of(Kind::mouseButtonHeld), "a mouse button is held"},
        {EngageBlocker::of(Kind::offTime), "inside an off-time block"},
        {EngageBlocker::of(Kind::noAccessibility), "Accessibility permission is missing"},
        // Whole seconds, halves away from zero (not to even).
        {EngageBlocker::typing(1.2), "typing 1 s ago"},
        {EngageBlocker::typing(2.5), "typing 3 s ago"},
        {EngageBlocker::typing(0.5), "typing 1 s ago"},
        {EngageBlocker::typing(0.49), "typing 0 s ago"},
        {EngageBlocker::typing(0), "typing 0 s ago"},
        {EngageBlocker::typing(-0.2), "typing 0 s ago"},
        {EngageBlocker::typing(3599.5), "typing 3600 s ago"},
    };
    for (const auto& [blocker, text] : cases)
        EXPECT_EQ(blocker.description().toStdString(), text);
}

TEST(EngageConditionsTest, ParseHHmmTakesTwoWholeNumbersInRange) {
    // A valid time becomes minutes since midnight: 7:05 is 7 * 60 + 5 = 425, and 23:59 is 1439.
    // Empty parts between colons are dropped, so "7::30" still has two parts while ":" has none. A
    // leading plus is accepted when digits follow. Spaces, fractions, hex and values out of range
    // give no result, and a number too large for an integer is refused rather than wrapped.
    const std::vector<std::pair<const char*, std::optional<int>>> cases{
        {"7:05", 425},
        {"07:05", 425},
        {"+07:05", 425},
        {"00:00", 0},
        {"23:59", 1439},
        {"7::30", 450},
        {":7:30", 450},
        {"7:30:", 450},
        {"24:00", std::nullopt},
        {"12:60", std::nullopt},
        {"-1:30", std::nullopt},
        {"12:-5", std::nullopt},
        {"12", std::nullopt},
        {"1:2:3", std::nullopt},
        {"", std::nullopt},
        {":", std::nullopt},
        {" 7:30", std::nullopt},
        {"7: 30", std::nullopt},
        {"7:30 ", std::nullopt},
        {"7.5:30", std::nullopt},
        {"0x7:30", std::nullopt},
        {"+:30", std::nullopt},
        {"7:+", std::nullopt},
        {"99999999999999999999:00", std::nullopt},
        {"7\xd9\xa3:30", std::nullopt}, // a non-ASCII digit
    };
    // Decoded as UTF-8 because the two escaped bytes in the last case form a single digit
    // character.
    for (const auto& [text, minutes] : cases)
        EXPECT_EQ(EngageConditions::parseHHmm(QString::fromUtf8(text)), minutes) << text;
}

namespace {

struct OffTimeCase {
    const char* why;
    QList<Block> blocks;
    // The instant to test; an invalid QDateTime is allowed and counts as outside.
    QDateTime at;
    bool inside;
};

// The end is earlier than the start, so the block runs past midnight into Saturday. The weekday
// names the day on which it starts.
const Block fridayNight = block({Weekday::friday}, "22:00", "06:00");
const Block mondayNine = block({Weekday::monday}, "09:00", "10:00");

} // namespace

TEST(EngageConditionsTest, OffTimeBlocksInTheCalendarsWallTime) {
    // The start is inclusive, the end exclusive, and only hours and minutes count, so 09:59:59 is
    // still inside a block ending at 10:00. After midnight the previous day's weekday decides:
    // Saturday 05:59 belongs to Friday's block, Friday 05:00 does not. On 30 March, 03:59Z reads
    // 05:59 and 04:00Z reads 06:00, so that night's block lasts seven real hours instead of eight.
    // On 26 October, 00:30Z and 01:30Z both read 02:30, so a block of one hour on the clock is
    // active for two.
    const std::vector<OffTimeCase> cases{
        {"Friday 23:00, the evening part", {fridayNight}, wall(3, 7, 23, 0), true},
        {"Friday 22:00, the start", {fridayNight}, wall(3, 7, 22, 0), true},
        {"Friday 21:59", {fridayNight}, wall(3, 7, 21, 59), false},
        {"Saturday 05:59, the morning part", {fridayNight}, wall(3, 8, 5, 59), true},
        {"Saturday 06:00, the end", {fridayNight}, wall(3, 8, 6, 0), false},
        {"Friday 05:00 belongs to Thursday's night", {fridayNight}, wall(3, 7, 5, 0), false},
        {"Saturday 23:00 is not a Friday", {fridayNight}, wall(3, 8, 23, 0), false},
        {"Saturday night runs into Sunday morning",
         {block({Weekday::saturday}, "22:00", "06:00")},
         wall(3, 9, 5, 0),
         true},

        {"Monday 09:00", {mondayNine}, wall(3, 10, 9, 0), true},
        {"Monday 09:59:59, seconds ignored", {mondayNine}, wall(3, 10, 9, 59, 59), true},
        {"Monday 10:00", {mondayNine}, wall(3, 10, 10, 0), false},
        {"Tuesday 09:30", {mondayNine}, wall(3, 11, 9, 30), false},
        {"a UTC instant is read in Berlin (08:30Z is 09:30 CET)",
         {mondayNine},
         utc(3, 10, 8, 30),
         true},

        {"start equal to end is never active",
         {block({Weekday::monday}, "12:00", "12:00")},
         wall(3, 10, 12, 0),
         false},
        {"a block with no weekdays never applies",
         {block({}, "00:00", "23:59")},
         wall(3, 10, 12, 0),
         false},
        {"a malformed block is skipped, the next still counts",
         {block({Weekday::monday}, "25:00", "10:00"), mondayNine},
         wall(3, 10, 9, 30),
         true},
        {"a malformed end is skipped",
         {block({Weekday::monday}, "09:00", "1:2:3")},
         wall(3, 10, 9, 30),
         false},
        {"no blocks", {}, wall(3, 10, 9, 30), false},
        {"an invalid instant", {mondayNine}, QDateTime(), false},

        // 2025-03-30: 02:00 CET jumps to 03:00 CEST; wall readings, not elapsed time, count.
        {"spring forward: 03:00 CEST",
         {block({Weekday::saturday}, "22:00", "06:00")},
         utc(3, 30, 1, 0),
         true},
        {"spring forward: 05:59 CEST",
         {block({Weekday::saturday}, "22:00", "06:00")},
         utc(3, 30, 3, 59),
         true},
        {"spring forward: 06:00 CEST",
         {block({Weekday::saturday}, "22:00", "06:00")},
         utc(3, 30, 4, 0),
         false},
        // 2025-10-26: 03:00 CEST falls back to 02:00 CET, so 02:30 happens twice.
        {"fall back: first 02:30",
         {block({Weekday::sunday}, "02:00", "03:00")},
         utc(10, 26, 0, 30),
         true},
        {"fall back: second 02:30",
         {block({Weekday::sunday}, "02:00", "03:00")},
         utc(10, 26, 1, 30),
         true},
        {"fall back: 03:00 CET",
         {block({Weekday::sunday}, "02:00", "03:00")},
         utc(10, 26, 2, 0),
         false},
    };
    for (const OffTimeCase& c : cases) {
        SCOPED_TRACE(c.why);
        // The calendar is passed in separately and alone decides which weekday and clock time the
        // instant has.
        EXPECT_EQ(EngageConditions::isInOffTime(c.at, c.blocks, berlin), c.inside);
    }
}

TEST(EngageConditionsTest, OffTimeDependsOnTheCalendarsZone) {
    // Monday 09:30 in Berlin is 04:30 in New York: the same instant, another wall time.
    const Calendar newYork(QTimeZone("America/New_York"));
    // The gap is five hours rather than the usual six, because New York had already moved to
    // summer time on 9 March and Berlin had not. At 04:30 the block from 09:00 to 10:00 has not
    // begun.
    EXPECT_TRUE(EngageConditions::isInOffTime(wall(3, 10, 9, 30), {mondayNine}, berlin));
    EXPECT_FALSE(EngageConditions::isInOffTime(wall(3, 10, 9, 30), {mondayNine}, newYork));
}
