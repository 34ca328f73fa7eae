#include "platform/media/ContainerStreams.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace {

using ContainerStreams::ReadAt;

// The file within the budget: a read past the end or past the budget is empty.
class Source {
public:
    Source(qint64 size, const ReadAt& read) : size_(std::max<qint64>(size, 0)), read_(read) {}

    qint64 size() const { return size_; }
    // Only a transport stream, whose tables lie among its media, is read further.
    void allowTransportStream() { budget_ = ContainerStreams::kMaxTransportStreamBytes; }

    QByteArray at(qint64 offset, qint64 length) {
        if (offset < 0 || offset >= size_ || length <= 0 || reads_ >= ContainerStreams::kMaxReads)
            return {};
        length = std::min({length, size_ - offset, budget_ - spent_});
        if (length <= 0)
            return {};
        ++reads_;
        spent_ += length;
        QByteArray bytes = read_(offset, length);
        if (bytes.size() > length)
            bytes.truncate(length);
        return bytes;
    }

private:
    qint64 size_;
    const ReadAt& read_;
    int reads_ = 0;
    qint64 spent_ = 0;
    qint64 budget_ = ContainerStreams::kMaxBytes;
};

// `offset + length`, held to `limit` (sizes in files reach 2^64).
qint64 endWithin(qint64 offset, quint64 length, qint64 limit) {
    return offset >= limit || length >= quint64(limit - offset) ? limit : offset + qint64(length);
}

quint64 bigEndian(const QByteArray& bytes, qsizetype pos, int count) {
    quint64 value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | quint8(bytes.at(pos + i));
    return value;
}

quint32 littleEndian32(const QByteArray& bytes, qsizetype pos) {
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(pos + i));
    return value;
}

enum class Stream { video, audio, other, unknown };

// The kinds of a container's streams, added up: one picture stream makes a
// video; sound alone (subtitles and the like aside) makes audio; a stream of
// a kind not known here, or none at all, leaves it unknown.
class Streams {
public:
    void add(Stream stream) {
        video_ = video_ || stream == Stream::video;
        audio_ = audio_ || stream == Stream::audio;
        unknown_ = unknown_ || stream == Stream::unknown;
    }
    MediaKind kind() const {
        if (video_)
            return MediaKind::video;
        return audio_ && !unknown_ ? MediaKind::audio : MediaKind::unknown;
    }

private:
    bool video_ = false;
    bool audio_ = false;
    bool unknown_ = false;
};

// --- Matroska and WebM: EBML elements

constexpr quint32 kEbmlHeader = 0x1A45DFA3;
constexpr quint32 kDocType = 0x4282;
constexpr quint32 kSegment = 0x18538067;
constexpr quint32 kSeekHead = 0x114D9B74;
constexpr quint32 kSeek = 0x4DBB;
constexpr quint32 kSeekId = 0x53AB;
constexpr quint32 kSeekPosition = 0x53AC;
constexpr quint32 kTracks = 0x1654AE6B;
constexpr quint32 kTrackEntry = 0xAE;
constexpr quint32 kTrackType = 0x83;
constexpr quint32 kFlagEnabled = 0xB9;

// An element's id (marker bits kept) and where its data lies; `end` is held
// to its parent's, and an element of unknown size runs to it. `cut` when its
// size runs past its parent's end (in a file cut short, past the file's).
struct Element {
    quint32 id = 0;
    qint64 data = 0;
    qint64 end = 0;
    bool sized = true;
    bool cut = false;
};

// A variable-length integer at `pos`, moved past it; none when it is malformed,
// longer than `maxLength` or cut off.
std::optional<quint64> vint(const QByteArray& bytes, qsizetype& pos, int maxLength, bool keepMarker,
                            bool& allOnes) {
    if (pos < 0 || pos >= bytes.size())
        return std::nullopt;
    const quint8 first = quint8(bytes.at(pos));
    if (first == 0)
        return std::nullopt;
    int length = 1;
    while (!(first & (0x80 >> (length - 1))))
        ++length;
    if (length > maxLength || length > bytes.size() - pos)
        return std::nullopt;
    const quint8 payload = quint8(0xFF >> length);
    quint64 value = keepMarker ? first : (first & payload);
    allOnes = (first & payload) == payload;
    for (int i = 1; i < length; ++i) {
        const quint8 byte = quint8(bytes.at(pos + i));
        value = (value << 8) | byte;
        allOnes = allOnes && byte == 0xFF;
    }
    pos += length;
    return value;
}

