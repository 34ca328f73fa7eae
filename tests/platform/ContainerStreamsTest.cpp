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
    // Packets in sync that never carry a program table.
    QByteArray nullPackets;
    for (int i = 0; i < 20'000; ++i)
        nullPackets += QByteArray::fromHex("471FFF10") + QByteArray(184, '\xFF');
    const QList<QByteArray> broken{
        tinyBoxes,
        voids,
        nullPackets,
        QByteArray::fromHex("1A45DFA301FFFFFFFFFFFFFF"), // a header without end
        QByteArray::fromHex("00000001") + "moov" + QByteArray::fromHex("FFFFFFFFFFFFFFFF"),
        QByteArray::fromHex("00000004") + "ftyp",                // shorter than its own head
        ogg({QByteArray("OpusHead", 8)}).replace(26, 1, "\xFF"), // more segments than bytes
        // The first tables alone, a byte of the program map changed: its
        // checksum no longer matches.
        MuxedFiles::bytes("television.ts").left(188 * 5).replace(188 * 2 + 20, 1, "\x04"),
    };
    const auto kindOf = [](const QByteArray& file, qint64 size) {
        int reads = 0;
        qint64 bytes = 0;
        const MediaKind kind = ContainerStreams::kindOf(size, [&](qint64 offset, qint64 length) {
            ++reads;
            bytes += length;
            return file.mid(qsizetype(offset), qsizetype(length));
        });
        EXPECT_LE(reads, ContainerStreams::kMaxReads);
        EXPECT_LE(bytes, ContainerStreams::kMaxBytes);
        return kind;
    };
    for (const QByteArray& file : broken)
        EXPECT_EQ(kindOf(file, file.size()), kUnknown) << file.left(40).toHex().toStdString();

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
