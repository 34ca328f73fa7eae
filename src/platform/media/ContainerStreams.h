#pragma once

#include "platform/media/MediaKind.h"

#include <QByteArray>
#include <QString>

#include <functional>

// What a media file holds, from its container's list of streams, whatever the
// file is called: video when a stream is a picture stream, audio when its
// streams are sound (with subtitles or the like at most), unknown when the
// container is none of Matroska/WebM, MP4/QuickTime, Ogg, AVI and MPEG-TS, or
// its list cannot be read whole (a file cut short is never taken for sound
// because its picture streams were cut off). Only headers are read (a
// transport stream's program tables), and never more than kMaxReads reads of
// kMaxBytes in all, so a broken or hostile file costs little.
namespace ContainerStreams {

constexpr int kMaxReads = 256;
constexpr qint64 kMaxBytes = qint64(1) << 20;

// Up to `length` bytes from `offset`: fewer at the end, none on failure.
using ReadAt = std::function<QByteArray(qint64 offset, qint64 length)>;

MediaKind kindOf(qint64 size, const ReadAt& read);
MediaKind kindOfBytes(const QByteArray& bytes);

// A regular file only: a pipe, a device or a file that cannot be opened is
// unknown, and is never waited on.
MediaKind kindOfFile(const QString& path);

} // namespace ContainerStreams