// The element whose head starts at `pos` in `bytes`, which begin at file
// offset `base`; `limit` is the parent's end in the same terms as `base`.
std::optional<Element> elementAt(const QByteArray& bytes, qsizetype pos, qint64 base,
                                 qint64 limit) {
    bool unused = false;
    bool unknownSize = false;
    const auto id = vint(bytes, pos, 4, true, unused);
    const auto size = id ? vint(bytes, pos, 8, false, unknownSize) : std::nullopt;
    if (!size || base + pos > limit)
        return std::nullopt;
    Element element{quint32(*id), base + pos, limit, !unknownSize};
    if (element.sized) {
        element.end = endWithin(element.data, *size, limit);
        element.cut = *size > quint64(limit - element.data);
    }
    return element;
}

// Each child in bytes [from, to), in order.
template <typename Visit>
void eachElement(const QByteArray& bytes, qint64 from, qint64 to, Visit visit) {
    to = std::min<qint64>(to, bytes.size());
    for (qint64 pos = from; pos < to;) {
        const auto element = elementAt(bytes, qsizetype(pos), 0, to);
        if (!element)
            return;
        visit(*element);
        pos = element->end;
    }
}

std::optional<quint64> unsignedIn(const QByteArray& bytes, const Element& element) {
    const qint64 length = element.end - element.data;
    if (length < 1 || length > 8)
        return std::nullopt;
    return bigEndian(bytes, qsizetype(element.data), int(length));
}

Stream matroskaTrack(quint64 type) {
    switch (type) {
    case 1: // video
    case 3: // sound and pictures in one
        return Stream::video;
    case 2:
        return Stream::audio;
    case 0x10: // logo
    case 0x11: // subtitles
    case 0x12: // buttons
    case 0x20: // control
    case 0x21: // metadata
        return Stream::other;
    default:
        return Stream::unknown;
    }
}

MediaKind matroskaTracks(const QByteArray& tracks) {
    Streams streams;
    eachElement(tracks, 0, tracks.size(), [&](const Element& entry) {
        if (entry.id != kTrackEntry)
            return;
        std::optional<quint64> type;
        bool enabled = true;
        eachElement(tracks, entry.data, entry.end, [&](const Element& field) {
            if (field.id == kTrackType)
                type = unsignedIn(tracks, field);
            else if (field.id == kFlagEnabled)
                enabled = unsignedIn(tracks, field).value_or(1) != 0;
        });
        if (enabled)
            streams.add(type ? matroskaTrack(*type) : Stream::unknown);
    });
    return streams.kind();
}

// Where the seek head puts the track list, as a file offset; none when it
// does not say or points outside the segment.
std::optional<qint64> tracksPosition(const QByteArray& seekHead, qint64 segment,
                                     qint64 segmentEnd) {
    std::optional<qint64> found;
    eachElement(seekHead, 0, seekHead.size(), [&](const Element& seek) {
        if (seek.id != kSeek || found)
            return;
        std::optional<quint64> id;
        std::optional<quint64> position;
        eachElement(seekHead, seek.data, seek.end, [&](const Element& field) {
            if (field.id == kSeekId)
                id = unsignedIn(seekHead, field);
            else if (field.id == kSeekPosition)
                position = unsignedIn(seekHead, field);
        });
        if (id == kTracks && position && *position < quint64(segmentEnd - segment))
            found = segment + qint64(*position);
    });
    return found;
}

std::optional<Element> elementIn(Source& source, qint64 pos, qint64 limit) {
    return elementAt(source.at(pos, 12), 0, pos, limit);
}

