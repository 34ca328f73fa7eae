// The store on a large history: 100,000 cards, 1,000,000 review logs and
// 1,000,000 events. Run: build/bench/tessilor_bench --benchmark_filter=Store
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/Event.h"
#include "store/EventLog.h"
#include "db/ModelContext.h"
#include "db/Sqlite.h"
#include "store/StoreContainer.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int cardCount = 100'000;
constexpr int reviewCount = 1'000'000;
constexpr int eventCount = 1'000'000;
const QDateTime historyStart(QDate(2023, 1, 1), QTime(0, 0), Qt::UTC);
constexpr qint64 historySpanMs = 2LL * 365 * 86'400'000; // two years

struct LargeStore {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Tessilor.store"));

    LargeStore() {
        auto context = TessilorStore::makeContainer(path);
        TessilorStore::settings(*context);
        TessilorStore::appState(*context);
        auto* deck = new Deck(QStringLiteral("bench"), QStringLiteral("Bench"), QStringLiteral("k"),
                              QStringLiteral("Week"), std::nullopt, 1, 1.0, true, AnswerMode::typed,
                              historyStart);
        context->insert(deck);
        for (int i = 0; i < cardCount; ++i) {
            auto* card = new Card(QStringLiteral("bench"), QString::number(i), 1 + i % 12,
                                  QStringLiteral("Prompt %1").arg(i), {QStringLiteral("answer")},
                                  std::nullopt, std::nullopt, {});
            card->setDeck(deck);
        }
        context->save();

        // Logs go in through SQL: a million records would only measure object creation.
        SqliteDatabase& db = context->database();
        db.exec(QStringLiteral("BEGIN"));
        SqliteStatement review = db.prepare(QStringLiteral(
            "INSERT INTO \"ReviewLog\" (\"cardKey\", \"timestamp\", \"resultRaw\", \"responseMs\", "
            "\"contextRaw\", \"card\") VALUES (?, ?, ?, ?, ?, ?)"));
        const qint64 firstCardPk = context->fetchFirst<Card>()->persistentId();
        for (int i = 0; i < reviewCount; ++i) {
            const int card = i % cardCount;
            review.bind(1, Card::makeKey(QStringLiteral("bench"), QString::number(card)));
            review.bind(2, historyStart.toMSecsSinceEpoch() + historySpanMs / reviewCount * i);
            review.bind(3, i % 4 == 0 ? QStringLiteral("missed") : QStringLiteral("correct"));
            review.bind(4, qint64(1500));
            review.bind(5, QStringLiteral("interrupt"));
            review.bind(6, firstCardPk + card);
            review.run();
            review.reset();
        }
        SqliteStatement event = db.prepare(QStringLiteral(
            "INSERT INTO \"Event\" (\"id\", \"timestamp\", \"kindRaw\", \"payload\") VALUES (?, ?, ?, ?)"));
        const QByteArray none = EventPayload().encoded();
        for (int i = 0; i < eventCount; ++i) {
            event.bind(1, QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')));
            event.bind(2, historyStart.toMSecsSinceEpoch() + historySpanMs / eventCount * i);
            event.bind(3, i % 3 == 0 ? QStringLiteral("cardAnswered") : QStringLiteral("interruptCleared"));
            event.bind(4, none);
            event.run();
            event.reset();
        }
        db.exec(QStringLiteral("COMMIT"));
    }
};

LargeStore& largeStore() {
    static LargeStore store;
    return store;
}

void StoreOpenWithSingletons(benchmark::State& state) {
    const QString path = largeStore().path;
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
    QDateTime at = historyStart.addMSecs(historySpanMs);
    for (auto _ : state) {
        at = at.addSecs(1);
        log.append(EventKind::appLaunched, std::nullopt, EventPayload(), at);
        context->save();
    }
}
BENCHMARK(StoreAppendEventAndSave)->Unit(benchmark::kMillisecond)->Iterations(200);

void StoreFetchOneWeekOfEvents(benchmark::State& state) {
    auto context = TessilorStore::makeContainer(largeStore().path);
    const QDateTime weekStart = historyStart.addDays(400);
    for (auto _ : state) {
        const QList<Event*> week = context->fetch<Event>(
            FetchRequest()
                .where(QStringLiteral("timestamp"), FetchRequest::Op::greaterOrEqual, weekStart)
                .where(QStringLiteral("timestamp"), FetchRequest::Op::less, weekStart.addDays(7))
                .sortedBy(QStringLiteral("timestamp")));
        benchmark::DoNotOptimize(week.size());
    }
    state.counters["events"] = double(context->count(
        Event::schema(), FetchRequest()
                           .where(QStringLiteral("timestamp"), FetchRequest::Op::greaterOrEqual, weekStart)
                           .where(QStringLiteral("timestamp"), FetchRequest::Op::less, weekStart.addDays(7))));
}
BENCHMARK(StoreFetchOneWeekOfEvents)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
