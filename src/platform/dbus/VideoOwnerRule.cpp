#include "platform/dbus/VideoOwnerRule.h"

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

} // namespace

std::optional<VideoOwner>
VideoOwnerRule::choose(const QList<IdleInhibitor>& inhibitors, const QList<MediaPlayer>& players,
                       qint64 ownPid, const QStringList& ownAppIds,
                       const std::function<QString(qint64)>& processName) {
    for (const IdleInhibitor& inhibitor : inhibitors) {
        if (!(inhibitor.flags & IdleInhibitor::kIdleFlag))
            continue;
        if (inhibitor.pid == ownPid)
            continue;
        if (inhibitor.pid == 0 && ownAppIds.contains(inhibitor.appId, Qt::CaseInsensitive))
            continue;
        return VideoOwner{inhibitor.pid, nameFor(inhibitor.appId, inhibitor.pid, processName)};
    }
    for (const MediaPlayer& player : players) {
        if (!player.playing || player.pid == ownPid)
            continue;
        return VideoOwner{player.pid, nameFor(player.identity, player.pid, processName)};
    }
    return std::nullopt;
}