MediaKind matroska(Source& source) {
    constexpr qint64 kHeaderBytes = 1024;
    const QByteArray start = source.at(0, kHeaderBytes);
    const auto header = elementAt(start, 0, 0, source.size());
    if (!header || header->id != kEbmlHeader || header->end > start.size())
        return MediaKind::unknown;
    QByteArray docType = "matroska";
    eachElement(start, header->data, header->end, [&](const Element& field) {
        if (field.id == kDocType)
            docType = start.mid(qsizetype(field.data), qsizetype(field.end - field.data));
    });
    while (docType.endsWith('\0'))
        docType.chop(1);
    if (docType != "matroska" && docType != "webm")
        return MediaKind::unknown;

    // The segment, past anything the header is followed by.
    std::optional<Element> segment;
    qint64 pos = header->end;
    for (int visits = 0; visits < 16 && pos < source.size(); ++visits) {
        segment = elementIn(source, pos, source.size());
        if (!segment || segment->id == kSegment || !segment->sized)
            break;
        pos = segment->end;
    }
    if (!segment || segment->id != kSegment)
        return MediaKind::unknown;

    // Its children up to the track list, which comes before the media in
    // files written in one go; the seek head says where, when it lies further.
    bool jumped = false;
    pos = segment->data;
    for (int visits = 0; visits < 64 && pos < segment->end; ++visits) {
        const auto element = elementIn(source, pos, segment->end);
        if (!element)
            break;
        if (element->id == kTracks) {
            // Only the whole list says what the file holds: a file cut
            // between its tracks would seem to hold the first ones alone.
            const qint64 length = element->end - element->data;
            const QByteArray tracks = source.at(element->data, length);
            return element->cut || tracks.size() < length ? MediaKind::unknown
                                                          : matroskaTracks(tracks);
        }
        if (element->id == kSeekHead && !jumped) {
            constexpr qint64 kSeekHeadBytes = 4096;
            const auto target = tracksPosition(
                source.at(element->data, std::min(element->end - element->data, kSeekHeadBytes)),
                segment->data, segment->end);
            if (target && *target > pos) {
                jumped = true;
                pos = *target;
                continue;
            }
        }
        if (!element->sized)
            break; // a cluster written live: its end is not known
        pos = element->end;
    }
    return MediaKind::unknown;
}

// --- MP4 and QuickTime: boxes

quint32 fourCC(const char* code) {
    return quint32(quint8(code[0])) << 24 | quint32(quint8(code[1])) << 16 |
           quint32(quint8(code[2])) << 8 | quint32(quint8(code[3]));
}

// `cut` when the box's size runs past its parent's end.
struct Box {
    quint32 type = 0;
    qint64 data = 0;
    qint64 end = 0;
    bool cut = false;
};

std::optional<Box> boxIn(Source& source, qint64 pos, qint64 limit) {
    if (pos >= limit)
        return std::nullopt;
    const QByteArray head = source.at(pos, 16);
    if (head.size() < 8)
        return std::nullopt;
    quint64 size = bigEndian(head, 0, 4);
    qint64 headLength = 8;
    if (size == 1) {
        if (head.size() < 16)
            return std::nullopt;
        size = bigEndian(head, 8, 8);
        headLength = 16;
    } else if (size == 0) {
        size = quint64(limit - pos); // to the end
    }
    if (size < quint64(headLength) || headLength > limit - pos)
        return std::nullopt;
    return Box{quint32(bigEndian(head, 4, 4)), pos + headLength, endWithin(pos, size, limit),
               size > quint64(limit - pos)};
}

std::optional<Box> childBox(Source& source, const Box& parent, quint32 type) {
    for (qint64 pos = parent.data; pos < parent.end;) {
        const auto box = boxIn(source, pos, parent.end);
        if (!box)
            return std::nullopt;
        if (box->type == type)
            return box;
        pos = box->end;
    }
    return std::nullopt;
}

Stream mp4Track(Source& source, const Box& track) {
    // A disabled track is as if it were not there: an audiobook's chapter
    // pictures, for one.
    if (const auto header = childBox(source, track, fourCC("tkhd"))) {
        const QByteArray versionAndFlags = source.at(header->data, 4);
        if (versionAndFlags.size() == 4 && (versionAndFlags.at(3) & 0x01) == 0)
            return Stream::other;
    }
    const auto media = childBox(source, track, fourCC("mdia"));
    const auto handler = media ? childBox(source, *media, fourCC("hdlr")) : std::nullopt;
    if (!handler)
        return Stream::unknown;
    // Version and flags, a reserved word, then the handler's type.
    const QByteArray fields =
        source.at(handler->data, std::min<qint64>(12, handler->end - handler->data));
    if (fields.size() < 12)
        return Stream::unknown;
    const quint32 type = quint32(bigEndian(fields, 8, 4));
    if (type == fourCC("vide") || type == fourCC("auxv"))
        return Stream::video;
    if (type == fourCC("soun"))
        return Stream::audio;
    return Stream::other; // hints, text, time codes, metadata …
}

