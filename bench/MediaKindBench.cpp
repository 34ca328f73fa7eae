// Judging a player's track, as the video probe does whenever a player's track
// changes, on the main thread: a film whose movie box lies after 2 GiB of
// media (a sparse file, the longest walk through an MP4's boxes) and a
// Matroska film, target well under a millisecond each from the page cache;
// and a transport stream whose packets never carry a program table, the most
// any file costs (read to the transport stream's bound, as a recording joined
// mid-broadcast with its first tables near that bound is), and a file of no
// container (an MP3, say), looked through to that bound for packets, target
// under two milliseconds each.
// Run: build/bench/tessilor_bench --benchmark_filter=MediaKind
#include "platform/media/MediaKind.h"

#include "platform/MediaFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <benchmark/benchmark.h>

namespace {

using namespace MediaFixtures;

void judge(benchmark::State& state, const QByteArray& head, qint64 gap, const QByteArray& tail,
           MediaKind kind = MediaKind::video) {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("film")));
    if (!file.open(QIODevice::WriteOnly) || file.write(head) != head.size() ||
        !file.resize(head.size() + gap) || !file.seek(head.size() + gap) ||
        file.write(tail) != tail.size()) {
        state.SkipWithError("could not write the film");
        return;
    }
    file.close();
    const QString address = QUrl::fromLocalFile(file.fileName()).toString();
    for (auto _ : state) {
        if (mediaKindOf(address) != kind)
            state.SkipWithError("taken for another kind");
    }
}

void BM_MediaKindOfMp4WithItsMovieAtTheEnd(benchmark::State& state) {
    constexpr qint64 media = qint64(2) << 30;
    const QByteArray ftyp = box("ftyp", QByteArray("isom\0\0\0\0isom", 12));
    const QByteArray mdat = bigEndian(1, 4) + "mdat" + bigEndian(quint64(media) + 16, 8);
    judge(state, ftyp + mdat, media,
          box("moov", box("mvhd", QByteArray(100, '\0')) + mp4Track("soun") + mp4Track("vide")));
}
BENCHMARK(BM_MediaKindOfMp4WithItsMovieAtTheEnd)->Unit(benchmark::kMicrosecond);

void BM_MediaKindOfMatroska(benchmark::State& state) {
    judge(state, matroskaVideo(), 0, {});
}
BENCHMARK(BM_MediaKindOfMatroska)->Unit(benchmark::kMicrosecond);

void BM_MediaKindOfTransportStreamWithoutTables(benchmark::State& state) {
    QByteArray packets;
    for (int i = 0; i < 30'000; ++i) // 5.6 MB, past the bound
        packets += bigEndian(0x471FFF10, 4) + QByteArray(184, '\xFF');
    judge(state, packets, 0, {}, MediaKind::unknown);
}
BENCHMARK(BM_MediaKindOfTransportStreamWithoutTables)->Unit(benchmark::kMicrosecond);

void BM_MediaKindOfAFileOfNoContainer(benchmark::State& state) {
    judge(state, otherBytes(5'600'000), 0, {}, MediaKind::unknown);
}
BENCHMARK(BM_MediaKindOfAFileOfNoContainer)->Unit(benchmark::kMicrosecond);

} // namespace
