#include "platform/media/ContainerStreams.h"

#include "platform/MediaFixtures.h"
#include "platform/MuxedFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace MediaFixtures;

namespace {

constexpr auto kAudio = MediaKind::audio, kVideo = MediaKind::video, kUnknown = MediaKind::unknown;

QByteArray mkvVideoAndSound() {
    return matroska("matroska", {track(1, kVideoTrack, "V_VP9"), track(2, kAudioTrack, "A_OPUS")});
}

struct Judged {
    MediaKind kind;
    int reads = 0;
    qint64 bytes = 0;
};

// The first `size` bytes of `file` judged, counting what was read.
Judged judge(const QByteArray& file, qint64 size) {
    Judged judged{kUnknown};
    judged.kind = ContainerStreams::kindOf(size, [&](qint64 offset, qint64 length) {
        ++judged.reads;
        judged.bytes += length;
        return file.mid(qsizetype(offset), qsizetype(length));
    });
    return judged;
}

} // namespace

TEST(ContainerStreams, ReadsTheStreamListOfEachContainer) {
    const struct {
        const char* name;
        QByteArray file;
        MediaKind kind;
    } cases[] = {
        {"WebM with Opus alone", webmSound(), kAudio},
        {"Matroska with pictures", matroskaVideo(), kVideo},
        {"Matroska with pictures and sound", mkvVideoAndSound(), kVideo},
        {"Matroska with sound and subtitles",
         matroska("matroska",
                  {track(1, kAudioTrack, "A_FLAC"), track(2, kSubtitleTrack, "S_TEXT/UTF8")}),
         kAudio},
        {"Matroska with its picture track disabled",
         matroska("matroska", {track(1, kAudioTrack, "A_FLAC"),
                               track(2, kVideoTrack, "V_MJPEG", ebmlUint(0xB9, 0))}),
         kAudio},
        {"Matroska of another kind", matroska("other", {track(1, kAudioTrack, "A_FLAC")}),
         kUnknown},
        {"MP4 with its movie box after the media",
         mp4("isom", {mp4Track("soun"), mp4Track("vide")}, QByteArray(3 << 20, '\0')), kVideo},
        {"MP4 sound", mp4("M4A ", {mp4Track("soun")}), kAudio},
        {"an audiobook with its chapter pictures in a disabled track",
         mp4("M4B ", {mp4Track("soun"), mp4Track("vide", false)}), kAudio},
        {"QuickTime with a time code beside the sound",
         mp4("qt  ", {mp4Track("tmcd"), mp4Track("soun")}), kAudio},
        {"Ogg with a skeleton before Theora",
         ogg({QByteArray("fishead\0", 8), QByteArray("\x80theora", 7),
              QByteArray("\x01vorbis", 7)}),
         kVideo},
        {"Ogg Opus", ogg({QByteArray("OpusHead\x01\x01", 10)}), kAudio},
        {"Ogg of an unknown codec beside Vorbis", ogg({QByteArray("\x01vorbis", 7), "mystery"}),
         kUnknown},
        {"AVI with pictures", aviFile(), kVideo},
        {"AVI with sound alone",
         riff("AVI ", list("hdrl", chunk("avih", QByteArray(56, '\0')) +
                                       aviStream("auds", "\0\0\0\0", QByteArray(48, '\0'), {}))),
         kAudio},
        {"WAV, not a container read here", wavFile(), kUnknown},
        {"text", "Not a media file at all.", kUnknown},
        {"nothing", {}, kUnknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ContainerStreams::kindOfBytes(c.file), c.kind);
    }
}

TEST(ContainerStreams, FilesARealMuxerWroteAreWhatTheyHold) {
    for (const MuxedFiles::File& file : MuxedFiles::all) {
        SCOPED_TRACE(file.name);
        ASSERT_FALSE(MuxedFiles::bytes(file.name).isEmpty());
        EXPECT_EQ(ContainerStreams::kindOfFile(MuxedFiles::path(file.name)), file.kind);
    }
}