bool isFirstBox(quint32 type) {
    for (const char* known : {"ftyp", "moov", "mdat", "free", "skip", "wide", "pnot"}) {
        if (type == fourCC(known))
            return true;
    }
    return false;
}

MediaKind mp4(Source& source) {
    // The movie box may follow the media, at the end of the file.
    const Box file{0, 0, source.size()};
    const auto movie = childBox(source, file, fourCC("moov"));
    // Only a whole movie box lists every track.
    if (!movie || movie->cut)
        return MediaKind::unknown;
    Streams streams;
    for (qint64 pos = movie->data; pos < movie->end;) {
        const auto box = boxIn(source, pos, movie->end);
        if (!box || box->cut)
            return MediaKind::unknown;
        if (box->type == fourCC("trak"))
            streams.add(mp4Track(source, *box));
        pos = box->end;
    }
    return streams.kind();
}

// --- Ogg: the first page of each stream, all at the start

Stream oggStream(const QByteArray& packet) {
    static const struct {
        QByteArray magic;
        Stream stream;
    } kinds[] = {
        {QByteArray("\x80theora", 7), Stream::video},
        {QByteArray("\200daala", 6), Stream::video},
        {QByteArray("BBCD\0", 5), Stream::video}, // Dirac
        {QByteArray("OVP80", 5), Stream::video},
        {QByteArray("\x01video\0\0\0", 9), Stream::video}, // OGM
        {QByteArray("\x01vorbis", 7), Stream::audio},
        {QByteArray("OpusHead", 8), Stream::audio},
        {QByteArray("\177FLAC", 5), Stream::audio},
        {QByteArray("fLaC", 4), Stream::audio},
        {QByteArray("Speex   ", 8), Stream::audio},
        {QByteArray("CELT    ", 8), Stream::audio},
        {QByteArray("PCM     ", 8), Stream::audio},
        {QByteArray("\001audio\0\0\0", 9), Stream::audio}, // OGM
        {QByteArray("fishead\0", 8), Stream::other},       // skeleton
        {QByteArray("\x80kate\0\0\0", 8), Stream::other},
        {QByteArray("CMML\0\0\0\0", 8), Stream::other},
        {QByteArray("\x01text\0\0\0\0", 9), Stream::other},
    };
    for (const auto& kind : kinds) {
        if (packet.startsWith(kind.magic))
            return kind.stream;
    }
    return Stream::unknown;
}

MediaKind ogg(Source& source) {
    constexpr qint64 kFirstPages = 64 * 1024;
    constexpr qsizetype kPageHead = 27;
    const QByteArray bytes = source.at(0, kFirstPages);
    Streams streams;
    qsizetype pos = 0;
    while (pos + kPageHead <= bytes.size() && bytes.mid(pos, 5) == QByteArray("OggS\0", 5)) {
        // The first pages of all streams come before any other page: the
        // list is whole once another page begins.
        if ((quint8(bytes.at(pos + 5)) & 0x02) == 0)
            return streams.kind();
        const int segments = quint8(bytes.at(pos + 26));
        const qsizetype data = pos + kPageHead + segments;
        if (data > bytes.size())
            break;
        qsizetype pageLength = 0;
        qsizetype packetLength = 0;
        bool packetEnded = false;
        for (int i = 0; i < segments; ++i) {
            const int lace = quint8(bytes.at(pos + kPageHead + i));
            pageLength += lace;
            if (!packetEnded)
                packetLength += lace;
            packetEnded = packetEnded || lace < 255;
        }
        streams.add(oggStream(bytes.mid(data, std::min<qsizetype>(packetLength, 16))));
        pos = data + pageLength;
    }
    // Cut short, or not an Ogg file past its start: more streams may follow.
    return MediaKind::unknown;
}

// --- AVI: RIFF chunks

template <typename Visit>
void eachChunk(const QByteArray& bytes, qsizetype from, qsizetype to, Visit visit) {
    to = std::min(to, bytes.size());
    for (qsizetype pos = from; pos <= to - 8;) {
        const quint32 size = littleEndian32(bytes, pos + 4);
        const qsizetype data = pos + 8;
        visit(bytes.mid(pos, 4), data, std::min<qsizetype>(to, data + size));
        pos = data + size + (size & 1);
    }
}

Stream aviStream(const QByteArray& kind) {
    if (kind == "vids" || kind == "iavs") // pictures; DV with its sound
        return Stream::video;
    if (kind == "auds")
        return Stream::audio;
    if (kind == "txts" || kind == "mids")
        return Stream::other;
    return Stream::unknown;
}

