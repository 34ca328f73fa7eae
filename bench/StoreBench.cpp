// The store on a large history: 100,000 cards, 1,000,000 review logs and
// 1,000,000 events; and the saves of a deck builder's draft of 5,000 cards
// (a row of 1.5 MB), as its check keeps it.
// Run: build/bench/tessilor_bench --benchmark_filter=Store
#include "BenchTiming.h"
#include "LargeStoreFill.h"

#include "model/DeckDraft.h"
#include "model/Event.h"
#include "store/EventLog.h"
#include "db/ModelContext.h"
#include "store/StoreContainer.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using LargeStoreFill::historySpanMs;
using LargeStoreFill::historyStart;

// Times opening, appending and fetching on one large store, and saving a large deck draft on small
// stores of its own. The first three benchmarks share the file behind largeStore, filled on first
// use, and each opens its own contexts on it. The append benchmark leaves its events in that file,
// so later benchmarks find them there. The draft benchmarks each build a DraftStore, whose one
// draft is saved before timing starts, and then time changes to it together with the save.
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
    // Opening, both lookups and closing the context again all count, since the context lives for
    // one iteration.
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
    // New events start one second after the end of the history and move on by a second each time,
    // so they stay out of the week fetched below.
    QDateTime at = historyStart.addMSecs(historySpanMs);
    for (auto _ : state) {
        at = at.addSecs(1);
        log.append(EventKind::appLaunched, std::nullopt, EventPayload(), at);
        // Saving inside the loop makes each iteration pay for a whole save of one event.
        context->save();
    }
}
BENCHMARK(StoreAppendEventAndSave)->Unit(benchmark::kMillisecond)->Iterations(200);

void StoreFetchOneWeekOfEvents(benchmark::State& state) {
    auto context = TessilorStore::makeContainer(largeStore().path);
    // Day 400 lies well inside the two years of history, so rows exist before and after the week.
    const QDateTime weekStart = historyStart.addDays(400);
    for (auto _ : state) {
        // The range includes its start and leaves out its end, so an event exactly seven days
        // later belongs to the next week.
        const QList<Event*> week = context->fetch<Event>(
            FetchRequest()
                .where(QStringLiteral("timestamp"), FetchRequest::Op::greaterOrEqual, weekStart)
                .where(QStringLiteral("timestamp"), FetchRequest::Op::less, weekStart.addDays(7))
                .sortedBy(QStringLiteral("timestamp")));
        benchmark::DoNotOptimize(week.size());
    }
    // Repeats the bounds of the fetch above, and must change with them for the counter to describe
    // what was timed.
    state.counters["events"] = double(context->count(
        Event::schema(), FetchRequest()
                           .where(QStringLiteral("timestamp"), FetchRequest::Op::greaterOrEqual, weekStart)
                           .where(QStringLiteral("timestamp"), FetchRequest::Op::less, weekStart.addDays(7))));
}
BENCHMARK(StoreFetchOneWeekOfEvents)->Unit(benchmark::kMillisecond)->Iterations(20);

// A pasted deck of `cards` cards and, as the draft keeps it, its file.
QString pastedDeck(int cards, char variant) {
    QString text = QStringLiteral("{\"version\": 1, \"id\": \"big\", \"cards\": [");
    // The first arg fills all three %1 with the card number, the next the unit, the last the
    // variant letter. Units hold 50 cards: card 49 is in unit 1, card 50 in unit 2 and card 4,999
    // in unit 100.
    for (int n = 0; n < cards; ++n)
        text += QStringLiteral("{\"id\": \"c%1\", \"unit\": %2, \"prompt\": \"Capital number %1%3?\", "
                               "\"answer\": \"city %1\", \"hint\": \"a city\"},\n")
                    .arg(n)
                    .arg(1 + n / 50)
                    .arg(QChar::fromLatin1(variant));
    return text + QStringLiteral("]}");
}

struct DraftStore {
    QTemporaryDir dir;
    // Needs dir to exist already, so it is declared after it; it is also destroyed before the
    // folder goes.
    std::unique_ptr<ModelContext> context =
        TessilorStore::makeContainer(dir.filePath(QStringLiteral("Tessilor.store")));
    DeckDraft* draft = new DeckDraft(QStringLiteral("draft-1"), QStringLiteral("Big deck"),
                                     QStringLiteral("Week"), AnswerMode::typed, 3, std::nullopt,
                                     historyStart);
    // Two texts of equal length that differ in the letter of each prompt. files is computed from
    // them and must stay below.
    const QString pasted[2] = {pastedDeck(5000, 'a'), pastedDeck(5000, 'b')};
    // The file is pretty-printed, about half as long again as what was pasted.
    const QByteArray files[2] = {(pasted[0] + pasted[0].left(pasted[0].size() / 2)).toUtf8(),
                                 (pasted[1] + pasted[1].left(pasted[1].size() / 2)).toUtf8()};

    DraftStore() {
        // Inserting and saving here means the timed saves change an existing row.
        context->insert(draft);
        draft->setPasted(pasted[0]);
        draft->setFileData(files[0]);
        context->save();
    }
};

// A passed check's first save: the text, its file, the attempts and the time
// change at once.
void StoreSaveDraftOfALargeDeck(benchmark::State& state) {
    DraftStore store;
    std::vector<double> samples;
    int n = 0;
    for (auto _ : state) {
        ++n;
        const auto start = std::chrono::steady_clock::now();
        // n is 1 on the first pass, which takes text 1 while the constructor stored text 0. From
        // then on the two alternate, so each save carries a changed text and file.
        store.draft->setPasted(store.pasted[n % 2]);
        store.draft->setFileData(store.files[n % 2]);
        store.draft->setAttempts(n);
        store.draft->setUpdatedAt(historyStart.addSecs(n));
        store.context->save();
        samples.push_back(BenchTiming::elapsedMs(start));
    }
    BenchTiming::report(state, samples);
    // The text plus a file half as long again, so two and a half times the pasted size, in units
    // of 1,048,576 bytes.
    state.counters["row_mb"] =
        double(store.pasted[0].toUtf8().size() + store.files[0].size()) / (1 << 20);
}
BENCHMARK(StoreSaveDraftOfALargeDeck)->Unit(benchmark::kMillisecond)->Iterations(40);

// Its second save: only the step changes.
void StoreSaveDraftStep(benchmark::State& state) {
    DraftStore store;
    std::vector<double> samples;
    int n = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Alternates 4, 3, 4 and so on, so the value differs from that of the iteration before.
        // The large text and file stay as the constructor saved them.
        store.draft->setStep(++n % 2 == 0 ? 3 : 4);
        store.context->save();
        samples.push_back(BenchTiming::elapsedMs(start));
    }
    BenchTiming::report(state, samples);
}
BENCHMARK(StoreSaveDraftStep)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
