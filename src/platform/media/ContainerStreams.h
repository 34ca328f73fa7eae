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
// because its picture streams were cut off). Only headers are read, never
// more than kMaxReads reads of kMaxBytes in all, so a broken or hostile file
// costs little. A transport stream has no header: its program tables recur
// among its packets every fraction of a second, and a recording joined
// mid-broadcast (or cut anywhere) has its first ones well in, so its packets
// are read from the first place they are in step, wherever that is, up to
// kMaxTransportStreamBytes (a 20 Mbit/s broadcast's first 1.6 seconds).
namespace ContainerStreams {

constexpr int kMaxReads = 256;
constexpr qint64 kMaxBytes = qint64(1) << 20;
constexpr qint64 kMaxTransportStreamBytes = qint64(4) << 20;

// Up to `length` bytes from `offset`: fewer at the end, none on failure.
using ReadAt = std::function<QByteArray(qint64 offset, qint64 length)>;

MediaKind kindOf(qint64 size, const ReadAt& read);
MediaKind kindOfBytes(const QByteArray& bytes);

// A regular file only: a pipe, a device or a file that cannot be opened is
// unknown, and is never waited on.
MediaKind kindOfFile(const QString& path);

} // namespace ContainerStreams
