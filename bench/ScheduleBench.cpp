// The schedule as the session engine reads it on every rescan (every 30 seconds)
// and the menu every second: 50 weekly sessions and 200 overrides, resolved
// from 30 days back to 120 days ahead, with their start windows and collisions.
// Target: under 5 ms. Run: build/bench/tessilor_bench --benchmark_filter=Schedule
#include "schedule/SessionWindows.h"

#include "BenchSchedule.h"

#include <benchmark/benchmark.h>

namespace {

using namespace BenchScheduleData;

void ScheduleResolveWindowsAndCollisions(benchmark::State& state) {
    const BenchSchedule schedule;
    const DateRange range{schedule.now.addSecs(-30 * day), schedule.now.addSecs(120 * day)};
    qsizetype occurrences = 0;
    qsizetype collisions = 0;
    for (auto _ : state) {
        const QList<ResolvedOccurrence> resolved = schedule.draft.resolve(range);
        QList<SessionOccurrence> plain;
        plain.reserve(resolved.size());
        for (const ResolvedOccurrence& r : resolved)
            plain.append(r.occurrence);
        const QList<SessionWindow> windows = SessionWindows::windows(plain);
        const QList<SessionCollision> overlaps = SessionWindows::collisions(plain);
        benchmark::DoNotOptimize(windows.data());
        benchmark::DoNotOptimize(overlaps.data());
        occurrences = resolved.size();
        collisions = overlaps.size();
    }
    state.counters["occurrences"] = double(occurrences);
    state.counters["collisions"] = double(collisions);
}
BENCHMARK(ScheduleResolveWindowsAndCollisions)->Unit(benchmark::kMillisecond);

// The calendar screen's check of the whole schedule: collisions over the draft's window.
void ScheduleCollisionsOverTheWindow(benchmark::State& state) {
    const BenchSchedule schedule;
    const DateRange window = schedule.draft.window(schedule.now);
    for (auto _ : state)
        benchmark::DoNotOptimize(schedule.draft.collisions(window).size());
}
BENCHMARK(ScheduleCollisionsOverTheWindow)->Unit(benchmark::kMillisecond);

} // namespace