MediaKind avi(Source& source) {
    constexpr qint64 kHeaderListBytes = 256 * 1024;
    // The header list comes first, before the media.
    for (qint64 pos = 12, visits = 0; visits < 16 && pos < source.size(); ++visits) {
        const QByteArray head = source.at(pos, 12);
        if (head.size() < 12)
            break;
        const quint32 size = littleEndian32(head, 4);
        if (head.startsWith("LIST") && head.mid(8, 4) == "hdrl") {
            // Only the whole list names every stream.
            const qint64 length = qint64(size) - 4;
            if (length < 0 || length > kHeaderListBytes)
                return MediaKind::unknown;
            const QByteArray list = source.at(pos + 12, length);
            if (list.size() < length)
                return MediaKind::unknown;
            Streams streams;
            eachChunk(list, 0, list.size(),
                      [&](const QByteArray& id, qsizetype data, qsizetype end) {
                          if (id != "LIST" || list.mid(data, 4) != "strl")
                              return;
                          std::optional<Stream> stream;
                          eachChunk(list, data + 4, end,
                                    [&](const QByteArray& field, qsizetype at, qsizetype) {
                                        if (field == "strh" && !stream)
                                            stream = aviStream(list.mid(at, 4));
                                    });
                          streams.add(stream.value_or(Stream::unknown));
                      });
            return streams.kind();
        }
        if (head.startsWith("LIST") && head.mid(8, 4) == "movi")
            break;
        pos += 8 + qint64(size) + (size & 1);
    }
    return MediaKind::unknown;
}

// --- MPEG transport streams: the program tables among the packets

constexpr int kTsPacket = 188;
constexpr quint8 kTsSync = 0x47;
// Sync bytes a packet apart, this many in a row, mark packets in step: a
// chance match is unlikely.
constexpr int kTsInStep = 5;

// The bytes read so far from the file's start, and whether they reach its end.
struct TsBytes {
    QByteArray bytes;
    bool toTheEnd = false;
};

// Packets of 188 bytes, or of 192 with a time stamp before each (Blu-ray's
// .m2ts): the packet's length and where the first sync byte in step lies.
struct TsLayout {
    int stride = kTsPacket;
    qsizetype first = 0;
};

// Whether packets of `stride` start at `pos`: sync bytes there and a packet
// apart, kTsInStep in a row, or fewer where the file ends first (two at
// least: a file with its tables has two packets).
bool inStep(const TsBytes& ts, qsizetype pos, int stride) {
    if (pos + kTsPacket > ts.bytes.size())
        return false;
    const qsizetype whole = (ts.bytes.size() - pos - kTsPacket) / stride + 1;
    if (whole < kTsInStep && (!ts.toTheEnd || whole < 2))
        return false;
    for (qsizetype i = 0; i < std::min<qsizetype>(whole, kTsInStep); ++i) {
        if (quint8(ts.bytes.at(pos + i * stride)) != kTsSync)
            return false;
    }
    return true;
}

// The first place from `from` where packets of `stride` are in step.
std::optional<qsizetype> nextInStep(const TsBytes& ts, qsizetype from, int stride) {
    for (qsizetype pos = ts.bytes.indexOf(char(kTsSync), from); pos >= 0;
         pos = ts.bytes.indexOf(char(kTsSync), pos + 1)) {
        if (inStep(ts, pos, stride))
            return pos;
    }
    return std::nullopt;
}

// Where the packets first fall in step, looked for from `from`: at the start
// of a file written whole, anywhere in a capture cut at its start or after
// whatever came before them. When they are not found, `from` is moved to the
// first place that more bytes could still show in step.
std::optional<TsLayout> tsLayout(const TsBytes& ts, qsizetype& from) {
    for (qsizetype pos = ts.bytes.indexOf(char(kTsSync), from); pos >= 0;
         pos = ts.bytes.indexOf(char(kTsSync), pos + 1)) {
        for (const int stride : {kTsPacket, kTsPacket + 4}) {
            if (inStep(ts, pos, stride))
                return TsLayout{stride, pos};
        }
    }
    constexpr qsizetype kInStepBytes = (kTsInStep - 1) * (kTsPacket + 4) + kTsPacket;
    from = std::max(from, ts.bytes.size() - kInStepBytes + 1);
    return std::nullopt;
}

