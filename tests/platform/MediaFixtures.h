#pragma once

// Small media files made from bytes: the containers' headers for the stream
// readers, and a few whole files a real player plays (silence, or pictures
// that grow lighter).

#include <QByteArray>
#include <QList>
#include <QtEndian>

#include <cstring>
#include <initializer_list>

namespace MediaFixtures {

inline QByteArray bigEndian(quint64 value, int bytes) {
    QByteArray out(bytes, '\0');
    for (int i = bytes - 1; i >= 0; --i, value >>= 8)
        out[i] = char(value & 0xFF);
    return out;
}

inline QByteArray littleEndian(quint64 value, int bytes) {
    QByteArray out(bytes, '\0');
    for (int i = 0; i < bytes; ++i, value >>= 8)
        out[i] = char(value & 0xFF);
    return out;
}

// --- Matroska and WebM

// An element: its id as written (marker bits included), an eight-byte size, its data.
inline QByteArray ebml(quint32 id, const QByteArray& data) {
    const int idBytes = id > 0xFFFFFF ? 4 : id > 0xFFFF ? 3 : id > 0xFF ? 2 : 1;
    return bigEndian(id, idBytes) + bigEndian(0x0100000000000000ULL | quint64(data.size()), 8) +
           data;
}

inline QByteArray ebmlUint(quint32 id, quint64 value) {
    return ebml(id, bigEndian(value, 4));
}

inline QByteArray ebmlFloat(quint32 id, double value) {
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return ebml(id, bigEndian(bits, 8));
}

enum TrackType { kVideoTrack = 1, kAudioTrack = 2, kSubtitleTrack = 0x11 };

// A TrackEntry; `more` holds its other children (CodecPrivate, Video, Audio …).
inline QByteArray track(int number, int type, const char* codec, const QByteArray& more = {}) {
    return ebml(0xAE, ebmlUint(0xD7, quint64(number)) + ebmlUint(0x73C5, quint64(number)) +
                          ebmlUint(0x9C, 0) + ebmlUint(0x83, quint64(type)) + ebml(0x86, codec) +
                          more);
}

inline QByteArray ebmlHeader(const char* docType) {
    return ebml(0x1A45DFA3, ebmlUint(0x4286, 1) + ebmlUint(0x42F7, 1) + ebmlUint(0x42F2, 4) +
                                ebmlUint(0x42F3, 8) + ebml(0x4282, docType) + ebmlUint(0x4287, 4) +
                                ebmlUint(0x4285, 2));
}

inline QByteArray segmentInfo() {
    return ebml(0x1549A966,
                ebmlUint(0x2AD7B1, 1'000'000) + ebml(0x4D80, "fixture") + ebml(0x5741, "fixture"));
}

// A file of the given tracks; `body` follows the Tracks inside the Segment.
inline QByteArray matroska(const char* docType, const QList<QByteArray>& tracks,
                           const QByteArray& body = {}) {
    return ebmlHeader(docType) +
           ebml(0x18538067, segmentInfo() + ebml(0x1654AE6B, tracks.join()) + body);
}

// A cluster of simple blocks on track 1, one every `stepMs` from 0.
inline QByteArray cluster(const QList<QByteArray>& frames, int stepMs) {
    QByteArray blocks = ebmlUint(0xE7, 0);
    for (int i = 0; i < frames.size(); ++i)
        blocks += ebml(0xA3, QByteArray("\x81", 1) + bigEndian(quint64(i * stepMs), 2) +
                                 QByteArray("\x80", 1) + frames.at(i));
    return ebml(0x1F43B675, blocks);
}

// Two seconds of 32 x 24 uncompressed pictures at 10 a second, each lighter
// than the one before: a Matroska video a player shows.
inline QByteArray matroskaVideo() {
    constexpr quint32 width = 32, height = 24, frameSize = width * 3 * height;
    const QByteArray bitmapHeader = littleEndian(40, 4) + littleEndian(width, 4) +
                                    littleEndian(height, 4) + littleEndian(1, 2) +
                                    littleEndian(24, 2) + littleEndian(0, 4) +
                                    littleEndian(frameSize, 4) + QByteArray(16, '\0');
    const QByteArray picture = ebml(0xE0, ebmlUint(0xB0, width) + ebmlUint(0xBA, height));
    QList<QByteArray> frames;
    for (int i = 0; i < 20; ++i)
        frames.append(QByteArray(frameSize, char(i * 12)));
    return matroska(
        "matroska",
        {track(1, kVideoTrack, "V_MS/VFW/FOURCC", ebml(0x63A2, bitmapHeader) + picture)},
        cluster(frames, 100));
}

// Two seconds of Opus silence in WebM: sound only.
inline QByteArray webmSound() {
    const QByteArray opusHead = QByteArray("OpusHead\x01\x01", 10) + littleEndian(312, 2) +
                                littleEndian(48000, 4) + littleEndian(0, 2) + QByteArray(1, '\0');
    const QByteArray sound = ebml(0xE1, ebmlFloat(0xB5, 48000.0) + ebmlUint(0x9F, 1));
    // The encoder's own 20 ms packet of digital silence.
    const QList<QByteArray> packets(100, QByteArray("\xF8\xFF\xFE", 3));
    return matroska("webm", {track(1, kAudioTrack, "A_OPUS", ebml(0x63A2, opusHead) + sound)},
                    cluster(packets, 20));
}

// --- MP4 and QuickTime

inline QByteArray box(const char* type, const QByteArray& data) {
    return bigEndian(quint64(data.size()) + 8, 4) + QByteArray(type, 4) + data;
}

// A track whose media handler is `handler` ("vide", "soun" …).
inline QByteArray mp4Track(const char* handler, bool enabled = true) {
    const QByteArray hdlr = box("hdlr", QByteArray(8, '\0') + QByteArray(handler, 4) +
                                            QByteArray(12, '\0') + QByteArray(1, '\0'));
    const QByteArray flags = bigEndian(enabled ? 0x000003 : 0x000002, 4); // in the movie
    return box("trak", box("tkhd", flags + QByteArray(80, '\0')) +
                           box("mdia", box("mdhd", QByteArray(24, '\0')) + hdlr));
}

inline QByteArray mp4(const char* brand, const QList<QByteArray>& tracks,
                      const QByteArray& mediaData = {}) {
    const QByteArray ftyp = box("ftyp", QByteArray(brand, 4) + bigEndian(0, 4) + "isom");
    return ftyp + box("mdat", mediaData) +
           box("moov", box("mvhd", QByteArray(100, '\0')) + tracks.join());
}

// --- Ogg

// A page holding one whole packet. The checksum is left at zero.
inline QByteArray oggPage(quint32 serial, bool first, const QByteArray& packet) {
    QByteArray lacing(packet.size() / 255, char(255));
    lacing += char(packet.size() % 255);
    return QByteArray("OggS\0", 5) + char(first ? 2 : 0) + QByteArray(8, '\0') +
           littleEndian(serial, 4) + littleEndian(0, 4) + QByteArray(4, '\0') +
           char(lacing.size()) + lacing + packet;
}

// The first pages of a stream per packet (each its stream's first), then a
// data page.
inline QByteArray ogg(const QList<QByteArray>& firstPackets) {
    QByteArray out;
    for (int i = 0; i < firstPackets.size(); ++i)
        out += oggPage(quint32(i + 1), true, firstPackets.at(i));
    return out + oggPage(1, false, "data");
}

// --- RIFF: WAV and AVI

// A chunk: its id, its size and its data, padded to an even length.
inline QByteArray chunk(const char* id, const QByteArray& data) {
    QByteArray out = QByteArray(id, 4) + littleEndian(quint64(data.size()), 4) + data;
    if (data.size() % 2 != 0)
        out += '\0';
    return out;
}

inline QByteArray riff(const char* form, const QByteArray& content) {
    return chunk("RIFF", QByteArray(form, 4) + content);
}

inline QByteArray list(const char* type, const QByteArray& content) {
    return chunk("LIST", QByteArray(type, 4) + content);
}

// Two seconds of silence: 8 kHz, 16-bit mono PCM.
inline QByteArray wavFile() {
    constexpr quint32 rate = 8000, seconds = 2;
    const QByteArray format = littleEndian(1, 2) /* PCM */ + littleEndian(1, 2) /* mono */ +
                              littleEndian(rate, 4) + littleEndian(rate * 2, 4) +
                              littleEndian(2, 2) + littleEndian(16, 2);
    return riff("WAVE", chunk("fmt ", format) + chunk("data", QByteArray(rate * 2 * seconds, 0)));
}

// An AVI stream list: its header names the kind ("vids", "auds" …).
inline QByteArray aviStream(const char* kind, const char* handler, const QByteArray& header,
                            const QByteArray& format) {
    return list("strl", chunk("strh", QByteArray(kind, 4) + QByteArray(handler, 4) + header) +
                            chunk("strf", format));
}

// Two seconds of uncompressed 32 x 24 pictures at 10 frames a second, each
// a shade lighter than the one before.
inline QByteArray aviFile() {
    constexpr quint32 width = 32, height = 24, fps = 10, frames = 20;
    constexpr quint32 frameSize = width * 3 * height; // rows of 96 bytes: no padding

    QByteArray mainHeader;
    for (const quint32 value : {1'000'000 / fps, frameSize * fps, 0u, 0x10u /* has index */, frames,
                                0u, 1u /* streams */, frameSize, width, height, 0u, 0u, 0u, 0u})
        mainHeader += littleEndian(value, 4);

    QByteArray streamHeader = littleEndian(0, 4) /* flags */ + littleEndian(0, 4);
    for (const quint32 value : {0u, 1u /* scale */, fps /* rate */, 0u, frames, frameSize,
                                0xFFFFFFFFu /* quality */, frameSize})
        streamHeader += littleEndian(value, 4);
    for (const quint32 value : {0u, 0u, width, height})
        streamHeader += littleEndian(value, 2);

    QByteArray bitmapHeader; // 24-bit RGB
    for (const quint32 value : {40u, width, height})
        bitmapHeader += littleEndian(value, 4);
    bitmapHeader += littleEndian(1, 2) + littleEndian(24, 2);
    for (const quint32 value : {0u, frameSize, 0u, 0u, 0u, 0u})
        bitmapHeader += littleEndian(value, 4);

    QByteArray movie;
    QByteArray index;
    for (quint32 frame = 0; frame < frames; ++frame) {
        index += QByteArray("00db", 4) + littleEndian(0x10 /* key frame */, 4) +
                 littleEndian(4 + quint64(movie.size()), 4) + littleEndian(frameSize, 4);
        movie += chunk("00db", QByteArray(frameSize, char(frame * 12)));
    }

    const QByteArray header = list(
        "hdrl", chunk("avih", mainHeader) + aviStream("vids", "DIB ", streamHeader, bitmapHeader));
    return riff("AVI ", header + list("movi", movie) + chunk("idx1", index));
}

// --- Other bytes

// Bytes of no container, the same each time, 0x47 (a transport stream's sync
// byte) among them as often as in any compressed data.
inline QByteArray otherBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 1;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    return bytes;
}

} // namespace MediaFixtures
