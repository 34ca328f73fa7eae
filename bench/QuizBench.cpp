// A question lock on a large store: 20 enabled decks holding 100,000 cards
// with a review history of 10 logs per card (1,000,000 logs, the scale of the
// store benchmark) or of 1 log per card (100,000 answers, years of locks),
// and the same draw on 20 decks of 250 cards (5,000 in all).
// Drawing a question (the whole nextQuestion:
// deck draw, candidates with their histories and recall, card draw, the
// recently asked keys saved) and recording one answer with its save.
// Run: build/bench/tessilor_bench --benchmark_filter=Quiz
//
// Each benchmark times every iteration itself and reports the median and the
// 90th percentile as counters (median_ms, p90_ms); the first draw in a fresh
// context is reported apart, with the heap memory it added
// (first_ms, first_added_mb).
#include "db/ModelContext.h"
#include "db/Sqlite.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/Unit.h"
#include "platform/FakeClock.h"
#include "quiz/BackupWriting.h"
#include "quiz/FSRSAdapter.h"
#include "quiz/QuizSession.h"
#include "quiz/RandomSource.h"
#include "quiz/ReviewRecorder.h"
#include "store/EventLog.h"
#include "store/StoreContainer.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "BenchTiming.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include <malloc.h>

namespace {

using namespace BenchTiming;

constexpr int deckCount = 20;
constexpr int unitsPerDeck = 12;
constexpr int currentUnit = 6;
const QDateTime historyStart(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
const QDateTime benchNow(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC);
constexpr qint64 historySpanMs = 430LL * 86'400'000;

class NoBackup final : public BackupWriting {
public:
    QString write(const QDateTime&) override { return {}; }
};

struct QuizStoreOnDisk {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Tessilor.store"));

    QuizStoreOnDisk(int logsPerCard, int cardsPerDeck) {
        auto context = TessilorStore::makeContainer(path);
        TessilorStore::settings(*context);
        TessilorStore::appState(*context)->setLastBackupAt(benchNow); // no backup due
        const FSRSAdapter fsrs;
        for (int d = 0; d < deckCount; ++d) {
            const QString id = QStringLiteral("deck%1").arg(d, 2, 10, QLatin1Char('0'));
            auto* deck = new Deck(id, QStringLiteral("Deck %1").arg(d), QStringLiteral("course"),
                                  QStringLiteral("Week"), std::nullopt, currentUnit, 1.0 + d % 3,
                                  true, AnswerMode::typed, historyStart);
            context->insert(deck);
            for (int u = 1; u <= unitsPerDeck; ++u)
                deck->addUnit(new Unit(u, QStringLiteral("Week %1").arg(u), UnitStatus::future));
            deck->setCurrentUnit(currentUnit, historyStart);
            for (int c = 0; c < cardsPerDeck; ++c) {
                auto* card =
                    new Card(id, QString::number(c), 1 + c % unitsPerDeck,
                             QStringLiteral("Prompt %1").arg(c),
                             {QStringLiteral("answer %1").arg(c)}, std::nullopt, std::nullopt, {});
                // A reviewed card: its state after one answer some days ago.
                card->setFsrs(fsrs.schedule(FSRSState::initial(), ReviewResult::correct,
                                            historyStart.addDays(c % 400)));
                card->setSeen(logsPerCard);
                card->setMissed(std::min(c % 5, logsPerCard));
                card->setCorrect(logsPerCard - card->missed());
                card->setDeck(deck);
            }
        }
        context->save();

        // Logs go in through SQL: a million records would only measure object creation.
        SqliteDatabase& db = context->database();
        db.exec(QStringLiteral("BEGIN"));
        SqliteStatement review = db.prepare(QStringLiteral(
            "INSERT INTO \"ReviewLog\" (\"cardKey\", \"timestamp\", \"resultRaw\", \"responseMs\", "
            "\"contextRaw\", \"card\") VALUES (?, ?, ?, ?, ?, ?)"));
        const QList<Card*> cards =
            context->fetch<Card>(FetchRequest().sortedBy(QStringLiteral("key")));
        const qint64 logCount = qint64(cards.size()) * logsPerCard;
        for (qint64 i = 0; i < logCount; ++i) {
            const Card* card = cards[qsizetype(i % cards.size())];
            review.bind(1, card->key());
            review.bind(2, historyStart.toMSecsSinceEpoch() + historySpanMs / logCount * i);
            review.bind(3, i % 4 == 0 ? QStringLiteral("missed") : QStringLiteral("correct"));
            review.bind(4, qint64(1500));
            review.bind(5, QStringLiteral("interrupt"));
            review.bind(6, card->persistentId());
            review.run();
            review.reset();
        }
        db.exec(QStringLiteral("COMMIT"));
    }
};

// 20 decks of 5,000 cards (100,000 in all) unless a benchmark asks for fewer.
QuizStoreOnDisk& quizStore(int logsPerCard, int cardsPerDeck = 5'000) {
    static std::map<std::pair<int, int>, std::unique_ptr<QuizStoreOnDisk>> stores;
    auto& store = stores[{logsPerCard, cardsPerDeck}];
    if (!store)
        store = std::make_unique<QuizStoreOnDisk>(logsPerCard, cardsPerDeck);
    return *store;
}

// Heap memory in use, in MB (freed memory the process keeps does not count).
double heapInUseMb() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / 1e6;
}

void QuizDrawQuestion(benchmark::State& state) {
    auto context =
        TessilorStore::makeContainer(quizStore(int(state.range(0)), int(state.range(1))).path);
    EventLog events(*context);
    FakeClock clock(benchNow);
    NoBackup backup;
    SeededRandomSource random(7);
    QuizSession session(*context, events, clock, backup, random);

    const double heapBefore = heapInUseMb();
    auto begin = std::chrono::steady_clock::now();
    session.nextQuestion();
    state.counters["first_ms"] = elapsedMs(begin);
    state.counters["first_added_mb"] = heapInUseMb() - heapBefore;

    std::vector<double> samples;
    for (auto _ : state) {
        begin = std::chrono::steady_clock::now();
        session.nextQuestion();
        samples.push_back(elapsedMs(begin));
        if (session.phaseKind() != QuizSession::PhaseKind::answering)
            state.SkipWithError("nothing was drawn");
    }
    report(state, samples);
}
// Arguments: review logs per card, cards per deck.
BENCHMARK(QuizDrawQuestion)
    ->Args({10, 5'000})
    ->Args({1, 5'000})
    ->Args({10, 250})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

void QuizRecordAnswer(benchmark::State& state) {
    auto context = TessilorStore::makeContainer(quizStore(int(state.range(0))).path);
    EventLog events(*context);
    const FSRSAdapter fsrs;
    const ReviewRecorder recorder(*context, events, fsrs);
    const QList<Card*> cards = context->fetch<Card>();
    QDateTime at = benchNow;

    std::vector<double> samples;
    qsizetype next = 0;
    for (auto _ : state) {
        Card* card = cards[(next++ * 7919) % cards.size()];
        at = at.addSecs(30);
        const auto begin = std::chrono::steady_clock::now();
        recorder.record(*card, next % 3 == 0 ? ReviewResult::missed : ReviewResult::correct, 2000,
                        ReviewContext::interrupt, at);
        samples.push_back(elapsedMs(begin));
    }
    report(state, samples);
}
BENCHMARK(QuizRecordAnswer)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(200);

// The whole answer of a lock: the ladder step and the recording, saved together.
void QuizSubmitFirstAnswer(benchmark::State& state) {
    auto context = TessilorStore::makeContainer(quizStore(int(state.range(0))).path);
    EventLog events(*context);
    FakeClock clock(benchNow);
    NoBackup backup;
    SeededRandomSource random(11);

    std::vector<double> samples;
    for (auto _ : state) {
        state.PauseTiming();
        QuizSession session(*context, events, clock, backup, random);
        session.nextQuestion();
        clock.advance(std::chrono::seconds(2));
        state.ResumeTiming();
        const auto begin = std::chrono::steady_clock::now();
        session.submitTyped(QStringLiteral("wrong"));
        samples.push_back(elapsedMs(begin));
        if (session.phaseKind() != QuizSession::PhaseKind::missed)
            state.SkipWithError("the answer was not recorded");
    }
    report(state, samples);
}
BENCHMARK(QuizSubmitFirstAnswer)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace
