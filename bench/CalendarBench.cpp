// The calendar screen over 200 weekly sessions with 200 overrides: moving to
// another week or month (the grid's data worked out again), opening the
// session editor on an occurrence (with its start-window text and block
// rows), and one step of a block drag (the reorder and everything the sheet
// reads again after it).
// Targets: a week or month under 50 ms, the editor under 100 ms, a drag step
// well under a 60 Hz frame (16.7 ms).
// Run: build/bench/tessilor_bench --benchmark_filter=Calendar
// The same on screen, rendered: bench/calendar/calendar-figures.sh.
#include "CalendarBenchSchedule.h"
#include "ui/calendar/CalendarModel.h"
#include "ui/calendar/SessionEditorModel.h"

#include <benchmark/benchmark.h>

namespace {

struct CalendarBenchData {
    CalendarBenchData() {
        fillCalendarBench(fixture);
        calendar.appear();
    }

    ServicesFixture fixture;
    CalendarModel calendar{*fixture.services};
};

void CalendarSwitchWeek(benchmark::State& state) {
    CalendarBenchData data;
    int direction = 1;
    for (auto _ : state) {
        data.calendar.step(direction);
        direction = -direction;
        benchmark::DoNotOptimize(data.calendar.weekColumns());
        benchmark::DoNotOptimize(data.calendar.title());
    }
}
BENCHMARK(CalendarSwitchWeek)->Unit(benchmark::kMillisecond);

void CalendarSwitchMonth(benchmark::State& state) {
    CalendarBenchData data;
    data.calendar.setMode(1);
    int direction = 1;
    for (auto _ : state) {
        data.calendar.step(direction);
        direction = -direction;
        benchmark::DoNotOptimize(data.calendar.monthCells());
        benchmark::DoNotOptimize(data.calendar.title());
    }
}
BENCHMARK(CalendarSwitchMonth)->Unit(benchmark::kMillisecond);

// What the sheet reads when it opens.
void readSheet(SessionEditorModel& editor) {
    benchmark::DoNotOptimize(editor.windowText());
    benchmark::DoNotOptimize(editor.blockRows());
    benchmark::DoNotOptimize(editor.totalText());
    benchmark::DoNotOptimize(editor.showsSundayWarning());
    benchmark::DoNotOptimize(editor.deleteTitle());
}

void CalendarOpenEditor(benchmark::State& state) {
    CalendarBenchData data;
    const QVariantList columns = data.calendar.weekColumns();
    const QString key = columns[2].toMap()["blocks"].toList().front().toMap()["key"].toString();
    for (auto _ : state) {
        data.calendar.openOccurrence(key);
        readSheet(*data.calendar.editor());
        data.calendar.closeModal();
    }
}
BENCHMARK(CalendarOpenEditor)->Unit(benchmark::kMillisecond);

void CalendarDragBlockStep(benchmark::State& state) {
    CalendarBenchData data;
    const QVariantList columns = data.calendar.weekColumns();
    data.calendar.openOccurrence(columns[2].toMap()["blocks"].toList().front().toMap()["key"].toString());
    SessionEditorModel& editor = *data.calendar.editor();
    editor.beginDrag(0);
    int to = 1;
    for (auto _ : state) {
        editor.dragEnter(to);
        to = to == 3 ? 0 : to + 1;
        readSheet(editor);
    }
    editor.endDrag();
}
BENCHMARK(CalendarDragBlockStep)->Unit(benchmark::kMillisecond);

} // namespace
