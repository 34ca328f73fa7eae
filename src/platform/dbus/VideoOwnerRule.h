#pragma once

#include "platform/VideoProbe.h"
#include "platform/media/MediaKind.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// An inhibitor held with the session manager (org.gnome.SessionManager), as
// far as it has been read.
struct IdleInhibitor {
    QString path;      // its object path
    quint32 flags = 0; // what it holds back; 0 until read
    QString appId;     // as the holder gave it; may be empty
    qint64 pid = 0;    // 0 when the holder is not known

    // Idle: the display stays on. Players hold it for a video only; for music
    // they hold suspend (4) at most.
    static constexpr quint32 kIdleFlag = 8;
};

// A media player on the bus (org.mpris.MediaPlayer2.*).
struct MediaPlayer {
    QString busName;
    QString owner;    // the unique connection name behind busName
    qint64 pid = 0;   // 0 until known
    QString identity; // its name for people; may be empty
    bool playing = false;
    MediaKind media = MediaKind::unknown; // the track's, from its address
};

namespace VideoOwnerRule {

// The application playing a video, among the processes with a window of their
// own (`windowed`): the first inhibitor that holds the display idle, then the
// first player playing a video. A player's "Playing" alone says nothing (music
// plays too), and a process without a window (a player on the command line, a
// background service) never counts. An inhibitor whose holder the session
// manager does not know is taken for the windowed process whose windows carry
// its app id. Tessilor's own are skipped: its pid, or an inhibitor under one
// of its app ids. The name is the player's identity or the inhibitor's app id,
// else the process's name (`processName`, empty when unknown), else "An app".
std::optional<VideoOwner> choose(const QList<IdleInhibitor>& inhibitors,
                                 const QList<MediaPlayer>& players,
                                 const QList<WindowedProcess>& windowed, qint64 ownPid,
                                 const QStringList& ownAppIds,
                                 const std::function<QString(qint64 pid)>& processName);

} // namespace VideoOwnerRule
