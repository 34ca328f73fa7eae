#pragma once

#include "platform/media/ContainerStreams.h"

#include <QByteArray>

#include <algorithm>
#include <cstdlib>
#include <iterator>

// Whether the file's start names a container with a header, which is read for
// kMaxBytes at most; anything else is read as a transport stream, for
// kMaxTransportStreamBytes.
inline bool startsAContainerWithAHeader(const QByteArray& bytes) {
    if (bytes.startsWith("\x1A\x45\xDF\xA3") || bytes.startsWith("OggS") ||
        (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "AVI "))
        return true;
    // MP4 and QuickTime: the type of the first box.
    static const char* const firstBoxes[] = {"ftyp", "moov", "mdat", "free",
                                             "skip", "wide", "pnot"};
    const QByteArray type = bytes.mid(4, 4);
    return std::any_of(std::begin(firstBoxes), std::end(firstBoxes),
                       [&](const char* box) { return type == box; });
}

// The media reader on `bytes` over and over, as a file of `size` bytes: it
// gives an answer within its container's read budget, and every read asks for
// bytes inside the file.
inline void checkContainerReads(const QByteArray& bytes, qint64 size) {
    const qint64 budget = startsAContainerWithAHeader(bytes)
                              ? ContainerStreams::kMaxBytes
                              : ContainerStreams::kMaxTransportStreamBytes;
    int reads = 0;
    qint64 spent = 0;
    ContainerStreams::kindOf(size, [&](qint64 offset, qint64 length) {
        if (bytes.isEmpty() || offset < 0 || length <= 0 || offset >= size ||
            length > size - offset)
            std::abort();
        ++reads;
        spent += length;
        if (reads > ContainerStreams::kMaxReads || spent > budget)
            std::abort();
        const qsizetype start = qsizetype(offset % bytes.size());
        const QByteArray turned = bytes.mid(start) + bytes.left(start);
        return turned.repeated(qsizetype(length / bytes.size() + 1)).left(qsizetype(length));
    });
}
