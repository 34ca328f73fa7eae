// Checking and parsing deck files as the deck builder and the importer do,
// writing one as a draft keeps it (against the shared encoder's value, whose
// bytes it gives), and checking schedule files as the schedule import does.
// Targets: a 10,000-card deck and a schedule of 200 sessions each validate in
// under 100 ms.
// Run: build/bench/tessilor_bench --benchmark_filter='Deck|Schedule'
#include "formats/DeckFile.h"
#include "formats/DeckParser.h"
#include "formats/DeckValidator.h"
#include "formats/ScheduleValidator.h"
#include "core/Calendar.h"
#include "core/JSONCoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <benchmark/benchmark.h>

namespace {

// A deck as an AI assistant writes it: twelve units, every card with a few
// accepted answers, three distractors, a hint and tags.
QString deckText(int cardCount) {
    QJsonArray units;
    for (int unit = 1; unit <= 12; ++unit)
        units.append(QJsonObject{{"index", unit}, {"label", QStringLiteral("Unit %1").arg(unit)}});
    QJsonArray cards;
    for (int i = 0; i < cardCount; ++i) {
        cards.append(QJsonObject{
            {"id", QStringLiteral("card-%1").arg(i)},
            {"unit", 1 + i % 12},
            {"prompt", QStringLiteral("What is the meaning of term number %1?").arg(i)},
            {"answer", QStringLiteral("answer %1").arg(i)},
            {"acceptedAnswers",
             QJsonArray{QStringLiteral("alt %1").arg(i), QStringLiteral("other %1").arg(i)}},
            {"distractors", QJsonArray{"wrong one", "wrong two", "wrong three"}},
            {"hint", QStringLiteral("Think of chapter %1").arg(1 + i % 12)},
            {"tags", QJsonArray{"vocabulary", QStringLiteral("set-%1").arg(i % 50)}},
        });
    }
    const QJsonObject root{
        {"version", 1},        {"id", "bench"},  {"name", "Bench deck"},
        {"unitLabel", "Unit"}, {"units", units}, {"answerMode", "multipleChoice"},
        {"cards", cards},
    };
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

void BM_DeckValidate(benchmark::State& state) {
    const QString text = deckText(int(state.range(0)));
    for (auto _ : state) {
        const DeckValidator::Result result =
            DeckValidator::validate(text, QStringLiteral("bench"), QStringLiteral("Bench deck"),
                                    QStringLiteral("Unit"), AnswerMode::multipleChoice);
        if (!result.passed())
            state.SkipWithError("the bench deck did not pass");
        benchmark::DoNotOptimize(result);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}
// 10,000 cards is the target; the larger sizes show that the time grows
// linearly (a 50 MB deck is about 130,000 such cards).
BENCHMARK(BM_DeckValidate)
    ->Arg(10'000)
    ->Arg(40'000)
    ->Arg(160'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The 5,000-card deck of the deck builder's check, as its draft keeps it.
DeckFile deckFile(int cardCount) {
    return DeckFile::read(deckText(cardCount).toUtf8());
}

void BM_DeckFileWrite(benchmark::State& state) {
    const DeckFile file = deckFile(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(file.write());
}
BENCHMARK(BM_DeckFileWrite)->Arg(5'000)->Unit(benchmark::kMillisecond);

void BM_DeckFileSharedEncoder(benchmark::State& state) {
    const DeckFile file = deckFile(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(JSONCoding::encoder().encode(file.toJson()));
}
BENCHMARK(BM_DeckFileSharedEncoder)->Arg(5'000)->Unit(benchmark::kMillisecond);

void BM_DeckParseData(benchmark::State& state) {
    const QByteArray data = deckText(int(state.range(0))).toUtf8();
    for (auto _ : state)
        benchmark::DoNotOptimize(DeckParser::parseData(data));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DeckParseData)
    ->Arg(10'000)
    ->Arg(160'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// A year of study as an AI assistant writes it: ten templates of work and
// rest blocks, and `sessionCount` sessions, most of them weekly over a
// semester, at distinct hours so that none overlap and the check lays every
// occurrence out on the calendar.
QString scheduleText(int sessionCount) {
    QJsonArray templates;
    for (int t = 0; t < 10; ++t) {
        QJsonArray blocks;
        for (int b = 0; b < 3; ++b) {
            blocks.append(QJsonObject{
                {"label", QStringLiteral("Block %1").arg(b + 1)},
                {"activity", QStringLiteral("Subject %1").arg(t)},
                {"kind", "work"},
                {"minutes", 15},
                {"allowedApps", QJsonArray{"org.gnome.Evince"}},
                {"allowedSites", QJsonArray{"en.wikipedia.org/wiki"}},
            });
        }
        blocks.append(QJsonObject{{"kind", "rest"}, {"minutes", 5}});
        templates.append(QJsonObject{{"id", QStringLiteral("template-%1").arg(t)},
                                     {"name", QStringLiteral("Template %1").arg(t)},
                                     {"blocks", blocks}});
    }
    // 7 weekdays × 16 hours give 112 weekly slots per semester: the fall
    // semester's sessions fill them first, then the spring semester's.
    QJsonArray sessions;
    for (int i = 0; i < sessionCount; ++i) {
        const int slot = i % 112;
        const bool spring = i / 112 % 2 == 1;
        const int day = slot % 7; // 0 = the semester's first Monday
        const int hour = 6 + slot / 7;
        const QDate first = spring ? QDate(2027, 1, 11) : QDate(2026, 8, 31);
        const QDate end = first.addDays(7 * 16 - 1);
        const QString start =
            QDateTime(first.addDays(day), QTime(hour, 0), Qt::UTC).toString(Qt::ISODate);
        QJsonObject session{{"id", QStringLiteral("session-%1").arg(i)},
                            {"templateId", QStringLiteral("template-%1").arg(i % 10)},
                            {"scheduledStart", start}};
        if (i / 224 == 0)
            session.insert(
                "recurrence",
                QJsonObject{{"freq", "weekly"},
                            {"byWeekday", QJsonArray{1 + (day + 1) % 7}},
                            {"start", start},
                            {"end", QDateTime(end, QTime(23, 59), Qt::UTC).toString(Qt::ISODate)}});
        sessions.append(session);
    }
    const QJsonObject root{{"version", 1}, {"templates", templates}, {"sessions", sessions}};
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

void BM_ScheduleValidate(benchmark::State& state) {
    const QString text = scheduleText(int(state.range(0)));
    const Calendar calendar(QTimeZone("UTC"));
    const QDateTime now(QDate(2026, 8, 1), QTime(12, 0), Qt::UTC);
    for (auto _ : state) {
        const ImportValidation<ScheduleFile> result =
            ScheduleValidator::validate(text, false, calendar, now);
        if (!result.passed())
            state.SkipWithError("the bench schedule did not pass");
        benchmark::DoNotOptimize(result);
    }
    state.SetComplexityN(state.range(0));
}
// 200 sessions is the target.
BENCHMARK(BM_ScheduleValidate)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
