#include "platform/dbus/VideoOwnerRule.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

constexpr qint64 kOwnPid = 100;
const QStringList kOwnAppIds{"Tessilor", "tessilor"};

QString processName(qint64 pid) {
    return pid == 7 ? QStringLiteral("mpv") : QString();
}

IdleInhibitor inhibitor(quint32 flags, QString appId, qint64 pid) {
    return {QStringLiteral("/org/gnome/SessionManager/Inhibitor%1").arg(pid), flags,
            std::move(appId), pid};
}

MediaPlayer player(QString identity, qint64 pid, bool playing) {
    return {"org.mpris.MediaPlayer2.p" + QString::number(pid), ":1." + QString::number(pid), pid,
            std::move(identity), playing};
}

std::optional<VideoOwner> choose(const QList<IdleInhibitor>& inhibitors,
                                 const QList<MediaPlayer>& players) {
    return VideoOwnerRule::choose(inhibitors, players, kOwnPid, kOwnAppIds, processName);
}

} // namespace

inline void PrintTo(const VideoOwner& owner, std::ostream* out) {
    *out << owner.pid << " " << owner.name.toStdString();
}

TEST(VideoOwnerRule, AnIdleInhibitorOfAnotherApplicationMakesTheOwner) {
    constexpr quint32 logout = 1, suspend = 4, idle = IdleInhibitor::kIdleFlag;
    const struct {
        const char* name;
        IdleInhibitor inhibitor;
        std::optional<VideoOwner> owner;
    } cases[] = {
        {"idle, with a client", inhibitor(idle, "org.gnome.Totem", 9),
         VideoOwner{9, "org.gnome.Totem"}},
        {"idle among other flags", inhibitor(idle | suspend, "Firefox", 9),
         VideoOwner{9, "Firefox"}},
        {"holder unknown", inhibitor(idle, "Firefox", 0), VideoOwner{0, "Firefox"}},
        {"no app id: the process", inhibitor(idle, "", 7), VideoOwner{7, "mpv"}},
        {"nothing known", inhibitor(idle, " ", 0), VideoOwner{0, "An app"}},
        {"suspend only", inhibitor(suspend, "Backup", 9), std::nullopt},
        {"log-out only", inhibitor(logout, "Editor", 9), std::nullopt},
        {"flags not read yet", inhibitor(0, "Firefox", 9), std::nullopt},
        {"our own pid", inhibitor(idle, "Something", kOwnPid), std::nullopt},
        {"our own app id, holder unknown", inhibitor(idle, "tessilor", 0), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(choose({c.inhibitor}, {}), c.owner);
    }
}

TEST(VideoOwnerRule, APlayingPlayerCountsAfterInhibitorsAndNeverOurOwn) {
    EXPECT_EQ(choose({}, {player("Films", 9, false)}), std::nullopt);
    EXPECT_EQ(choose({}, {player("Films", 9, false), player("Music", 10, true)}),
              (VideoOwner{10, "Music"}));
    EXPECT_EQ(choose({}, {player("", 7, true)}), (VideoOwner{7, "mpv"}));
    EXPECT_EQ(choose({}, {player("", 0, true)}), (VideoOwner{0, "An app"}));
    EXPECT_EQ(choose({}, {player("Tessilor", kOwnPid, true), player("Films", 9, true)}),
              (VideoOwner{9, "Films"}));
    EXPECT_EQ(
        choose({inhibitor(IdleInhibitor::kIdleFlag, "Browser", 12)}, {player("Films", 9, true)}),
        (VideoOwner{12, "Browser"}));
}
