// The conflict resolver over a large schedule: 300 sessions (50 weekly, 250
// one-off) of which 40 one-off sessions each overlap a weekly occurrence.
//   ResolverOpen         the model made over the draft with its first pair's
//                        cards read, as the resolver opens. Target: under 200 ms.
//   ResolverMinutesEdit  one block's minutes changed and the pair list worked
//                        out again, with the cards read. Target: under 16 ms.
// Run: build/bench/tessilor_bench --benchmark_filter=Resolver
#include "ui/resolver/ResolverModel.h"

#include <QTimeZone>

#include <benchmark/benchmark.h>

namespace {

struct ResolverSchedule {
    Calendar calendar{QTimeZone(QByteArrayLiteral("Europe/Berlin"))};
    QDateTime now = calendar.instant(QDate(2025, 3, 3), QTime(5, 0)); // a Monday
    ScheduleDraft draft{calendar};
    QSet<QString> imported;

    static QList<SessionBlock> blocks() {
        return {SessionBlock{0, QStringLiteral("Read"), QStringLiteral("History"), BlockKind::work,
                             25, std::nullopt, {}, {}},
                SessionBlock{1, QStringLiteral("Rest"), QString(), BlockKind::rest, 5,
                             std::nullopt, {}, {}},
                SessionBlock{2, QStringLiteral("Notes"), QStringLiteral("History"),
                             BlockKind::work, 30, std::nullopt, {}, {}}};
    }

    ResolverSchedule() {
        const QDate first = now.date();
        // Weekly sessions for 16 weeks, one an hour from 6:00 on each weekday.
        for (int i = 0; i < 50; ++i) {
            const QDateTime start = calendar.instant(first.addDays(i % 7), QTime(6 + i / 7, 0));
            const RecurrenceRule rule{RecurrenceFrequency::weekly,
                                      {calendar.weekday(start)},
                                      start,
                                      calendar.addDays(start, 16 * 7)};
            draft.addSession(QStringLiteral("weekly-%1").arg(i), QStringLiteral("Weekly %1").arg(i),
                             start, rule, blocks());
        }
        // One-off sessions in the afternoons and evenings; the first 40 at
        // 5:30 instead, into that day's 6:00 session.
        for (int j = 0; j < 250; ++j) {
            const QDate day = first.addDays(1 + j % 120);
            const QTime time = j < 40 ? QTime(5, 30) : QTime(15 + 2 * (j / 120), 0);
            const QString id = QStringLiteral("once-%1").arg(j);
            draft.addSession(id, QStringLiteral("Once %1").arg(j), calendar.instant(day, time),
                             std::nullopt, blocks());
            imported.insert(id);
        }
    }
};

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
