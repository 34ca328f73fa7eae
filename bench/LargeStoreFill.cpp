/*
 * Fills a store in two stages over one context. The deck and its cards are built as objects and
 * saved first, because the log rows written afterwards through prepared statements refer to the
 * cards by primary key. Reviews and events then share one transaction and the same time span.
 * Cards must be above zero whenever reviews or events are, since both loops take a remainder by
 * it.
 */
#include "LargeStoreFill.h"

#include "db/ModelContext.h"
#include "db/Sqlite.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "store/StoreContainer.h"
#include "values/EventPayload.h"

namespace LargeStoreFill {

void fill(const QString& path, int cards, int reviews, int events) {
    auto context = TessilorStore::makeContainer(path);
    TessilorStore::settings(*context);
    TessilorStore::appState(*context);
    auto* deck = new Deck(QStringLiteral("bench"), QStringLiteral("Bench"), QStringLiteral("k"),
                          QStringLiteral("Week"), std::nullopt, 1, 1.0, true, AnswerMode::typed,
                          historyStart);
    context->insert(deck);
    for (int i = 0; i < cards; ++i) {
        auto* card = new Card(QStringLiteral("bench"), QString::number(i), 1 + i % 12,
                              QStringLiteral("Prompt %1").arg(i), {QStringLiteral("answer")},
                              std::nullopt, std::nullopt, {});
        // The card is not inserted by itself; this link to a deck already in the context is what
        // carries it into the save.
        card->setDeck(deck);
    }
    context->save();

    SqliteDatabase& db = context->database();
    db.exec(QStringLiteral("BEGIN"));
    // Row keys are computed as firstCard + c, which relies on the cards having consecutive keys in
    // creation order.
    const qint64 firstCard = db.scalar(QStringLiteral("SELECT min(\"pk\") FROM \"Card\"")).toLongLong();
    SqliteStatement review = db.prepare(QStringLiteral(
        "INSERT INTO \"ReviewLog\" (\"cardKey\", \"timestamp\", \"resultRaw\", \"responseMs\", "
        "\"contextRaw\", \"card\") VALUES (?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < reviews; ++i) {
        const int c = i % cards;
        review.bind(1, Card::makeKey(QStringLiteral("bench"), QString::number(c)));
        // Dividing first keeps the product within the span: 1,000,000 reviews give steps of 63,072
        // ms.
        review.bind(2, historyStart.toMSecsSinceEpoch() + historySpanMs / reviews * i);
        review.bind(3, i % 4 == 0 ? QStringLiteral("missed") : QStringLiteral("correct"));
        review.bind(4, qint64(1500));
        review.bind(5, QStringLiteral("interrupt"));
        review.bind(6, firstCard + c);
        review.run();
        review.reset();
    }
    SqliteStatement event = db.prepare(QStringLiteral(
        "INSERT INTO \"Event\" (\"id\", \"timestamp\", \"kindRaw\", \"payload\") VALUES (?, ?, ?, ?)"));
    // Called for multiples of 3 only, so the misses fall on 0, 12, 24: one answer in four.
    const auto answered = [cards](int i) {
        return EventPayload::cardAnswered(QString::number(i % cards), QStringLiteral("bench"),
                                          i % 4 == 0 ? ReviewResult::missed : ReviewResult::correct,
                                          500 + i % 4000, ReviewContext::interrupt)
            .encoded();
    };
    const QByteArray none = EventPayload().encoded();
    for (int i = 0; i < events; ++i) {
        // Zero-padded to twelve digits, so 42 ends in 000000000042 and each id is distinct.
        event.bind(1, QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')));
        event.bind(2, historyStart.toMSecsSinceEpoch() + historySpanMs / events * i);
        event.bind(3, i % 3 == 0 ? QStringLiteral("cardAnswered") : QStringLiteral("interruptCleared"));
        event.bind(4, i % 3 == 0 ? answered(i) : none);
        event.run();
        event.reset();
    }
    db.exec(QStringLiteral("COMMIT"));
}

} // namespace LargeStoreFill
