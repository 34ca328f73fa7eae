#pragma once

#include "platform/media/MediaKind.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

// Small media files a real muxer wrote (ffmpeg, through muxed/make.sh): sound
// alone in each container, and pictures after sound where a container holds
// both, so that a file cut between them would seem to hold sound alone.
namespace MuxedFiles {

inline QString path(const char* name) {
    return QStringLiteral(TESSILOR_TESTS_SOURCE_DIR "/platform/muxed/") + QLatin1String(name);
}

// The file's bytes; empty when it is missing.
inline QByteArray bytes(const char* name) {
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct File {
    const char* name;
    MediaKind kind;
};

inline constexpr File all[] = {
    {"radio.ts", MediaKind::audio},
    {"opus.ts", MediaKind::audio},
    {"radio.m2ts", MediaKind::audio}, // Blu-ray's packets, each after a time stamp
    {"television.ts", MediaKind::video},
    {"tone.webm", MediaKind::audio},
    {"sound-then-pictures.mkv", MediaKind::video},
    {"tone.m4a", MediaKind::audio},
    {"sound-then-pictures.mp4", MediaKind::video},
    {"tone.ogg", MediaKind::audio},
    {"sound-then-pictures.ogg", MediaKind::video},
    {"sound-then-pictures.avi", MediaKind::video},
};

// A recording joined mid-broadcast, from a transport stream of 188-byte
// packets: it starts with the last bytes of a packet, then the stream's media
// packets (its tables left out: ffmpeg gives its streams the PIDs from 0x100,
// its program map 0x1000) over and over for at least `mediaBytes`, then the
// stream whole, its first tables with it. `tornAt`: where, among the media, a
// packet is torn in half, as in a capture that lost bytes.
inline QByteArray joinedMidBroadcast(const QByteArray& stream, qint64 mediaBytes,
                                     qint64 tornAt = -1) {
    constexpr int packet = 188;
    QList<QByteArray> media;
    for (qsizetype p = 0; p + packet <= stream.size(); p += packet) {
        const int pid = (quint8(stream.at(p + 1)) & 0x1F) << 8 | quint8(stream.at(p + 2));
        if (pid >= 0x100 && pid < 0x1000)
            media.append(stream.mid(p, packet));
    }
    if (media.isEmpty())
        return {};
    QByteArray joined = media.last().right(77);
    joined.reserve(mediaBytes + stream.size() + 2 * packet);
    for (qsizetype i = 0; joined.size() < mediaBytes; ++i) {
        if (tornAt >= 0 && joined.size() >= tornAt) {
            joined += media.at(i % media.size()).left(packet / 2);
            tornAt = -1;
        }
        joined += media.at(i % media.size());
    }
    return joined + stream;
}

} // namespace MuxedFiles
