// The statistics screen, its reset and the event viewer on a long history:
// 1,000,000 events and 1,000,000 review logs over two years (LargeStoreFill,
// 1,000 cards) and 1,000 overrides among them, a rare kind to filter by.
// Screen load: both weeks gathered and computed with the panels' values.
// Event viewer: the first page, each older page, each change of kind.
// Reset: the whole reset on a fresh copy of the store each time.
// Run: build/bench/tessilor_bench --benchmark_filter=Stats
#include "LargeStoreFill.h"

#include "BenchTiming.h"
#include "db/ModelContext.h"
#include "db/Sqlite.h"
#include "db/StoreDatabase.h"
#include "lock/FakeOverlay.h"
#include "model/Event.h"
#include "platform/fake/FakePlatform.h"
#include "quiz/BackupWriting.h"
#include "report/StatsReset.h"
#include "services/AppServices.h"
#include "session/FakeSessionPresenter.h"
#include "store/EventLog.h"
#include "store/StoreContainer.h"
#include "ui/stats/EventsModel.h"
#include "ui/stats/StatsModel.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using namespace BenchTiming;

// Times the statistics screen, the event viewer and the statistics reset against copies of one
// large store. StatsStore fills a pristine file once and adds the rare overrides; the benchmarks
// work only on copies of it. The screen and viewer benchmarks share one copy through
// readOnlyServices, while the reset, which changes its store, takes a new copy in each iteration.
// BenchServices puts the real service container over such a copy with a fake desktop, whose clock
// is set to this instant, the end of the history.
const QDateTime benchNow = LargeStoreFill::historyStart.addMSecs(LargeStoreFill::historySpanMs);

struct StatsStore {
    QTemporaryDir dir;
    QString pristine = dir.filePath(QStringLiteral("pristine.store"));

