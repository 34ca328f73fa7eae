// A full backup of a large store and its restore into an empty one: 100,000
// cards, 1,000,000 review logs and 1,000,000 events; and the same restore as
// the store-failure window runs it, replacing a damaged store. Reports the
// time and the peak resident memory of each step (VmHWM, reset before the
// step).
// Run: build/bench/tessilor_bench --benchmark_filter=Backup
// TESSILOR_BENCH_BACKUP_DIVISOR=10 shrinks every count tenfold (for profiling);
// TESSILOR_BENCH_BACKUP_STORE=folder keeps the large store there and reuses it
// on the next run, so that a profile shows the backup and not the set-up.
#include "LargeStoreFill.h"

#include "app/StoreRecovery.h"
#include "backup/BackupRestorer.h"
#include "backup/BackupWriter.h"
#include "db/ModelContext.h"
#include "store/EventLog.h"
#include "store/StoreContainer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace {

int divisor() {
    static const int value = std::max(1, qEnvironmentVariableIntValue("TESSILOR_BENCH_BACKUP_DIVISOR"));
    return value;
}

const int cardCount = 100'000 / divisor();
const int reviewCount = 1'000'000 / divisor();
const int eventCount = 1'000'000 / divisor();
using LargeStoreFill::historySpanMs;
using LargeStoreFill::historyStart;

// Before each step: what earlier steps left to write goes to the disk first
// (the set-up writes a gigabyte), so that a step's own flush to the disk is
// not slowed by it; then the peak resident memory since this reset, in
// megabytes. Heap that an earlier step freed is handed back first, so it is
// not counted again.
void prepareStep() {
    sync();
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double peakMemoryMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    }
    return 0;
}

struct LargeStore {
    QTemporaryDir temporary;
    QString folder = qEnvironmentVariable("TESSILOR_BENCH_BACKUP_STORE", temporary.path());
    QString path = QDir(folder).filePath(QStringLiteral("Tessilor.store"));
    QString backup;

    LargeStore() {
        QDir().mkpath(folder);
        if (QFile::exists(path))
            return;
        LargeStoreFill::fill(path, cardCount, reviewCount, eventCount);
    }
};

LargeStore& largeStore() {
    static LargeStore store;
    return store;
}

void BackupWriteFull(benchmark::State& state) {
    LargeStore& store = largeStore();
    for (auto _ : state) {
        auto context = TessilorStore::makeContainer(store.path);
        EventLog events(*context);
        prepareStep();
        const auto start = std::chrono::steady_clock::now();
        store.backup = BackupWriter(*context, events)
                           .write(historyStart.addMSecs(historySpanMs), store.folder);
        state.counters["seconds"] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["peak_mb"] = peakMemoryMb();
        state.counters["file_mb"] = double(QFile(store.backup).size()) / (1024.0 * 1024.0);
    }
}
BENCHMARK(BackupWriteFull)->Unit(benchmark::kMillisecond)->Iterations(1);

// The large store's backup, written when the write step did not run.
const QString& largeBackup() {
    LargeStore& store = largeStore();
    if (store.backup.isEmpty()) {
        auto context = TessilorStore::makeContainer(store.path);
        EventLog events(*context);
        store.backup = BackupWriter(*context, events)
                           .write(historyStart.addMSecs(historySpanMs), store.folder);
    }
    return store.backup;
}

void BackupRestoreFull(benchmark::State& state) {
    LargeStore& store = largeStore();
    largeBackup();
    for (auto _ : state) {
        QTemporaryDir fresh;
        auto context = TessilorStore::makeContainer(fresh.filePath(QStringLiteral("Tessilor.store")));
        EventLog events(*context);
        prepareStep();
        const auto start = std::chrono::steady_clock::now();
        BackupRestorer::restoreFile(store.backup, *context, events, historyStart);
        state.counters["seconds"] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["peak_mb"] = peakMemoryMb();
    }
}
BENCHMARK(BackupRestoreFull)->Unit(benchmark::kMillisecond)->Iterations(1);

// The recovery from a damaged store: the new store is filled beside it and
// renamed into its place. `untouched` is 1 when the damaged store was still
// in place, unchanged, once the restore had finished.
void BackupRecoveryFull(benchmark::State& state) {
    const QString& backup = largeBackup();
    const QByteArray damaged("not a store");
    for (auto _ : state) {
        QTemporaryDir folder;
        const QString storePath = folder.filePath(QStringLiteral("Tessilor.store"));
        QFile store(storePath);
        if (!store.open(QIODevice::WriteOnly) || store.write(damaged) != damaged.size()) {
            state.SkipWithError("the damaged store could not be written");
            return;
        }
        store.close();
        bool untouched = false;
        const StoreRecovery::Steps steps{
            [](const QString& path) { return TessilorStore::makeContainer(path); },
            [&](const QString& file, ModelContext& context) {
                EventLog events(context);
                const QStringList notes =
                    BackupRestorer::restoreFile(file, context, events, historyStart);
                QFile kept(storePath);
                untouched = kept.open(QIODevice::ReadOnly) && kept.readAll() == damaged;
                return notes;
            }};
        prepareStep();
        const auto start = std::chrono::steady_clock::now();
        StoreRecovery::recover(backup, storePath, historyStart, Calendar(QTimeZone::utc()), steps,
                               [](const QString&) {});
        state.counters["seconds"] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["peak_mb"] = peakMemoryMb();
        state.counters["untouched"] = untouched ? 1 : 0;
    }
}
BENCHMARK(BackupRecoveryFull)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
