// The lock engine's steady work: the due check that runs every 15 s (its
// askable-cards test over 20 decks holding 100,000 cards), and one engage
// evaluation of an armed lock with a 60-window desktop, the work done every
// 2 s while a lock waits for a pause.
// Run: build/bench/tessilor_bench --benchmark_filter=Lock
//
// Each benchmark times every iteration itself and reports the median and the
// 90th percentile (median_ms, p90_ms); the first due check, which loads the
// decks and cards into the context, is reported apart (first_ms).
#include "db/ModelContext.h"
#include "lock/FakeOverlay.h"
#include "lock/LockController.h"
#include "lock/PresentationOptions.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/Unit.h"
#include "platform/FakeClock.h"
#include "platform/SystemProbing.h"
#include "platform/SystemSignals.h"
#include "platform/WindowListProbe.h"
#include "platform/fake/FakeAppIdentity.h"
#include "platform/fake/FakeKeyboardCapture.h"
#include "platform/fake/FakePresentationControl.h"
#include "store/EventLog.h"
#include "store/StoreContainer.h"

#include <QTemporaryDir>
#include <QTimeZone>
#include <benchmark/benchmark.h>

#include "BenchTiming.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace BenchTiming;

constexpr int deckCount = 20;
constexpr int cardsPerDeck = 5'000;
constexpr int unitsPerDeck = 12;
const QDateTime benchNow(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC);

// Decks on unit 1 whose cards all sit in later, future units, except one card
// at the end of the last deck: the worst case, where the askable test walks
// every card.
struct LockStoreOnDisk {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Tessilor.store"));

    LockStoreOnDisk() {
        auto context = TessilorStore::makeContainer(path);
        TessilorStore::settings(*context);
        TessilorStore::appState(*context)->setNextInterruptAt(benchNow.addDays(1));
        for (int d = 0; d < deckCount; ++d) {
            const QString id = QStringLiteral("deck%1").arg(d, 2, 10, QLatin1Char('0'));
            auto* deck = new Deck(id, QStringLiteral("Deck %1").arg(d), QStringLiteral("course"),
                                  QStringLiteral("Week"), std::nullopt, 1, 1.0, true,
                                  AnswerMode::typed, benchNow);
            context->insert(deck);
            for (int u = 1; u <= unitsPerDeck; ++u)
                deck->addUnit(new Unit(u, QStringLiteral("Week %1").arg(u), UnitStatus::future));
            deck->setCurrentUnit(1, benchNow);
            for (int c = 0; c < cardsPerDeck; ++c) {
                const bool askable = d == deckCount - 1 && c == cardsPerDeck - 1;
                const int unit = askable ? 1 : 2 + c % (unitsPerDeck - 1);
                auto* card = new Card(id, QString::number(c), unit, QStringLiteral("Prompt"),
                                      {QStringLiteral("answer")}, std::nullopt, std::nullopt, {});
                card->setDeck(deck);
            }
        }
        context->save();
    }
};

// Probes over a scripted window list, doing the work the real ones do per
// snapshot: the full-screen owners (twice when a video plays) and the rest.
class WindowListProbes final : public SystemProbing {
public:
    WindowListProbes() {
        for (int i = 0; i < 60; ++i) {
            const bool fullScreen = i == 41;
            windows.append({100 + i % 15, QStringLiteral("App %1").arg(i % 15), i % 7 == 0 ? 3 : 0,
                            fullScreen ? QRectF(0, 0, 1920, 1080) : QRectF(i, i, 800, 600), 1});
        }
    }
    SystemSnapshot snapshot(const QDateTime& now) override {
        SystemSnapshot snapshot;
        const QList<WindowOwner> owners = WindowListProbe::fullScreenOwners(windows, screens, 1);
        if (!owners.isEmpty())
            snapshot.fullScreenApp = owners.front().name;
        snapshot.videoPlayingApp = QStringLiteral("App 11");
        const QList<WindowOwner> again = WindowListProbe::fullScreenOwners(windows, screens, 1);
        snapshot.videoIsFullScreen = std::any_of(again.cbegin(), again.cend(),
                                                 [](const WindowOwner& o) { return o.pid == 111; });
        snapshot.frontmostBundleID = QStringLiteral("org.gnome.Terminal");
        snapshot.secondsSinceKeyboardInput = 30;
        snapshot.accessibilityTrusted = true;
        snapshot.now = now;
        return snapshot;
    }
    bool isCallAppVisible(const QStringList&) override { return false; }
    std::optional<QString> frontmostAppId() override { return std::nullopt; }
    std::optional<quint64> frontWindow() override { return std::nullopt; }

    QList<WindowDescription> windows;
    QList<QRectF> screens{{0, 0, 1920, 1080}, {1920, 0, 2560, 1440}};
};

struct Rig {
    std::unique_ptr<ModelContext> context;
    EventLog events{*context};
    FakeClock clock{benchNow};
    FakeAppIdentity identity;
    WindowListProbes probes;
    SystemSignals systemSignals;
    FakeOverlay overlay;
    FakePresentationControl control;
    PresentationRequests requests{control};
    PresentationOptions presentation{requests};
    FakeKeyboardCapture tap;
    LockController controller{LockController::Collaborators{
        *context, events, clock, [] { return Calendar(QTimeZone("Europe/Berlin")); }, probes,
        identity, systemSignals, overlay, presentation, tap, nullptr}};

    explicit Rig(const QString& path) : context(TessilorStore::makeContainer(path)) {}
};

void run(benchmark::State& state, Rig& rig, const std::function<void()>& step) {
    std::vector<double> samples;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        step();
        samples.push_back(elapsedMs(begin));
    }
    state.counters["median_ms"] = percentile(samples, 0.5);
    state.counters["p90_ms"] = percentile(samples, 0.9);
    (void)rig;
}

void LockDueCheck(benchmark::State& state) {
    static LockStoreOnDisk store;
    Rig rig(store.path);
    auto begin = std::chrono::steady_clock::now();
    rig.controller.checkInterruptDue(benchNow);
    state.counters["first_ms"] = elapsedMs(begin);
    if (!rig.controller.hasAskableCards())
        state.SkipWithError("no askable card");
    run(state, rig, [&] { rig.controller.checkInterruptDue(benchNow); });
}
BENCHMARK(LockDueCheck)->Unit(benchmark::kMillisecond)->Iterations(200);

void LockEngageEvaluation(benchmark::State& state) {
    static LockStoreOnDisk store;
    Rig rig(store.path);
    rig.controller.fireDue(LockKind::interrupt, benchNow); // held back by the full-screen window
    if (!rig.controller.phase().isArmed())
        state.SkipWithError("the lock did not wait");
    run(state, rig, [&] { rig.controller.evaluateEngage(benchNow); });
}
BENCHMARK(LockEngageEvaluation)->Unit(benchmark::kMillisecond)->Iterations(2000);

} // namespace
