/*
 * Picks the one windowed process that is taken to be showing a video, or none. Inhibitors are
 * tried in list order before any player, and the first that passes every test wins. The result
 * depends only on the arguments, processName included, which is called only when the holder gave
 * no name.
 */
#include "platform/dbus/VideoOwnerRule.h"

#include <algorithm>

namespace {

QString nameFor(const QString& given, qint64 pid,
                const std::function<QString(qint64)>& processName) {
    if (!given.trimmed().isEmpty())
        return given.trimmed();
    if (pid > 0) {
        const QString process = processName(pid).trimmed();
        if (!process.isEmpty())
            return process;
    }
    return QStringLiteral("An app");
}

bool hasWindow(qint64 pid, const QList<WindowedProcess>& windowed) {
    return pid > 0 && std::any_of(windowed.cbegin(), windowed.cend(),
                                  [pid](const WindowedProcess& p) { return p.pid == pid; });
}

// The holder's pid when it has a window: the one the session manager knows,
// else the windowed process named like the inhibitor's app id; 0 for none.
qint64 windowedHolder(const IdleInhibitor& inhibitor, const QList<WindowedProcess>& windowed) {
    // A known pid decides alone: if it has no window the answer is 0, and the app id is not tried.
    if (inhibitor.pid != 0)
        return hasWindow(inhibitor.pid, windowed) ? inhibitor.pid : 0;
    const QString appId = inhibitor.appId.trimmed();
    if (appId.isEmpty())
        return 0;
    for (const WindowedProcess& process : windowed) {
        if (process.names.contains(appId, Qt::CaseInsensitive))
            return process.pid;
    }
    return 0;
}

} // namespace

std::optional<VideoOwner>
VideoOwnerRule::choose(const QList<IdleInhibitor>& inhibitors, const QList<MediaPlayer>& players,
                       const QList<WindowedProcess>& windowed, qint64 ownPid,
                       const QStringList& ownAppIds,
                       const std::function<QString(qint64)>& processName) {
    for (const IdleInhibitor& inhibitor : inhibitors) {
        if (!(inhibitor.flags & IdleInhibitor::kIdleFlag))
            continue;
        // This covers only holders without a pid, whose app id could match a window; our own known
        // pid is caught by the comparison with ownPid below.
        if (inhibitor.pid == 0 &&
            ownAppIds.contains(inhibitor.appId.trimmed(), Qt::CaseInsensitive))
            continue;
        const qint64 holder = windowedHolder(inhibitor, windowed);
        if (holder == 0 || holder == ownPid)
            continue;
        return VideoOwner{holder, nameFor(inhibitor.appId, holder, processName)};
    }
    for (const MediaPlayer& player : players) {
        // hasWindow() also turns down a pid of 0, so a player whose process is not yet known is
        // passed over.
        if (!player.playing || player.media != MediaKind::video || player.pid == ownPid ||
            !hasWindow(player.pid, windowed))
            continue;
        return VideoOwner{player.pid, nameFor(player.identity, player.pid, processName)};
    }
    return std::nullopt;
}
