// The weekly report on a long history: 1,000,000 events over about 100 weeks
// (about 10,000 a week: locks with their answers, session and Sabbath events,
// gaps), a review log for every answer (about 300,000), 3 decks of 1,000
// cards, a block record every six hours and an occurrence record a day.
// One report: gathering the padded week from the store, computing it and
// writing its Markdown, for the week the clocks go forward in Berlin; and the
// statistics screen's pair (the week and the one before it, one Markdown).
// Run: build/bench/tessilor_bench --benchmark_filter=Report
//
// Each benchmark times every iteration itself and reports the median and the
// 90th percentile (median_ms, p90_ms); the first report in a freshly opened
// context, before any miss ratio is known, is reported apart (first_ms).
#include "core/Calendar.h"
#include "db/ModelContext.h"
#include "db/Sqlite.h"
#include "model/AppSettings.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/Event.h"
#include "model/OccurrenceRecord.h"
#include "report/ReportBuilder.h"
#include "report/WeeklyReport.h"
#include "schedule/ScheduleStore.h"
#include "schedule/SessionOccurrence.h"
#include "store/StoreContainer.h"

#include <QTemporaryDir>
#include <QTimeZone>
#include <benchmark/benchmark.h>

#include "BenchTiming.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using namespace BenchTiming;