TEST(ContainerStreams, MatroskaTracksAfterTheMediaAreFoundThroughTheSeekHead) {
    // A live cluster (its size unknown) before the track list: only the seek
    // head says where the list lies, as an offset within the segment.
    const auto seekHead = [](quint64 position) {
        return ebml(0x114D9B74, ebml(0x4DBB, ebml(0x53AB, bigEndian(0x1654AE6B, 4)) +
                                                 ebmlUint(0x53AC, position)));
    };
    const QByteArray info = segmentInfo();
    const QByteArray media = QByteArray::fromHex("1F43B67501FFFFFFFFFFFFFF") + ebmlUint(0xE7, 0) +
                             ebml(0xA3, QByteArray(1 << 20, '\0'));
    const QByteArray tracks = ebml(0x1654AE6B, track(1, kVideoTrack, "V_VP9"));
    const qsizetype headSize = seekHead(0).size();
    const QByteArray rest = info + media + tracks;

    const QByteArray found =
        ebmlHeader("webm") +
        ebml(0x18538067, seekHead(quint64(headSize + info.size() + media.size())) + rest);
    const QByteArray voided =
        ebmlHeader("webm") + ebml(0x18538067, ebml(0xEC, QByteArray(headSize - 9, '\0')) + rest);
    EXPECT_EQ(ContainerStreams::kindOfBytes(found), kVideo);
    EXPECT_EQ(ContainerStreams::kindOfBytes(voided), kUnknown);
}

TEST(ContainerStreams, BrokenFilesAreUnknownCutOnesNeverTheWrongKindAndAllCostABoundedRead) {
    // Boxes and elements that go on and on, or claim more than the file holds.
    QByteArray tinyBoxes = box("ftyp", "isom");
    for (int i = 0; i < 100'000; ++i)
        tinyBoxes += box("free", {});
    QByteArray voids = ebmlHeader("webm") + QByteArray::fromHex("1853806701FFFFFFFFFFFFFF");
    for (int i = 0; i < 100'000; ++i)
        voids += QByteArray::fromHex("EC80");
    // Packets in step that never carry a program table, past the most a
    // transport stream is read for.
    QByteArray nullPackets;
    for (int i = 0; i < 30'000; ++i)
        nullPackets += QByteArray::fromHex("471FFF10") + QByteArray(184, '\xFF');
    constexpr qint64 header = ContainerStreams::kMaxBytes;
    constexpr qint64 stream = ContainerStreams::kMaxTransportStreamBytes;
    const struct {
        QByteArray file;
        qint64 most; // bytes read at most
    } broken[] = {
        {tinyBoxes, header},
        {voids, header},
        {nullPackets, stream},
        {QByteArray::fromHex("1A45DFA301FFFFFFFFFFFFFF"), header}, // a header without end
        {QByteArray::fromHex("00000001") + "moov" + QByteArray::fromHex("FFFFFFFFFFFFFFFF"),
         header},
        {QByteArray::fromHex("00000004") + "ftyp", header}, // shorter than its own head
        // More segments than bytes.
        {ogg({QByteArray("OpusHead", 8)}).replace(26, 1, "\xFF"), header},
        // The first tables alone, a byte of the program map changed: its
        // checksum no longer matches.
        {MuxedFiles::bytes("television.ts").left(188 * 5).replace(188 * 2 + 20, 1, "\x04"), stream},
    };
    const auto kindOf = [](const QByteArray& file, qint64 size,
                           qint64 most = ContainerStreams::kMaxTransportStreamBytes) {
        const Judged judged = judge(file, size);
        EXPECT_LE(judged.reads, ContainerStreams::kMaxReads);
        EXPECT_LE(judged.bytes, most);
        return judged.kind;
    };
    for (const auto& [file, most] : broken)
        EXPECT_EQ(kindOf(file, file.size(), most), kUnknown) << file.left(40).toHex().toStdString();

    // Every way of cutting a good file short: what it holds, or unknown when
    // the cut took part of its list of streams.
    QList<std::pair<QByteArray, MediaKind>> whole{{mkvVideoAndSound(), kVideo},
                                                  {mp4("isom", {mp4Track("vide")}), kVideo},
                                                  {ogg({QByteArray("\x80theora", 7)}), kVideo},
                                                  {aviFile().left(400), kVideo}};
    for (const MuxedFiles::File& file : MuxedFiles::all)
        whole.append({MuxedFiles::bytes(file.name), file.kind});
    for (const auto& [file, kind] : whole) {
        for (qsizetype length = 0; length < file.size(); ++length) {
            const MediaKind cut = kindOf(file, length);
            if (cut != kUnknown) {
                ASSERT_EQ(cut, kind) << "cut after " << length << " bytes of "
                                     << file.left(16).toHex().toStdString();
            }
        }
    }
}

// A capture may start anywhere in a packet and a recording joined
// mid-broadcast has its first tables megabytes in: the packets are read from
// where they fall in step, whatever came before, as far as the tables.
TEST(ContainerStreams, TransportStreamsAreReadFromWhereTheirPacketsFallInStep) {
    // Every cut at the start: what it holds while a whole program table and
    // map remain after the cut, unknown once the last ones are cut.
    const struct {
        const char* name;
        qsizetype lastTables; // where the last program table's packet starts
        MediaKind kind;
    } cuts[] = {
        {"television.ts", 16 * 188, kVideo},
        {"radio.m2ts", 19 * 192 + 4, kAudio}, // each packet after a four-byte time stamp
    };
    for (const auto& c : cuts) {
        const QByteArray file = MuxedFiles::bytes(c.name);
        ASSERT_FALSE(file.isEmpty()) << c.name;
        for (qsizetype cut = 0; cut < file.size(); ++cut) {
            ASSERT_EQ(ContainerStreams::kindOfBytes(file.mid(cut)),
                      cut <= c.lastTables ? c.kind : kUnknown)
                << c.name << " cut " << cut << " bytes in";
        }
    }

    const QByteArray television = MuxedFiles::bytes("television.ts");
    const QByteArray radio = MuxedFiles::bytes("radio.ts");
    constexpr qint64 most = ContainerStreams::kMaxTransportStreamBytes;
    const struct {
        const char* name;
        QByteArray file;
        MediaKind kind;
    } joined[] = {
        {"television, its tables 1.3 MB in", MuxedFiles::joinedMidBroadcast(television, 1'300'000),
         kVideo},
        {"radio, its tables 1.3 MB in", MuxedFiles::joinedMidBroadcast(radio, 1'300'000), kAudio},
        {"a packet torn on the way", MuxedFiles::joinedMidBroadcast(television, 1'300'000, 700'000),
         kVideo},
        {"after 100 kB of other bytes", otherBytes(100'000) + television, kVideo},
        {"Blu-ray's packets after 100 kB of other bytes",
         otherBytes(100'000) + MuxedFiles::bytes("radio.m2ts"), kAudio},
        {"packets that begin as the first piece read ends", otherBytes(65'000) + television,
         kVideo},
        {"its tables just within the bound",
         MuxedFiles::joinedMidBroadcast(television, most - 188 * 8), kVideo},
        {"its tables past the bound", MuxedFiles::joinedMidBroadcast(television, most), kUnknown},
    };
    for (const auto& c : joined) {
        SCOPED_TRACE(c.name);
        const Judged judged = judge(c.file, c.file.size());
        EXPECT_EQ(judged.kind, c.kind);
        EXPECT_LE(judged.bytes, most);
        EXPECT_LE(judged.reads, 10); // read in large pieces
    }
}

TEST(ContainerStreams, OnlyARegularFileIsRead) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile clip(dir.filePath(QStringLiteral("clip")));
    ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
    clip.write(matroskaVideo());
    clip.close();
    EXPECT_EQ(ContainerStreams::kindOfFile(clip.fileName()), kVideo);

    // A pipe with no writer would block whoever opens it for reading.
    const QString pipe = dir.filePath(QStringLiteral("pipe.mkv"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(ContainerStreams::kindOfFile(pipe), kUnknown);
    EXPECT_EQ(ContainerStreams::kindOfFile(dir.path()), kUnknown);
    EXPECT_EQ(ContainerStreams::kindOfFile(dir.filePath(QStringLiteral("gone.mkv"))), kUnknown);
}
