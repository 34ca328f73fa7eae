// The schedule as the session engine reads it on every rescan (every 30 seconds)
// and the menu every second: 50 weekly sessions and 200 overrides, resolved
// from 30 days back to 120 days ahead, with their start windows and collisions.
// Target: under 5 ms. Run: build/bench/tessilor_bench --benchmark_filter=Schedule
#include "core/Calendar.h"
#include "schedule/ScheduleDraft.h"
#include "schedule/SessionWindows.h"

#include <QTimeZone>
#include <benchmark/benchmark.h>

namespace {

constexpr int sessionCount = 50;
constexpr int overrideCount = 200;
constexpr qint64 day = 86'400;

SessionBlock block(qint64 index, BlockKind kind, qint64 minutes) {
    return SessionBlock{index,
                        QStringLiteral("Block %1").arg(index),
                        QStringLiteral("Maths"),
                        kind,
                        minutes,
                        std::nullopt,
                        {QStringLiteral("com.apple.Terminal")},
                        {QStringLiteral("docs.qt.io")}};
}

// Berlin, with "now" a week before the spring change, so the range crosses it.
struct BenchSchedule {
    Calendar calendar{QTimeZone(QByteArrayLiteral("Europe/Berlin"))};
    QDateTime now = calendar.instant(QDate(2025, 3, 23), QTime(10, 17));
    ScheduleDraft draft{calendar};

    BenchSchedule() {
        const QDate first(2024, 9, 2); // a Monday, months before the range
        for (int i = 0; i < sessionCount; ++i) {
            const QString id = QStringLiteral("session-%1").arg(i);
            const QDateTime start =
                calendar.instant(first.addDays(i % 7), QTime(7 + i % 14, (i * 5) % 60));
            const QSet<Weekday> weekdays{static_cast<Weekday>(1 + i % 7),
                                         static_cast<Weekday>(1 + (i + 3) % 7)};
            draft.addSession(
                id, QStringLiteral("Session %1").arg(i), start,
                RecurrenceRule{RecurrenceFrequency::weekly, weekdays, start, std::nullopt},
                {block(0, BlockKind::work, 25), block(1, BlockKind::rest, 5),
                 block(2, BlockKind::work, 25)});
        }

        // Overrides on occurrences around now: moved (some in from beyond the
        // range), renamed, re-blocked and cancelled.
        const DateRange wide{now.addSecs(-60 * day), now.addSecs(180 * day)};
        const QList<ResolvedOccurrence> occurrences = draft.resolve(wide);
        for (int i = 0; i < overrideCount; ++i) {
            const SessionOccurrence& occurrence =
                occurrences[(i * 37) % occurrences.size()].occurrence;
            switch (i % 4) {
            case 0:
                draft.overrideOccurrence(occurrence, occurrence.scheduledStart.addSecs(5400),
                                         std::nullopt, std::nullopt);
                break;
            case 1:
                draft.overrideOccurrence(occurrence, std::nullopt, QStringLiteral("Renamed"),
                                         QList<SessionBlock>{block(0, BlockKind::work, 50)});
                break;
            case 2:
                draft.removeOccurrence(occurrence);
                break;
            default:
                draft.overrideOccurrence(occurrence, now.addSecs((i % 120) * day), std::nullopt,
                                         std::nullopt);
                break;
            }
        }
    }
};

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