// Times the weekly report over a synthetic history kept in a temporary store on disk.
// ReportStoreOnDisk writes settings, schedule, occurrence records, decks and cards through the
// model objects, then events, review logs and block records through raw SQL that refers to those
// cards. reportStore hands the one store to both benchmarks, and each opens its own context on the
// store's path. timed takes the work as a template argument, runs it once for first_ms, then
// samples each iteration. Rows take their values from their loop index, so a rebuilt store holds
// the same history.
constexpr int eventCount = 1'000'000;
constexpr int deckCount = 3;
constexpr int cardsPerDeck = 1'000;
const QDateTime historyStart(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
// 700 days are 60,480,000,000 ms, too many for a 32-bit int, so the product starts from an LL
// literal.
constexpr qint64 historySpanMs = 700LL * 86'400'000; // 100 weeks
const Calendar berlin(QTimeZone("Europe/Berlin"));
// Monday midnight in Berlin. The clocks go forward on Sunday 30 March 2025, so the week lasts 167
// hours instead of 168.
const QDateTime weekStart = berlin.instant(QDate(2025, 3, 24), QTime(0, 0));
// Lies after the week's end, so the reported week is over. The stored history runs on past this
// instant, to the end of November 2025.
const QDateTime benchNow = weekStart.addDays(10);

// Names the occurrence by the Berlin date of the instant, taken at 08:00, so all instants of one
// local day share an id. 23:30 UTC on 1 January is 00:30 on 2 January in Berlin and gets the key
// of 2 January. Occurrence records, events and blocks must all take their key from here to match
// each other.
QString occurrenceKey(const QDateTime& at) {
    const QDateTime day = berlin.instant(berlin.date(at), QTime(8, 0));
    return SessionOccurrence::id(QStringLiteral("daily"), day);
}

struct ReportStoreOnDisk {
    // Declared before path, whose initializer uses it. The folder is deleted with this object.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Tessilor.store"));

    ReportStoreOnDisk() {
        auto context = TessilorStore::makeContainer(path);
        // The first block runs over midnight, the second stays within one day.
        TessilorStore::settings(*context)->setOffTimeBlocks(
            {{{Weekday::monday, Weekday::wednesday},
              QStringLiteral("22:00"),
              QStringLiteral("06:00")},
             {{Weekday::saturday}, QStringLiteral("12:00"), QStringLiteral("14:00")}});
        TessilorStore::appState(*context);
        ScheduleDraft schedule(berlin);
        schedule.templates.insert(QStringLiteral("t"),
                                  {QStringLiteral("t"), QStringLiteral("Study"), {}});
        schedule.sessions.insert(
            QStringLiteral("daily"),
            {QStringLiteral("daily"), QStringLiteral("t"), historyStart, std::nullopt});
        ScheduleStore::save(schedule, *context);
        for (int d = 0; d < 700; ++d) {
            const QDateTime day = historyStart.addDays(d);
            context->insert(new OccurrenceRecord(occurrenceKey(day), QStringLiteral("daily"), day,
                                                 std::nullopt));
        }
        QList<Deck*> decks;
        for (int d = 0; d < deckCount; ++d) {
            auto* deck = new Deck(QStringLiteral("deck%1").arg(d), QStringLiteral("Deck %1").arg(d),
                                  QStringLiteral("course"), QStringLiteral("Week"), std::nullopt, 6,
                                  1.0, true, AnswerMode::typed, historyStart);
            context->insert(deck);
            for (int c = 0; c < cardsPerDeck; ++c) {
                auto* card = new Card(deck->id(), QString::number(c), 1 + c % 12,
                                      QStringLiteral("Prompt %1").arg(c),
                                      {QStringLiteral("answer")}, std::nullopt, std::nullopt, {});
                card->setDeck(deck);
            }
        }
        // The cards need their rows before the next line can read a persistent id, and before the
        // raw inserts below refer to them.
        context->save();
        // Review rows find their card as firstCardPk + card, so this must be the id of deck0's
        // card 0, and the ids must follow insertion order without a gap. Card 345 of deck2 is then
        // firstCardPk + 2345.
        const qint64 firstCardPk = context->fetchFirst<Card>()->persistentId();
        constexpr int cardCount = deckCount * cardsPerDeck;

        // Rows go in through SQL: a million records would only measure object creation.
        SqliteDatabase& db = context->database();
        // One transaction around all the inserts; otherwise SQLite would commit after each row and
        // the fill would take far longer.
        db.exec(QStringLiteral("BEGIN"));
        SqliteStatement event = db.prepare(QStringLiteral(
            "INSERT INTO \"Event\" (\"id\", \"timestamp\", \"kindRaw\", \"reason\", \"payload\") "
            "VALUES (?, ?, ?, ?, ?)"));
        SqliteStatement review = db.prepare(QStringLiteral(
            "INSERT INTO \"ReviewLog\" (\"cardKey\", \"timestamp\", \"resultRaw\", \"responseMs\", "
            "\"contextRaw\", \"card\", \"legacyAtReview\") VALUES (?, ?, ?, ?, ?, ?, ?)"));
        // About two thirds of the events carry no payload, so its encoding is made once and
        // reused.
        const QByteArray none = EventPayload().encoded();
        for (int i = 0; i < eventCount; ++i) {
            // The division is exact: events stand 60,480 ms apart, and event 10,000 falls exactly
            // seven days after the start.
            const qint64 atMs = historyStart.toMSecsSinceEpoch() + historySpanMs / eventCount * i;
            const QDateTime at = QDateTime::fromMSecsSinceEpoch(atMs, Qt::UTC);
            const int cycle = i / 30;
            EventKind kind = EventKind::appLaunched;
            EventPayload payload;
            std::optional<QString> reason;
            // Events repeat in cycles of 30: remainders 0 to 26 are nine interrupts of three
            // events each, 27 is a session, lock or Sabbath event, 28 a finished block, and 29 a
            // gap or a plain launch.
            switch (i % 30) {
            case 27: {
                const EventKind kinds[] = {
                    EventKind::escHold,     EventKind::override,         EventKind::pause,
                    EventKind::nagReset,    EventKind::sessionCompleted, EventKind::sessionExpired,
                    EventKind::sabbathGrace};
                // The cycle number picks the kind, so each of the seven returns every 210 events,
                // about every three and a half hours: i = 27 is an escHold, i = 57 an override.
                kind = kinds[cycle % 7];
                // escHold and pause keep an empty payload and get only a reason below; override
                // gets both a session and a reason.
                if (kind == EventKind::sabbathGrace)
                    payload = EventPayload::minutes(15);
                else if (kind != EventKind::escHold && kind != EventKind::pause)
                    payload = EventPayload::session(occurrenceKey(at));
                if (kind == EventKind::escHold || kind == EventKind::override ||
                    kind == EventKind::pause)
                    reason = QStringLiteral("tired");
                break;
            }
            case 28:
                kind = EventKind::blockCompleted;
                payload =
                    EventPayload::block(occurrenceKey(at), 0, BlockOutcome::completed, 25, 25);
                break;
            case 29:
                // A three-hour gap ending at this event, once in 3,000 events, or every 50.4
                // hours. In the other 99 cycles the event stays an appLaunched.
                if (cycle % 100 == 0) {
                    kind = EventKind::appNotRunning;
                    payload = EventPayload::appNotRunning(at.addSecs(-3 * 3600), at);
                }
                break;
            default:
                // 30 is a multiple of 3, so each group of three runs in time order: engaged,
                // answered, cleared, a minute apart.
                switch (i % 3) {
                case 0:
                    kind = EventKind::interruptEngaged;
                    break;
                case 2:
                    kind = EventKind::interruptCleared;
                    break;
                default: {
                    kind = EventKind::cardAnswered;
                    // i = 1 gives card 0, i = 4 card 1 and i = 31 card 10. Remainders 27 to 29
                    // answer nothing, so cards whose number ends in 9 get no reviews and 2,700
                    // cards share the answers, each one's turn coming every 9,000 events, about
                    // 6.3 days.
                    const int card = (i / 3) % cardCount;
                    // Five answers in 18 are missed. 9,000 is a multiple of 4, so a card keeps its
                    // result through the whole history: card 0 is missed each time, card 1 is
                    // always correct.
                    const bool missed = i % 4 == 1;
                    payload = EventPayload::cardAnswered(
                        QString::number(card % cardsPerDeck),
                        QStringLiteral("deck%1").arg(card / cardsPerDeck),
                        missed ? ReviewResult::missed : ReviewResult::correct, 1500,
                        ReviewContext::interrupt);
                    // Deck id and card number must be spelled as in the cards made above, and
                    // agree with the event's payload.
                    review.bind(1, Card::makeKey(QStringLiteral("deck%1").arg(card / cardsPerDeck),
                                                 QString::number(card % cardsPerDeck)));
                    // The same instant as the event, so an answer and its log fall in the same
                    // week.
                    review.bind(2, atMs);
                    review.bind(3, missed ? QStringLiteral("missed") : QStringLiteral("correct"));
                    review.bind(4, qint64(1500));
                    review.bind(5, QStringLiteral("interrupt"));
                    review.bind(6, firstCardPk + card);
                    // True for one answer in three: remainders 1, 10 and 22 of the cycle.
                    review.bind(7, qint64(i % 10 < 3));
                    review.run();
                    review.reset();
                }
                }
            }
            // Padding to 12 digits gives each row a distinct id of UUID length: i = 42 ends in
            // 000000000042.
            event.bind(
                1, QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')));
            event.bind(2, atMs);
            event.bind(3, rawValue(kind));
            event.bind(4, reason ? QVariant(*reason) : QVariant());
            event.bind(5, payload.which() == EventPayload::Case::none ? none : payload.encoded());
            event.run();
            event.reset();
        }
        SqliteStatement block = db.prepare(QStringLiteral(
            "INSERT INTO \"BlockRecord\" (\"blockIndex\", \"activity\", \"plannedMinutes\", "
            "\"actualMinutes\", \"outcomeRaw\", \"occurrenceID\", \"recordedAt\", \"kindRaw\") "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        const char* activities[] = {"Greek", "Latin", "Reading", "Rest"};
        const char* outcomes[] = {"completed", "completed", "overridden", "expired"};
        for (int b = 0; b < 700 * 4; ++b) {
            // Four blocks a day, at 00:00, 06:00, 12:00 and 18:00 UTC. All four fall on the same
            // Berlin date and so share one occurrence key.
            const QDateTime at = historyStart.addSecs(qint64(b) * 6 * 3600);
            block.bind(1, qint64(b % 4));
            block.bind(2, QString::fromLatin1(activities[b % 4]));
            block.bind(3, qint64(50));
            block.bind(4, qint64(b % 3 == 0 ? 20 : 50));
            // b / 4 is the day, so a day's blocks share one outcome: two completed days, then an
            // overridden one, then an expired one.
            block.bind(5, QString::fromLatin1(outcomes[(b / 4) % 4]));
            block.bind(6, occurrenceKey(at));
            block.bind(7, at.toMSecsSinceEpoch());
            block.bind(8, b % 4 == 3 ? QStringLiteral("rest") : QStringLiteral("work"));
            block.run();
            block.reset();
        }
        db.exec(QStringLiteral("COMMIT"));
    }
};

ReportStoreOnDisk& reportStore() {
    // Built on the first call, so a run whose filter leaves these benchmarks out doesn't pay for
    // the fill.
    static ReportStoreOnDisk store;
    return store;
}

// One week's report and its Markdown, as the screen copies it.
qsizetype reportWithMarkdown(ModelContext& context) {
    const WeeklyReport report = ReportBuilder::build(context, weekStart, berlin, benchNow);
    return WeeklyReport::markdown(report, std::nullopt, berlin).size();
}

// The statistics screen's load: the week, the week before, the Markdown of both.
qsizetype comparedWeeks(ModelContext& context) {
    const WeeklyReport report = ReportBuilder::build(context, weekStart, berlin, benchNow);
    // Goes back by calendar days, so the earlier week starts at local midnight too.
    const WeeklyReport before =
        ReportBuilder::build(context, berlin.addDays(weekStart, -7), berlin, benchNow);
    return WeeklyReport::markdown(report, before, berlin).size();
}

// Run is a compile-time function pointer returning a size, which DoNotOptimize consumes so that
// the work can't be dropped. The context is opened before the clock starts and kept for the whole
// loop, so samples after first_ms show repeated reports in one context.
template <qsizetype (*Run)(ModelContext&)> void timed(benchmark::State& state) {
    auto context = TessilorStore::makeContainer(reportStore().path);
    auto begin = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(Run(*context));
    state.counters["first_ms"] = elapsedMs(begin);

    std::vector<double> samples;
    for (auto _ : state) {
        begin = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Run(*context));
        samples.push_back(elapsedMs(begin));
    }
    state.counters["median_ms"] = percentile(samples, 0.5);
    state.counters["p90_ms"] = percentile(samples, 0.9);
    // Counted after the loop, outside the samples, with the report's own predicate.
    state.counters["week_events"] = double(context->count(
        Event::schema(), ReportBuilder::eventsPredicate(weekStart, berlin.addDays(weekStart, 7))));
}

void ReportWeekWithMarkdown(benchmark::State& state) {
    timed<reportWithMarkdown>(state);
}
// A fixed count gives 50 samples and keeps the library from calling the function again with
// growing counts to find one.
BENCHMARK(ReportWeekWithMarkdown)->Unit(benchmark::kMillisecond)->Iterations(50);

void ReportWeekComparedWithTheWeekBefore(benchmark::State& state) {
    timed<comparedWeeks>(state);
}
BENCHMARK(ReportWeekComparedWithTheWeekBefore)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
