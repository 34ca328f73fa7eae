#pragma once

#include "platform/VideoProbe.h"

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

    static constexpr quint32 kIdleFlag = 8;
};

// A media player on the bus (org.mpris.MediaPlayer2.*).
struct MediaPlayer {
    QString busName;
    QString owner;    // the unique connection name behind busName
    qint64 pid = 0;   // 0 until known
    QString identity; // its name for people; may be empty
    bool playing = false;
};

namespace VideoOwnerRule {

// The application playing a video: the first inhibitor that holds the display
// idle, then the first playing player (an inhibitor is the surer sign; music
// players report "Playing" too). Tessilor's own are skipped: its pid, or an
// inhibitor under one of its app ids when the holder is unknown. The name is
// the player's identity or the inhibitor's app id, else the process's name
// (`processName`, empty when unknown), else "An app".
std::optional<VideoOwner> choose(const QList<IdleInhibitor>& inhibitors,
                                 const QList<MediaPlayer>& players, qint64 ownPid,
                                 const QStringList& ownAppIds,
                                 const std::function<QString(qint64 pid)>& processName);

} // namespace VideoOwnerRule
