// The store on a large history: 100,000 cards, 1,000,000 review logs and
// 1,000,000 events. Run: build/bench/tessilor_bench --benchmark_filter=Store
#include "LargeStoreFill.h"

#include "model/Event.h"
#include "store/EventLog.h"
#include "db/ModelContext.h"
#include "store/StoreContainer.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using LargeStoreFill::historySpanMs;
using LargeStoreFill::historyStart;

struct LargeStore {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Tessilor.store"));

    LargeStore() { LargeStoreFill::fill(path, 100'000, 1'000'000, 1'000'000); }
};

LargeStore& largeStore() {
    static LargeStore store;
    return store;
}

void StoreOpenWithSingletons(benchmark::State& state) {
    const QString path = largeStore().path;
    for (auto _ : state) {
        auto context = TessilorStore::makeContainer(path);
        benchmark::DoNotOptimize(TessilorStore::settings(*context));
        benchmark::DoNotOptimize(TessilorStore::appState(*context));
    }
}
BENCHMARK(StoreOpenWithSingletons)->Unit(benchmark::kMillisecond)->Iterations(20);

void StoreAppendEventAndSave(benchmark::State& state) {
    auto context = TessilorStore::makeContainer(largeStore().path);
    EventLog log(*context);
    QDateTime at = historyStart.addMSecs(historySpanMs);
    for (auto _ : state) {
        at = at.addSecs(1);
        log.append(EventKind::appLaunched, std::nullopt, EventPayload(), at);
        context->save();
    }
}
BENCHMARK(StoreAppendEventAndSave)->Unit(benchmark::kMillisecond)->Iterations(200);

void StoreFetchOneWeekOfEvents(benchmark::State& state) {
    auto context = TessilorStore::makeContainer(largeStore().path);
    const QDateTime weekStart = historyStart.addDays(400);
    for (auto _ : state) {
        const QList<Event*> week = context->fetch<Event>(
            FetchRequest()
                .where(QStringLiteral("timestamp"), FetchRequest::Op::greaterOrEqual, weekStart)
                .where(QStringLiteral("timestamp"), FetchRequest::Op::less, weekStart.addDays(7))
                .sortedBy(QStringLiteral("timestamp")));
        benchmark::DoNotOptimize(week.size());
    }
    state.counters["events"] = double(context->count(
        Event::schema(), FetchRequest()
                           .where(QStringLiteral("timestamp"), FetchRequest::Op::greaterOrEqual, weekStart)
                           .where(QStringLiteral("timestamp"), FetchRequest::Op::less, weekStart.addDays(7))));
}
BENCHMARK(StoreFetchOneWeekOfEvents)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
