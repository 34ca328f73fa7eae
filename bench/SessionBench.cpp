// The session engine's two recurring reads of the stored schedule (50 weekly
// sessions, 200 overrides): the rescan every 30 seconds (load, resolve 150
// days, windows, finished records, nag decision) and today's rows, which the
// menu asks for every second. Target: each under 5 ms median.
// Run: build/bench/tessilor_bench --benchmark_filter=Session
#include "db/ModelContext.h"
#include "lock/FakeOverlay.h"
#include "lock/LockController.h"
#include "lock/PresentationOptions.h"
#include "platform/FakeClock.h"
#include "platform/fake/FakePlatform.h"
#include "schedule/ScheduleStore.h"
#include "session/BrowserURLReading.h"
#include "session/FakeSessionPresenter.h"
#include "session/SessionEngine.h"
#include "store/EventLog.h"
#include "store/StoreContainer.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "BenchSchedule.h"
#include "BenchTiming.h"

#include <chrono>
#include <vector>

namespace {

using namespace BenchScheduleData;

class NoBrowser final : public BrowserURLReading {
public:
    BrowserTabReading reading(const QString&, quint64) override {
        return BrowserTabReading::pending();
    }
};

// The engine on a store on disk holding the benchmark schedule; the user is
// typing, so a due session's nag waits armed and each rescan does all its work.
struct SessionRig {
    QTemporaryDir dir;
    BenchSchedule schedule;
    std::unique_ptr<ModelContext> context;
    FakePlatform platform{schedule.now};
    EventLog events{*context};
    FakeOverlay overlay;
    PresentationOptions presentation{platform.presentation};
    LockController lock{LockController::Collaborators{
        *context, events, platform.clock, [this] { return schedule.calendar; }, platform.probes,
        platform.identity, platform.systemSignals, overlay, presentation, platform.keyboard,
        nullptr}};
    FakeSessionPresenter presenter;
    NoBrowser browser;
    SessionEngine engine{SessionEngine::Collaborators{
        *context, events, lock, presenter, browser, platform.probes, platform.identity,
        platform.systemSignals, platform.clock, [this] { return schedule.calendar; }}};

    SessionRig()
        : context(TessilorStore::makeContainer(dir.filePath(QStringLiteral("store.sqlite")))) {
        ScheduleStore::save(schedule.draft, *context);
        platform.probes.next.secondsSinceKeyboardInput = 0;
    }
};

void timed(benchmark::State& state, const std::function<void()>& step) {
    std::vector<double> samples;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        step();
        samples.push_back(BenchTiming::elapsedMs(begin));
    }
    BenchTiming::report(state, samples);
}

void SessionRescan(benchmark::State& state) {
    SessionRig rig;
    timed(state, [&] { rig.engine.refresh(); });
    state.counters["next_named"] = rig.engine.next() ? 1 : 0;
}
BENCHMARK(SessionRescan)->Unit(benchmark::kMillisecond)->Iterations(100);

void SessionTodayRows(benchmark::State& state) {
    SessionRig rig;
    qsizetype rows = 0;
    timed(state, [&] {
        rows = rig.engine.todayRows(std::nullopt, rig.schedule.calendar).size();
    });
    state.counters["rows"] = double(rows);
}
BENCHMARK(SessionTodayRows)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace
