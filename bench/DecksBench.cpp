// The decks screen's writes on a store holding a deck of 100,000 cards with
// 300,000 answers: saving a card edit (the card's prompt and answers, one
// unit of work, and the screen reading its decks again after the save) and
// switching a curated deck on (parse, import, save) and off again.
// Run: build/bench/tessilor_bench --benchmark_filter=Decks
#include "LargeStoreFill.h"

#include "db/ModelContext.h"
#include "db/Sqlite.h"
#include "db/TempStore.h"
#include "import/CuratedSet.h"
#include "lock/FakeOverlay.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/MissRatioCache.h"
#include "platform/fake/FakePlatform.h"
#include "quiz/BackupWriting.h"
#include "services/AppServices.h"
#include "session/FakeSessionPresenter.h"
#include "store/MigrationPlan.h"
#include "store/StoreContainer.h"
#include "ui/decks/CardRows.h"
#include "ui/decks/DecksModel.h"

#include <QTimeZone>
#include <benchmark/benchmark.h>

#include "BenchTiming.h"

#include <memory>
#include <vector>

namespace {

using namespace BenchTiming;

class NoBackups final : public BackupWriting {
public:
    QString write(const QDateTime&) override { return QStringLiteral("/dev/null"); }
};

struct LargeDecksScreen {
    // With misses, each card's counts agree with its answers (a quarter of
    // them misses), so the rows read the answer history.
    explicit LargeDecksScreen(bool withMisses = false) {
        LargeStoreFill::fill(store.path(), 100'000, 300'000, 0);
        if (withMisses) {
            store.open()->database().exec(QStringLiteral(
                "UPDATE \"Card\" SET \"missed\" = (SELECT count(*) FROM \"ReviewLog\" WHERE "
                "\"ReviewLog\".\"card\" = \"Card\".\"pk\" AND \"resultRaw\" <> 'correct'), "
                "\"seen\" = (SELECT count(*) FROM \"ReviewLog\" WHERE \"ReviewLog\".\"card\" = \"Card\".\"pk\")"));
        }
        services = std::make_unique<AppServices>(
            store.open(),
            AppServices::Desktop{platform.clock, [this] { return calendar; }, platform.systemSignals,
                                 platform.permission, platform.probes, platform.keyboard,
                                 platform.presentation, platform.identity, platform.notifications,
                                 platform.loginItem, platform.frontTab, overlay, presenter,
                                 [](ModelContext&, EventLog&) { return std::make_unique<NoBackups>(); }});
        model = std::make_unique<DecksModel>(*services);
    }

    Calendar calendar{QTimeZone("Europe/Berlin")};
    FakePlatform platform{calendar.instant(QDate(2025, 3, 10), QTime(9, 0))};
    TempStore store{TessilorSchemaV4::models()};
    FakeOverlay overlay;
    FakeSessionPresenter presenter;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<DecksModel> model;
};

void DecksSaveCardEdit(benchmark::State& state) {
    LargeDecksScreen screen;
    std::vector<double> samples;
    int round = 0;
    for (auto _ : state) {
        screen.model->beginCardEdit(Card::makeKey(QStringLiteral("bench"), QString::number(round % 1000)));
        screen.model->setEditAnswer(0, QStringLiteral("answer %1").arg(round++));
        const auto start = std::chrono::steady_clock::now();
        screen.model->saveCardEdit();
        samples.push_back(elapsedMs(start));
    }
    report(state, samples);
}
BENCHMARK(DecksSaveCardEdit)->Unit(benchmark::kMillisecond)->Iterations(50);

void DecksSwitchCuratedOn(benchmark::State& state) {
    LargeDecksScreen screen;
    const QString id = CuratedSet::catalogue().front().id;
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        screen.model->switchCurated(id, true);
        samples.push_back(elapsedMs(start));
        state.PauseTiming();
        screen.model->switchCurated(id, false);
        screen.model->removeCurated(id);
        state.ResumeTiming();
    }
    report(state, samples);
}
BENCHMARK(DecksSwitchCuratedOn)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

namespace {

// The screen's model made afresh: the decks read and every card of the
// 100,000 ordered by its miss ratio (the ratios cached after the first).
void DecksOpenScreenModel(benchmark::State& state) {
    LargeDecksScreen screen;
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        DecksModel model(*screen.services);
        samples.push_back(elapsedMs(start));
    }
    report(state, samples);
}
BENCHMARK(DecksOpenScreenModel)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

namespace {

// The card table's rows alone: 100,000 cards read as values and ordered, the
// ratios of the 58,000 missed ones known (warm) or read from their 300,000
// answers (cold, as on the screen's first opening in a process).
void DecksLoadCardRows(benchmark::State& state) {
    const bool cold = state.range(0) != 0;
    LargeDecksScreen screen(true);
    const qint64 deckId = TessilorStore::deck(QStringLiteral("bench"), screen.services->context())->persistentId();
    std::vector<double> samples;
    CardRows::load(screen.services->context(), deckId);
    for (auto _ : state) {
        if (cold)
            MissRatioCache::forgetAll(screen.services->context());
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(CardRows::load(screen.services->context(), deckId));
        samples.push_back(elapsedMs(start));
    }
    report(state, samples);
}
BENCHMARK(DecksLoadCardRows)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
