// The conflict resolver over a large schedule: 300 sessions (50 weekly, 250
// one-off) of which 40 one-off sessions each overlap a weekly occurrence.
//   ResolverOpen         the model made over the draft with its first pair's
//                        cards read, as the resolver opens. Target: under 200 ms.
//   ResolverMinutesEdit  one block's minutes changed and the pair list worked
//                        out again, with the cards read. Target: under 16 ms.
// Run: build/bench/tessilor_bench --benchmark_filter=Resolver
#include "ResolverSchedule.h"
#include "ui/resolver/ResolverModel.h"

#include <benchmark/benchmark.h>

namespace {

void ResolverOpen(benchmark::State& state) {
    const ResolverSchedule schedule;
    qsizetype conflicts = 0;
    for (auto _ : state) {
        ResolverModel model(schedule.draft, schedule.imported, true, schedule.now,
                            schedule.calendar);
        benchmark::DoNotOptimize(model.cards().size());
        benchmark::DoNotOptimize(model.subtitle().size());
        conflicts = model.conflicts().size();
    }
    state.counters["sessions"] = double(schedule.draft.sessions.size());
    state.counters["conflicts"] = double(conflicts);
}
BENCHMARK(ResolverOpen)->Unit(benchmark::kMillisecond);

void ResolverMinutesEdit(benchmark::State& state) {
    const ResolverSchedule schedule;
    ResolverModel model(schedule.draft, schedule.imported, true, schedule.now, schedule.calendar);
    int typed = 0;
    for (auto _ : state) {
        // 20 or 25 minutes: the pair keeps overlapping, so the list keeps its length.
        model.setBlockMinutesOf(0, 0, QString::number(20 + 5 * (++typed % 2)));
        benchmark::DoNotOptimize(model.cards().size());
    }
    state.counters["conflicts"] = double(model.conflicts().size());
}
BENCHMARK(ResolverMinutesEdit)->Unit(benchmark::kMillisecond);

} // namespace