// The tables' checksum (CRC-32/MPEG-2): over a whole section, its checksum
// included, it comes to zero.
bool sectionIntact(const QByteArray& section) {
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : section) {
        crc ^= quint32(quint8(byte)) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000) ? (crc << 1) ^ 0x04C11DB7 : crc << 1;
    }
    return crc == 0;
}

// Each whole, intact, current table section carried on a PID that `wanted`
// accepts, in the order the packets give them. Where the packets fall out of
// step (bytes lost in a capture), they are taken up again where they are back
// in step, and the sections under way are dropped.
template <typename Wanted, typename Visit>
void eachTsSection(const TsBytes& ts, const TsLayout& layout, Wanted wanted, Visit visit) {
    const QByteArray& bytes = ts.bytes;
    std::map<int, QByteArray> open; // per PID, the section being put together
    const auto drain = [&](int pid, QByteArray& section) {
        while (section.size() >= 3) {
            if (quint8(section.at(0)) == 0xFF) { // stuffing: no more sections here
                section.clear();
                return;
            }
            const qsizetype length = 3 + ((quint8(section.at(1)) & 0x0F) << 8 | quint8(section.at(2)));
            if (section.size() < length)
                return;
            const QByteArray whole = section.left(length);
            section.remove(0, length);
            // Syntax, at least the fixed fields and a checksum, current, intact.
            if ((quint8(whole.at(1)) & 0x80) && length >= 12 && (quint8(whole.at(5)) & 0x01) &&
                sectionIntact(whole))
                visit(pid, whole);
        }
    };
    for (qsizetype p = layout.first; p + kTsPacket <= bytes.size(); p += layout.stride) {
        if (quint8(bytes.at(p)) != kTsSync) {
            const auto again = nextInStep(ts, p + 1, layout.stride);
            if (!again)
                return;
            open.clear();
            p = *again;
        }
        const auto at = [&](qsizetype i) { return quint8(bytes.at(p + i)); };
        const int pid = (at(1) & 0x1F) << 8 | at(2);
        const int control = at(3) >> 4 & 0x03;
        if ((at(1) & 0x80) || !(control & 0x01) || !wanted(pid)) // damaged, or no payload
            continue;
        const qsizetype payload = (control & 0x02) ? 5 + at(4) : 4;
        if (payload >= kTsPacket)
            continue;
        const QByteArray data = bytes.mid(p + payload, kTsPacket - payload);
        QByteArray& section = open[pid];
        if (at(1) & 0x40) { // a section starts here, after the end of the one before
            const int pointer = quint8(data.at(0));
            if (1 + pointer > data.size()) {
                section.clear();
                continue;
            }
            if (!section.isEmpty()) {
                section += data.mid(1, pointer);
                drain(pid, section);
            }
            section = data.mid(1 + pointer);
        } else if (section.isEmpty()) {
            continue; // the middle of a section whose start was not seen
        } else {
            section += data;
        }
        drain(pid, section);
    }
}

quint16 bigEndian16(const QByteArray& bytes, qsizetype pos) {
    return quint16(bigEndian(bytes, pos, 2));
}

// Each descriptor in bytes [from, to): its tag and its data.
template <typename Visit>
void eachDescriptor(const QByteArray& bytes, qsizetype from, qsizetype to, Visit visit) {
    for (qsizetype pos = from; pos + 2 <= to;) {
        const int length = quint8(bytes.at(pos + 1));
        if (pos + 2 + length > to)
            return;
        visit(quint8(bytes.at(pos)), bytes.mid(pos + 2, length));
        pos += 2 + length;
    }
}

