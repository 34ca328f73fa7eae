#include "report/StatsReset.h"

#include "db/ModelContext.h"
#include "model/AppState.h"
#include "model/BlockRecord.h"
#include "model/Card.h"
#include "model/Event.h"
#include "model/MissRatioCache.h"
#include "model/ReviewLog.h"
#include "store/EventLog.h"
#include "store/StoreContainer.h"
#include "values/FSRSState.h"

namespace StatsReset {

void run(ModelContext& context, EventLog& events, const QDateTime& now) {
    // A failed step must not leave half a reset pending for the next save to write.
    UnitOfWork unit(context);
    // The histories go by query: a year of them never loads.
    context.removeAll(ReviewLog::schema());
    MissRatioCache::forgetAll(context);
    context.removeAll(BlockRecord::schema());
    context.removeAll(Event::schema());
    for (Card* card : context.fetch<Card>()) {
        card->setSeen(0);
        card->setCorrect(0);
        card->setMissed(0);
        card->setStreak(0);
        card->setLastMissedAt(std::nullopt);
        card->setLastCorrectAt(std::nullopt);
        card->setFsrs(FSRSState::initial());
    }
    AppState* state = TessilorStore::appState(context);
    state->setTierIndex(0);
    state->setRecentlyAskedKeys({});
    events.append(EventKind::statsReset, std::nullopt, EventPayload(), now);
    unit.commit();
}

} // namespace StatsReset
