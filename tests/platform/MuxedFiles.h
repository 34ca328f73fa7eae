#pragma once

#include "platform/media/MediaKind.h"

#include <QByteArray>
#include <QFile>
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

} // namespace MuxedFiles