    StatsStore() {
        LargeStoreFill::fill(pristine, 1'000, 1'000'000, 1'000'000);
        auto db = openStoreDatabase(pristine);
        // Declared after db and so destroyed before it; both are gone when the constructor ends,
        // before copy can read the file.
        SqliteStatement event = db->prepare(QStringLiteral(
            "INSERT INTO \"Event\" (\"id\", \"timestamp\", \"kindRaw\", \"payload\") VALUES (?, ?, ?, ?)"));
        for (int i = 0; i < 1'000; ++i) {
            event.bind(1, QStringLiteral("00000000-0000-4000-9000-%1").arg(i, 12, 10, QLatin1Char('0')));
            // Spreads the overrides evenly, a thousandth of the span apart, each 7 ms after its
            // step.
            event.bind(2, LargeStoreFill::historyStart.toMSecsSinceEpoch() +
                              LargeStoreFill::historySpanMs / 1'000 * i + 7);
            event.bind(3, QStringLiteral("override"));
            event.bind(4, EventPayload().encoded());
            event.run();
            event.reset();
        }
    }
    // A copy of its own for a run that changes the store.
    QString copy(const QString& name) const {
        const QString path = dir.filePath(name);
        // QFile::copy doesn't overwrite: with an earlier file of that name in place it would fail
        // and leave the used store there.
        QFile::remove(path);
        QFile::copy(pristine, path);
        return path;
    }
};

StatsStore& statsStore() {
    // Filled on first use, then kept until the program ends, when its folder is deleted.
    static StatsStore store;
    return store;
}

// The service container over a store file, with the desktop faked.
struct BenchServices {
    // Meets the service container's need for a backup writer without writing a file.
    class NoBackups final : public BackupWriting {
    public:
        QString write(const QDateTime&) override { return {}; }
    };

    // The fakes come before services because it is built from them; it is also destroyed first,
    // while they still exist. The calendar callback captures this, so the object must stay where
    // it was built.
    Calendar calendar{QTimeZone("Europe/Berlin")};
    FakePlatform platform{benchNow};
    FakeOverlay overlay;
    FakeSessionPresenter presenter;
    std::unique_ptr<AppServices> services;

    explicit BenchServices(const QString& path)
        : services(std::make_unique<AppServices>(
              TessilorStore::makeContainer(path),
              AppServices::Desktop{platform.clock, [this] { return calendar; },
                                   platform.systemSignals, platform.permission, platform.probes,
                                   platform.keyboard, platform.presentation, platform.identity,
                                   platform.notifications, platform.loginItem, platform.frontTab,
                                   overlay, presenter,
                                   [](ModelContext&, EventLog&) { return std::make_unique<NoBackups>(); }})) {}
};

BenchServices& readOnlyServices() {
    // statsStore is complete before this object is, so at exit the services go first and the
    // folder under them afterwards.
    static BenchServices services(statsStore().copy(QStringLiteral("read.store")));
    return services;
}

// Runs step once per iteration and takes one sample of it. Whatever a benchmark does before or
// after this call stays out of the samples.
template <typename Step> void timedSteps(benchmark::State& state, Step step) {
    std::vector<double> samples;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        step();
        samples.push_back(elapsedMs(begin));
    }
    report(state, samples);
}

void StatsScreenLoad(benchmark::State& state) {
    StatsModel model(*readOnlyServices().services);
    timedSteps(state, [&] { model.load(); });
    // -1 marks a load that left no report, apart from a report with zero overrides.
    state.counters["shown_overrides"] = double(model.report() ? model.report()->overrides : -1);
}
BENCHMARK(StatsScreenLoad)->Unit(benchmark::kMillisecond)->Iterations(20);

void StatsEventsFirstPage(benchmark::State& state) {
    EventsModel model(*readOnlyServices().services);
    timedSteps(state, [&] { model.firstPage(); });
    state.counters["rows"] = double(model.rows().size());
}
BENCHMARK(StatsEventsFirstPage)->Unit(benchmark::kMillisecond)->Iterations(30);

void StatsEventsOlderPage(benchmark::State& state) {
    EventsModel model(*readOnlyServices().services);
    timedSteps(state, [&] {
        // Starts the model on its first page, and starts again once the oldest page is reached.
        // Such an iteration's sample covers both calls.
        if (!model.hasOlder())
            model.firstPage();
        model.olderPage();
    });
    state.counters["page"] = double(model.page());
}
BENCHMARK(StatsEventsOlderPage)->Unit(benchmark::kMillisecond)->Iterations(50);

void StatsEventsKindChange(benchmark::State& state) {
    EventsModel model(*readOnlyServices().services);
    // Neighbours in the list differ, also from last back to first, so each step is a real change
    // of kind. 40 iterations give ten of each, and the percentiles mix all four.
    const QStringList kinds{QStringLiteral("override"), QStringLiteral("cardAnswered"),
                            QStringLiteral("statsReset"), QString()};
    int next = 0;
    timedSteps(state, [&] { model.setKind(kinds[next++ % kinds.size()]); });
}
BENCHMARK(StatsEventsKindChange)->Unit(benchmark::kMillisecond)->Iterations(40);

void StatsResetWholeHistory(benchmark::State& state) {
    std::vector<double> samples;
    for (auto _ : state) {
        state.PauseTiming();
        // Copying the store and opening the services happens while the library's timer is paused.
        // The object is destroyed at the end of the iteration, after the timer resumes, so the
        // library's own time includes the teardown but the samples don't.
        BenchServices bench(statsStore().copy(QStringLiteral("reset.store")));
        state.ResumeTiming();
        const auto begin = std::chrono::steady_clock::now();
        StatsReset::run(bench.services->context(), bench.services->events(), benchNow);
        samples.push_back(elapsedMs(begin));
        state.PauseTiming();
        // Overwritten each time; the last iteration's count is the one shown.
        state.counters["events_left"] = double(bench.services->context().count(Event::schema()));
        state.ResumeTiming();
    }
    report(state, samples);
}
// Only three runs, as each needs a fresh copy of the whole store; the percentiles rest on three
// samples.
BENCHMARK(StatsResetWholeHistory)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
