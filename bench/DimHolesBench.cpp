// Recomputing the dims' holes after a window moves, on a desktop of 40
// windows (a quarter of them allowed) and two screens: the pure part, from
// the window list to each screen's holes. Target: far under 16 ms, the whole
// budget from the move to the new input shape.
// Run: build/bench/tessilor_bench --benchmark_filter=DimHoles
#include "session/DimHoles.h"

#include <benchmark/benchmark.h>

namespace {

void BM_DimHolesAfterAMove(benchmark::State& state) {
    QList<ScreenWindow> windows;
    QSet<qint64> allowed;
    for (int i = 0; i < 40; ++i) {
        windows.append({1000 + i, i % 7 == 0 ? 3 : 0,
                        QRectF(37.0 * i, 23.0 * (i % 11), 400 + 5 * i, 300 + 3 * i), 1});
        if (i % 4 == 0)
            allowed.insert(1000 + i);
    }
    const QList<QRectF> screens = {{0, 0, 1920, 1080}, {1920, 0, 2560, 1440}};
    int step = 0;
    for (auto _ : state) {
        windows[0].bounds.moveLeft(double(step++ % 2000));
        benchmark::DoNotOptimize(DimHoles::compute(windows, allowed, screens));
    }
}
BENCHMARK(BM_DimHolesAfterAMove)->Unit(benchmark::kMicrosecond);

} // namespace
