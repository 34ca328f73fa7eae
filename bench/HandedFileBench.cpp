// Refusing a file handed to Tessilor that is too large to be one of its
// files, or that is no regular file, as a second start or a drop hands it.
// Target: a handed 64 MiB file is refused in under 50 ms.
// Run: build/bench/tessilor_bench --benchmark_filter=HandedFile
#include "services/HandedFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <variant>

namespace {

void refuseEachTime(benchmark::State& state, const QString& path) {
    for (auto _ : state) {
        const HandedFile::Outcome outcome = HandedFile::read(path);
        if (!std::holds_alternative<QString>(outcome))
            state.SkipWithError("the file was taken");
        benchmark::DoNotOptimize(outcome);
    }
}

// Written out, not sparse, so that reading it would cost what it costs.
void BM_HandedFileRefusesTooLarge(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        state.SkipWithError("no temporary file");
        return;
    }
    const QByteArray chunk(1 << 20, ' ');
    for (qint64 written = 0; written < HandedFile::maxBytes; written += chunk.size())
        file.write(chunk);
    file.close();
    refuseEachTime(state, path);
}
BENCHMARK(BM_HandedFileRefusesTooLarge)->Unit(benchmark::kMillisecond);

void BM_HandedFileRefusesFifo(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pipe.json"));
    if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0) {
        state.SkipWithError("no FIFO");
        return;
    }
    refuseEachTime(state, path);
}
BENCHMARK(BM_HandedFileRefusesFifo)->Unit(benchmark::kMillisecond);

} // namespace
