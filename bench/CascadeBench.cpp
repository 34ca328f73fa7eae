// Deleting a deck with many cards, each with its review logs, and undoing it:
// both must grow linearly with the number of cards.
// Run: build/bench/tessilor_bench --benchmark_filter=Cascade
#include "model/Card.h"
#include "model/Deck.h"
#include "model/ReviewLog.h"
#include "db/ModelContext.h"
#include "store/StoreContainer.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>

namespace {

const QDateTime start(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);

// A store holding one deck of `cards` cards with two review logs each.
struct DeckStore {
    // Declared before path, whose initialiser reads it.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Tessilor.store"));

    // The context is local, so it is gone once the store is filled and each benchmark opens its
    // own on the file.
    explicit DeckStore(int cards) {
        auto context = TessilorStore::makeContainer(path);
        auto* deck = new Deck(QStringLiteral("big"), QStringLiteral("Big"), QStringLiteral("k"),
                              QStringLiteral("Week"), std::nullopt, 1, 1.0, true, AnswerMode::typed, start);
        // Only the deck is inserted by hand; cards and logs are tied to it through setDeck and
        // setCard before the one save.
        context->insert(deck);
        for (int i = 0; i < cards; ++i) {
            auto* card = new Card(QStringLiteral("big"), QString::number(i), 1, QStringLiteral("Prompt %1").arg(i),
                                  {QStringLiteral("answer")}, std::nullopt, std::nullopt, {});
            card->setDeck(deck);
            for (int j = 0; j < 2; ++j) {
                auto* log = new ReviewLog(card->key(), start.addSecs(i * 60 + j), ReviewResult::correct, 1500,
                                          ReviewContext::interrupt);
                log->setCard(card);
            }
        }
        context->save();
    }
};

// Fills a store on the first request for its size and keeps it until the process ends. Both
// benchmarks share it, which works because neither saves its removal.
DeckStore& deckStore(int cards) {
    static std::map<int, std::unique_ptr<DeckStore>> stores;
    auto& store = stores[cards];
    if (!store)
        store = std::make_unique<DeckStore>(cards);
    return *store;
}

// A context with the deck and its cards read, as after a screen showed them.
std::pair<std::unique_ptr<ModelContext>, Deck*> openDeck(int cards) {
    auto context = TessilorStore::makeContainer(deckStore(cards).path);
    Deck* deck = TessilorStore::deck(QStringLiteral("big"), *context);
    // Reads the cards here, while timing is paused, so that this read is not counted in the timed
    // step.
    benchmark::DoNotOptimize(deck->cards().size());
    // The deck pointer is of use only while the returned context lives.
    return {std::move(context), deck};
}

void CascadeDeleteDeck(benchmark::State& state) {
    const int cards = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto [context, deck] = openDeck(cards);
        state.ResumeTiming();
        context->remove(deck);
        state.PauseTiming();
        // Destroyed by hand while timing is paused; left to the end of the scope, it would be
        // counted.
        context.reset();
        state.ResumeTiming();
    }
    state.counters["cards"] = cards;
}
// Linear growth means about four times the time from 10,000 to 40,000 cards. The fixed count keeps
// the library from repeating the slow untimed set-up.
BENCHMARK(CascadeDeleteDeck)->Arg(10'000)->Arg(40'000)->Unit(benchmark::kMillisecond)->Iterations(3);

void CascadeDeleteDeckRollback(benchmark::State& state) {
    const int cards = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto [context, deck] = openDeck(cards);
        // The removal is untimed here, so the figure is the rollback alone.
        context->remove(deck);
        state.ResumeTiming();
        context->rollback();
        state.PauseTiming();
        context.reset();
        state.ResumeTiming();
    }
    state.counters["cards"] = cards;
}
BENCHMARK(CascadeDeleteDeckRollback)->Arg(10'000)->Arg(20'000)->Arg(40'000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