// What an elementary stream of a program map holds, from its stream type
// and, for private data, its descriptors; `bluRay` when the program is
// registered as one, whose private types have their own meaning.
Stream tsStream(int type, const QByteArray& descriptors, bool bluRay) {
    switch (type) {
    case 0x01: case 0x02: case 0x10: case 0x1B: case 0x1E: case 0x1F: case 0x20: case 0x21:
    case 0x22: case 0x23: case 0x24: case 0x25: case 0x26: case 0x28: case 0x29: case 0x2A:
    case 0x2B: case 0x31: case 0x32: case 0x33: case 0x34: case 0x35: case 0x42: case 0xD1:
    case 0xD2: case 0xEA:
        return Stream::video; // MPEG-1/2/4, AVC and its kin, HEVC, VVC, JPEG 2000, AVS, Dirac, VC-1
    case 0x03: case 0x04: case 0x0F: case 0x11: case 0x1C: case 0x2D: case 0x2E: case 0x81:
    case 0x87:
        return Stream::audio; // MPEG audio, AAC, MPEG-H, AC-3, E-AC-3
    case 0x05: case 0x07: case 0x08: case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D:
    case 0x0E: case 0x12: case 0x13: case 0x14: case 0x15: case 0x16: case 0x17: case 0x18:
    case 0x19: case 0x1A: case 0x1D: case 0x27: case 0x2C: case 0x2F: case 0x30: case 0x7F:
        return Stream::other; // sections, carousels, metadata, text, time lines
    case 0x80: case 0x82: case 0x83: case 0x84: case 0x85: case 0x86: case 0xA1: case 0xA2:
        // On a Blu-ray: PCM, DTS, TrueHD and E-AC-3; elsewhere 0x82 are
        // subtitles, 0x86 splice cues, 0x80 an old cable video.
        if (bluRay)
            return Stream::audio;
        return type == 0x82 || type == 0x85 || type == 0x86 ? Stream::other : Stream::unknown;
    case 0x90: case 0x91: case 0x92:
        return bluRay ? Stream::other : Stream::unknown; // a Blu-ray's subtitles and menus
    case 0x06:
        break; // private data: its descriptors say what
    default:
        return Stream::unknown;
    }
    Stream stream = Stream::unknown;
    eachDescriptor(descriptors, 0, descriptors.size(), [&](int tag, const QByteArray& data) {
        if (stream != Stream::unknown)
            return;
        if (tag == 0x05 && data.size() >= 4) { // registration: a format's own name
            const QByteArray format = data.left(4);
            for (const char* name : {"AC-3", "EAC3", "AC-4", "DTS1", "DTS2", "DTS3", "Opus", "BSSD", "mlpa"})
                if (format == name)
                    stream = Stream::audio;
            for (const char* name : {"HEVC", "VC-1", "AV01", "drac", "VVC "})
                if (format == name)
                    stream = Stream::video;
            for (const char* name : {"ID3 ", "KLVA"})
                if (format == name)
                    stream = Stream::other;
        } else if (tag == 0x6A || tag == 0x7A || tag == 0x7B || tag == 0x7C || tag == 0x81) {
            stream = Stream::audio; // AC-3, E-AC-3, DTS, AAC
        } else if (tag == 0x7F && !data.isEmpty()) { // an extension: DTS-HD, AC-4, DTS-UHD
            const int extension = quint8(data.at(0));
            if (extension == 0x0E || extension == 0x15 || extension == 0x21)
                stream = Stream::audio;
        } else if (tag == 0x45 || tag == 0x46 || tag == 0x56 || tag == 0x59) {
            stream = Stream::other; // teletext, VBI data, subtitles
        }
    });
    return stream;
}

// The program association table, all its sections: program number to the
// PID of that program's map.
struct TsPrograms {
    std::map<int, int> maps;
    std::set<int> sections;
    int lastSection = -1;
    bool whole() const { return !maps.empty() && int(sections.size()) == lastSection + 1; }
};

TsPrograms tsPrograms(const TsBytes& ts, const TsLayout& layout) {
    TsPrograms programs;
    eachTsSection(ts, layout, [](int pid) { return pid == 0; },
                  [&](int, const QByteArray& section) {
                      const int number = quint8(section.at(6));
                      const int last = quint8(section.at(7));
                      if (quint8(section.at(0)) != 0x00 || number > last)
                          return;
                      if (last != programs.lastSection) // a table of another size: start again
                          programs = TsPrograms{{}, {}, last};
                      programs.sections.insert(number);
                      for (qsizetype pos = 8; pos + 4 <= section.size() - 4; pos += 4) {
                          const int program = bigEndian16(section, pos);
                          if (program != 0) // 0 names the network table
                              programs.maps[program] = bigEndian16(section, pos + 2) & 0x1FFF;
                      }
                  });
    return programs;
}

