/*
 * Checks which application VideoOwnerRule::choose names as the owner of a playing video, given
 * idle inhibitors, media players and the processes that have windows. Small builders make one
 * inhibitor or player each, and the local choose adds the windows, own pid, own app ids and
 * process names that the cases share. Two table tests pass a single inhibitor or a single player,
 * and the last test mixes them to fix which one wins. An empty optional means that nobody owns a
 * video.
 */
#include "platform/dbus/VideoOwnerRule.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

constexpr qint64 kOwnPid = 100;
const QStringList kOwnAppIds{"Tessilor", "tessilor"};
// These are bits and combine: kIdle | kSuspend still counts as idle, while kSuspend or kLogout
// alone does not.
constexpr quint32 kLogout = 1, kSuspend = 4, kIdle = IdleInhibitor::kIdleFlag;
constexpr auto kAudio = MediaKind::audio, kVideo = MediaKind::video, kUnknown = MediaKind::unknown;

// Processes 7, 9 and 12 have windows; 7's say "mpv", 12's "Navigator" and
// "firefox-esr"; Tessilor's own window says "tessilor". 30 has none.
const QList<WindowedProcess> kWindowed{
    {7, {"mpv"}}, {9, {}}, {12, {"Navigator", "firefox-esr"}}, {kOwnPid, {"tessilor"}}};
constexpr qint64 kNoWindow = 30;

// Knows only process 7. For another pid the empty answer leaves the rule with its last resort, the
// name "An app".
QString processName(qint64 pid) {
    return pid == 7 ? QStringLiteral("mpv") : QString();
}

// A pid of 0 means that the holder is unknown. The rule then looks for a window named like the app
// id, without regard to case: "Firefox-ESR" finds "firefox-esr" and so process 12.
IdleInhibitor inhibitor(quint32 flags, QString appId, qint64 pid) {
    return {QStringLiteral("/org/gnome/SessionManager/Inhibitor%1").arg(pid), flags,
            std::move(appId), pid};
}

MediaPlayer player(QString identity, qint64 pid, MediaKind media, bool playing = true) {
    return {"org.mpris.MediaPlayer2.p" + QString::number(pid),
            ":1." + QString::number(pid),
            pid,
            std::move(identity),
            playing,
            media};
}

std::optional<VideoOwner> choose(const QList<IdleInhibitor>& inhibitors,
                                 const QList<MediaPlayer>& players) {
    return VideoOwnerRule::choose(inhibitors, players, kWindowed, kOwnPid, kOwnAppIds, processName);
}

} // namespace

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stand
// in the namespace of VideoOwner and not in the unnamed one above.
inline void PrintTo(const VideoOwner& owner, std::ostream* out) {
    *out << owner.pid << " " << owner.name.toStdString();
}

// The owner's name is the app id, else the process name, else "An app". A blank app id counts as
// none: " " held by process 9, which has no process name here, gives "An app".
TEST(VideoOwnerRule, AnIdleInhibitorOfAWindowedApplicationMakesTheOwner) {
    const struct {
        const char* name;
        IdleInhibitor inhibitor;
        std::optional<VideoOwner> owner;
    } cases[] = {
        {"idle, with a client", inhibitor(kIdle, "org.gnome.Totem", 9),
         VideoOwner{9, "org.gnome.Totem"}},
        {"idle among other flags", inhibitor(kIdle | kSuspend, "Firefox", 9),
         VideoOwner{9, "Firefox"}},
        {"no app id: the process", inhibitor(kIdle, "", 7), VideoOwner{7, "mpv"}},
        {"no name at all", inhibitor(kIdle, " ", 9), VideoOwner{9, "An app"}},
        {"holder unknown: the window named like it", inhibitor(kIdle, "Firefox-ESR", 0),
         VideoOwner{12, "Firefox-ESR"}},
        {"holder unknown, no window named like it", inhibitor(kIdle, "Browser", 0), std::nullopt},
        {"holder unknown, no app id", inhibitor(kIdle, "", 0), std::nullopt},
        {"a holder without a window", inhibitor(kIdle, "Service", kNoWindow), std::nullopt},
        {"suspend only (music)", inhibitor(kSuspend, "Music", 9), std::nullopt},
        {"log-out only", inhibitor(kLogout, "Editor", 9), std::nullopt},
        {"flags not read yet", inhibitor(0, "Firefox", 9), std::nullopt},
        {"our own pid", inhibitor(kIdle, "Something", kOwnPid), std::nullopt},
        {"our own app id, holder unknown", inhibitor(kIdle, "Tessilor", 0), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(choose({c.inhibitor}, {}), c.owner);
    }
}

// A player must be playing, be known to show video, have a known pid with a window, and not be our
// own. Its name falls back as an inhibitor's does: an empty identity in process 7 gives "mpv".
TEST(VideoOwnerRule, APlayerCountsOnlyPlayingAVideoInAWindowOfItsOwn) {
    const struct {
        const char* name;
        MediaPlayer player;
        std::optional<VideoOwner> owner;
    } cases[] = {
        {"a video in a window", player("Films", 9, kVideo), VideoOwner{9, "Films"}},
        {"no identity: the process", player("", 7, kVideo), VideoOwner{7, "mpv"}},
        {"paused", player("Films", 9, kVideo, false), std::nullopt},
        {"music in a window", player("VLC media player", 9, kAudio), std::nullopt},
        {"a stream or a page: nothing known", player("Firefox", 12, kUnknown), std::nullopt},
        {"a video without a window", player("mpv", kNoWindow, kVideo), std::nullopt},
        {"pid not known yet", player("Films", 0, kVideo), std::nullopt},
        {"our own", player("Tessilor", kOwnPid, kVideo), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(choose({}, {c.player}), c.owner);
    }
}

TEST(VideoOwnerRule, TheFirstThatCountsWinsAndInhibitorsComeFirst) {
    EXPECT_EQ(choose({}, {player("Music", 7, kAudio), player("Films", 9, kVideo)}),
              (VideoOwner{9, "Films"}));
    // The suspend-only inhibitor is passed over although it stands first. The idle one then wins
    // over the playing film, so the owner is 12 and not 9.
    EXPECT_EQ(choose({inhibitor(kSuspend, "Music", 7), inhibitor(kIdle, "Browser", 12)},
                     {player("Films", 9, kVideo)}),
              (VideoOwner{12, "Browser"}));
    // Calls the rule directly because the local helper always passes kWindowed.
    EXPECT_EQ(VideoOwnerRule::choose({}, {player("Films", 9, kVideo)}, {}, kOwnPid, kOwnAppIds,
                                     processName),
              std::nullopt)
        << "no windows at all";
}
