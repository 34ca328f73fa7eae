#include "quiz/ReviewRecorder.h"

#include "model/Card.h"
#include "model/Deck.h"
#include "model/ReviewLog.h"
#include "quiz/SpacedRepetition.h"
#include "store/EventLog.h"
#include "db/ModelContext.h"

#include <limits>

namespace {

// A counter at its largest value stays there rather than wrapping.
qint64 plusOne(qint64 count) {
    return count == std::numeric_limits<qint64>::max() ? count : count + 1;
}

} // namespace

void ReviewRecorder::record(Card& card, ReviewResult result, qint64 responseMs,
                            ReviewContext context, const QDateTime& at) const {
    UnitOfWork unit(context_);

    const QString key = card.key();
    auto* log = new ReviewLog(key, at, result, responseMs, context);
    log->setCard(&card);
    if (const Deck* deck = card.deck())
        log->setLegacyAtReview(card.unitIndex() < deck->currentUnitIndex());
    context_.insert(log);

    card.setFsrs(scheduler_.schedule(card.fsrs(), result, at));
    card.setSeen(plusOne(card.seen()));
    if (result == ReviewResult::missed) {
        card.setMissed(plusOne(card.missed()));
        card.setStreak(0);
        card.setLastMissedAt(at);
    } else {
        card.setCorrect(plusOne(card.correct()));
        card.setStreak(plusOne(card.streak()));
        card.setLastCorrectAt(at);
    }

    events_.append(
        EventKind::cardAnswered, std::nullopt,
        EventPayload::cardAnswered(card.cardID(), card.deckID(), result, responseMs, context), at);
    unit.commit();
}
