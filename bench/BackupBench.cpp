// A full backup of a large store and its restore into an empty one: 100,000
// cards, 1,000,000 review logs and 1,000,000 events. Reports the time and the
// peak resident memory of each step (VmHWM, reset before the step).
// Run: build/bench/tessilor_bench --benchmark_filter=Backup
// TESSILOR_BENCH_BACKUP_DIVISOR=10 shrinks every count tenfold (for profiling);
// TESSILOR_BENCH_BACKUP_STORE=folder keeps the large store there and reuses it
// on the next run, so that a profile shows the backup and not the set-up.
#include "backup/BackupRestorer.h"
#include "backup/BackupWriter.h"
#include "db/ModelContext.h"
#include "db/Sqlite.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "store/EventLog.h"
#include "store/StoreContainer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>

namespace {

int divisor() {
    static const int value = std::max(1, qEnvironmentVariableIntValue("TESSILOR_BENCH_BACKUP_DIVISOR"));
    return value;
}

const int cardCount = 100'000 / divisor();
const int reviewCount = 1'000'000 / divisor();
const int eventCount = 1'000'000 / divisor();
const QDateTime historyStart(QDate(2023, 1, 1), QTime(0, 0), Qt::UTC);
constexpr qint64 historySpanMs = 2LL * 365 * 86'400'000;

// Peak resident memory since the last reset, in megabytes. Heap that an
// earlier step freed is handed back first, so it is not counted again.
void resetPeakMemory() {
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double peakMemoryMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    }
    return 0;
}

struct LargeStore {
    QTemporaryDir temporary;
    QString folder = qEnvironmentVariable("TESSILOR_BENCH_BACKUP_STORE", temporary.path());
    QString path = QDir(folder).filePath(QStringLiteral("Tessilor.store"));
    QString backup;

    LargeStore() {
        QDir().mkpath(folder);
        if (QFile::exists(path))
            return;
        auto context = TessilorStore::makeContainer(path);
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
        // Logs go in through SQL: the set-up should not measure object creation.
        SqliteDatabase& db = context->database();
        db.exec(QStringLiteral("BEGIN"));
        const qint64 firstCard =
            db.scalar(QStringLiteral("SELECT min(\"pk\") FROM \"Card\"")).toLongLong();
        SqliteStatement review = db.prepare(QStringLiteral(
            "INSERT INTO \"ReviewLog\" (\"cardKey\", \"timestamp\", \"resultRaw\", \"responseMs\", "
            "\"contextRaw\", \"card\") VALUES (?, ?, ?, ?, ?, ?)"));
        for (int i = 0; i < reviewCount; ++i) {
            const int c = i % cardCount;
            review.bind(1, Card::makeKey(QStringLiteral("bench"), QString::number(c)));
            review.bind(2, historyStart.toMSecsSinceEpoch() + historySpanMs / reviewCount * i);
            review.bind(3, i % 4 == 0 ? QStringLiteral("missed") : QStringLiteral("correct"));
            review.bind(4, qint64(1500));
            review.bind(5, QStringLiteral("interrupt"));
            review.bind(6, firstCard + c);
            review.run();
            review.reset();
        }
        SqliteStatement event = db.prepare(QStringLiteral(
            "INSERT INTO \"Event\" (\"id\", \"timestamp\", \"kindRaw\", \"payload\") VALUES (?, ?, ?, ?)"));
        // Answers each carry their own payload, as in a real log.
        const auto answered = [](int i) {
            return EventPayload::cardAnswered(QString::number(i % cardCount), QStringLiteral("bench"),
                                              i % 4 == 0 ? ReviewResult::missed : ReviewResult::correct,
                                              500 + i % 4000, ReviewContext::interrupt)
                .encoded();
        };
        const QByteArray none = EventPayload().encoded();
        for (int i = 0; i < eventCount; ++i) {
            event.bind(1, QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')));
            event.bind(2, historyStart.toMSecsSinceEpoch() + historySpanMs / eventCount * i);
            event.bind(3, i % 3 == 0 ? QStringLiteral("cardAnswered") : QStringLiteral("interruptCleared"));
            event.bind(4, i % 3 == 0 ? answered(i) : none);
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

void BackupWriteFull(benchmark::State& state) {
    LargeStore& store = largeStore();
    for (auto _ : state) {
        auto context = TessilorStore::makeContainer(store.path);
        EventLog events(*context);
        resetPeakMemory();
        const auto start = std::chrono::steady_clock::now();
        store.backup = BackupWriter(*context, events)
                           .write(historyStart.addMSecs(historySpanMs), store.folder);
        state.counters["seconds"] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["peak_mb"] = peakMemoryMb();
        state.counters["file_mb"] = double(QFile(store.backup).size()) / (1024.0 * 1024.0);
    }
}
BENCHMARK(BackupWriteFull)->Unit(benchmark::kMillisecond)->Iterations(1);

void BackupRestoreFull(benchmark::State& state) {
    LargeStore& store = largeStore();
    if (store.backup.isEmpty()) {
        auto context = TessilorStore::makeContainer(store.path);
        EventLog events(*context);
        store.backup = BackupWriter(*context, events)
                           .write(historyStart.addMSecs(historySpanMs), store.folder);
    }
    for (auto _ : state) {
        QTemporaryDir fresh;
        auto context = TessilorStore::makeContainer(fresh.filePath(QStringLiteral("Tessilor.store")));
        EventLog events(*context);
        resetPeakMemory();
        const auto start = std::chrono::steady_clock::now();
        BackupRestorer::restoreFile(store.backup, *context, events, historyStart);
        state.counters["seconds"] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["peak_mb"] = peakMemoryMb();
    }
}
BENCHMARK(BackupRestoreFull)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