// The streams of every program, once each program's map was found.
std::optional<MediaKind> tsStreams(const TsBytes& ts, const TsLayout& layout,
                                   const TsPrograms& programs) {
    std::set<int> mapPids;
    for (const auto& [program, pid] : programs.maps)
        mapPids.insert(pid);
    std::map<int, std::vector<Stream>> found;
    eachTsSection(ts, layout, [&](int pid) { return mapPids.count(pid) > 0; },
                  [&](int pid, const QByteArray& section) {
                      const int program = bigEndian16(section, 3);
                      const auto named = programs.maps.find(program);
                      if (quint8(section.at(0)) != 0x02 || named == programs.maps.end() ||
                          named->second != pid || found.count(program) > 0)
                          return;
                      const qsizetype end = section.size() - 4;
                      const qsizetype infoEnd = 12 + (bigEndian16(section, 10) & 0x0FFF);
                      if (infoEnd > end)
                          return;
                      bool bluRay = false;
                      eachDescriptor(section, 12, infoEnd, [&](int tag, const QByteArray& data) {
                          bluRay = bluRay || (tag == 0x05 && data.startsWith("HDMV"));
                      });
                      std::vector<Stream> streams;
                      qsizetype pos = infoEnd;
                      for (; pos + 5 <= end;) {
                          const qsizetype infoLength = bigEndian16(section, pos + 3) & 0x0FFF;
                          if (pos + 5 + infoLength > end)
                              return; // a map that overruns itself says nothing
                          streams.push_back(tsStream(quint8(section.at(pos)),
                                                     section.mid(pos + 5, infoLength), bluRay));
                          pos += 5 + infoLength;
                      }
                      if (pos == end)
                          found[program] = std::move(streams);
                  });
    if (found.size() < programs.maps.size())
        return std::nullopt;
    Streams streams;
    for (const auto& [program, list] : found)
        for (const Stream stream : list)
            streams.add(stream);
    return streams.kind();
}

MediaKind mpegTs(Source& source) {
    // The tables come first in a file written whole and again every fraction
    // of a second; a recording joined mid-broadcast has its first ones
    // megabytes in, and a capture may begin with anything at all before its
    // first packet. Each read doubles what was read until they are found.
    constexpr qint64 kFirstRead = 64 * 1024;
    source.allowTransportStream();
    TsBytes ts{source.at(0, kFirstRead)};
    ts.toTheEnd = ts.bytes.size() >= source.size();
    std::optional<TsLayout> layout;
    qsizetype searched = 0;
    for (;;) {
        if (!layout)
            layout = tsLayout(ts, searched);
        if (layout) {
            const TsPrograms programs = tsPrograms(ts, *layout);
            if (programs.whole()) {
                if (const auto kind = tsStreams(ts, *layout, programs))
                    return *kind;
            }
        }
        const QByteArray next =
            ts.toTheEnd ? QByteArray() : source.at(ts.bytes.size(), ts.bytes.size());
        if (next.isEmpty())
            return MediaKind::unknown;
        ts.bytes += next;
        ts.toTheEnd = ts.bytes.size() >= source.size();
    }
}

} // namespace

MediaKind ContainerStreams::kindOf(qint64 size, const ReadAt& read) {
    Source source(size, read);
    const QByteArray head = source.at(0, 12);
    if (head.startsWith("\x1A\x45\xDF\xA3"))
        return matroska(source);
    if (head.startsWith("OggS"))
        return ogg(source);
    if (head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "AVI ")
        return avi(source);
    if (head.size() >= 8 && isFirstBox(quint32(bigEndian(head, 4, 4))))
        return mp4(source);
    // A transport stream has no header, and a capture may start anywhere.
    return mpegTs(source);
}

MediaKind ContainerStreams::kindOfBytes(const QByteArray& bytes) {
    return kindOf(bytes.size(), [&bytes](qint64 offset, qint64 length) {
        return bytes.mid(qsizetype(offset), qsizetype(length));
    });
}

MediaKind ContainerStreams::kindOfFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    // Only a regular file is opened: opening a pipe would wait for a writer,
    // and opening a device can start it.
    struct stat status {};
    if (name.isEmpty() || ::stat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return MediaKind::unknown;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return MediaKind::unknown;
    MediaKind kind = MediaKind::unknown;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        kind = kindOf(qint64(status.st_size), [fd](qint64 offset, qint64 length) {
            QByteArray bytes(qsizetype(length), Qt::Uninitialized);
            qsizetype got = 0;
            while (got < bytes.size()) {
                const ssize_t n = ::pread(fd, bytes.data() + got, size_t(bytes.size() - got),
                                          off_t(offset + got));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                got += n;
            }
            bytes.truncate(got);
            return bytes;
        });
    }
    ::close(fd);
    return kind;
}
