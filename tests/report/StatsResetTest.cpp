/*
 * Runs StatsReset::run on a temporary store and checks what it wipes, what it keeps and what a
 * failed save leaves behind. addHistory fills and saves the store, the reset runs in a context,
 * and most results are then read through a second context, so they show what was written and not
 * what is still in memory. The failure path lives in one helper that runs with and without a state
 * record.
 */
#include "report/StatsReset.h"

#include "ReportStore.h"
#include "ReportTestSupport.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/OccurrenceRecord.h"
#include "report/ReportBuilder.h"
#include "store/StoreContainer.h"

using namespace reporttest;

namespace {

// A week after `past`, so the reset's own event can be told from the history by its time.
const QDateTime now = utc(2025, 3, 27, 18);
const QDateTime past = utc(2025, 3, 20, 9);

class StatsResetTest : public ReportStore {
protected:
    // Both are null until addHistory runs. They point at objects of the fixture's context, not at
    // the copies a reopened store loads.
    Deck* greek = nullptr;
    Card* learnt = nullptr;

    // A history in every table the reset wipes, learning state on cards of an
    // enabled and a disabled deck, and the state and plans that must stay.
    void addHistory(bool withState = true) {
        greek = addDeck(QStringLiteral("greek"), 2);
        Deck* latin = addDeck(QStringLiteral("latin"), 1, false);
        learnt = addCard(greek, QStringLiteral("logos"), 3);
        // Each of the two cards gets two logs, which gives the four logs, and the two reviews on
        // `learnt`, that the failed-save check counts.
        for (Card* card : {learnt, addCard(latin, QStringLiteral("amo"), 1)}) {
            card->setSeen(7);
            card->setCorrect(5);
            card->setMissed(2);
            card->setStreak(3);
            card->setLastMissedAt(past);
            card->setLastCorrectAt(past.addSecs(60));
            FSRSState reviewed = FSRSState::initial();
            reviewed.status = QStringLiteral("review");
            reviewed.reps = 7;
            reviewed.stability = 4.5;
            reviewed.lastReview = past;
            card->setFsrs(reviewed);
            addLog(card, past, "missed", false);
            addLog(card, past.addSecs(60), "correct", false);
        }
        addBlock(past);
        // A block without a recorded time would slip past a wipe that selects by date.
        addBlock(std::nullopt);
        addEvent(EventKind::interruptEngaged, past);
        addEvent(EventKind::sabbathGrace, past, EventPayload::minutes(15));
        // A kind no enum value names has to be wiped too; the test expects only the reset's event
        // to be left.
        addRawEvent(QStringLiteral("futureKind"), past, {});
        // Has the same occurrence ID as the blocks above, yet must outlive them with its status
        // intact.
        auto* occurrence =
            new OccurrenceRecord(QStringLiteral("s@1"), QStringLiteral("s"), past, std::nullopt);
        occurrence->setStatus(SessionStatus::completed);
        context->insert(occurrence);
        TessilorStore::settings(*context)->setOffTimeBlocks(
            {{{Weekday::friday}, "22:00", "23:00"}});
        // Without this step the store holds no AppState, so the reset has to create one.
        if (withState) {
            AppState* state = TessilorStore::appState(*context);
            // The reset clears the tier and the recently asked keys; the next interrupt and the
            // sabbath values below must survive it.
            state->setTierIndex(4);
            state->setRecentlyAskedKeys({learnt->key()});
            state->setNextInterruptAt(now.addSecs(600));
            state->setSabbathGraceEnds(now.addSecs(300));
            state->setSabbathGraceMinutes(15);
            state->setSabbathExceptionDay(utc(2025, 3, 23));
        }
        // A failed reset must fall back to this saved state, and stored() can see only what was
        // saved.
        context->save();
    }

    // Plain values copied out of the records, so they stay valid after the context that stored()
    // opens is gone. A tier of -1 means no state record, which keeps it apart from the reset tier
    // 0.
    struct Stored {
        qsizetype logs = 0;
        qsizetype blocks = 0;
        QList<QPair<QString, QDateTime>> events;
        QList<qint64> seen;
        bool hasState = false;
        qint64 tier = -1;
    };
    // What a restart would find.
    Stored stored() const {
        auto other = store.open();
        Stored s;
        s.logs = other->count(ReviewLog::schema());
        s.blocks = other->count(BlockRecord::schema());
        for (const Event* event : other->fetch<Event>())
            s.events.append({event->kindRaw(), event->timestamp()});
        for (const Card* card : other->fetch<Card>())
            s.seen.append(card->seen());
        if (const AppState* state = other->fetchFirst<AppState>()) {
            s.hasState = true;
            s.tier = state->tierIndex();
        }
        return s;
    }

    // A failed save undoes every step, the state record made on the way
    // included, and leaves what was pending before: the next save writes none
    // of the reset.
    void checkAFailedSaveLeavesNothing(bool withState) {
        addHistory(withState);
        const Stored before = stored();
        greek->setName(QStringLiteral("Koine Greek")); // pending, not part of the reset

        // Makes the save inside StatsReset::run throw. It affects one save only, since the save
        // further down has to succeed.
        context->failNextSave(
            StoreError::store(StoreError::injectedFailure, QStringLiteral("full")));
        EXPECT_THROW(StatsReset::run(*context, events, now), StoreError);

        // The same context must already show the old values, without reopening the store. Three
        // events means the history is back and the reset's own event is gone.
        EXPECT_EQ(context->count(ReviewLog::schema()), 4);
        EXPECT_EQ(context->count(Event::schema()), 3);
        EXPECT_EQ(learnt->seen(), 7);
        EXPECT_EQ(learnt->fsrs().status, "review");
        EXPECT_EQ(learnt->reviews().size(), 2);
        EXPECT_EQ(context->fetchFirst<AppState>() != nullptr, withState);
        if (withState) {
            EXPECT_EQ(context->fetchFirst<AppState>()->tierIndex(), 4);
        }

        // Writes whatever is still pending. If the rollback had missed a step, it would reach the
        // store here and show up in the comparison below.
        context->save();
        const Stored after = stored();
        EXPECT_EQ(after.logs, before.logs);
        EXPECT_EQ(after.blocks, before.blocks);
        EXPECT_EQ(after.events, before.events);
        EXPECT_EQ(after.seen, before.seen);
        EXPECT_EQ(after.hasState, withState);
        EXPECT_EQ(after.tier, before.tier);
        // The rename was pending before the reset, so the rollback must not discard it.
        EXPECT_EQ(store.open()->fetchFirst<Deck>()->name(), "Koine Greek");
    }
};

TEST_F(StatsResetTest, WipesTheHistoryAndKeepsMaterialPlansAndSettings) {
    addHistory();
    StatsReset::run(*context, events, now);
    // The reset saves its own work; the caller has nothing left to write.
    EXPECT_FALSE(context->hasChanges());

    auto other = store.open();
    EXPECT_EQ(other->count(ReviewLog::schema()), 0);
    EXPECT_EQ(other->count(BlockRecord::schema()), 0);
    // The three old events are gone, but the wipe must not take the event that records the reset
    // itself.
    const QList<Event*> left = other->fetch<Event>();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0]->kindRaw(), "statsReset");
    EXPECT_EQ(left[0]->timestamp(), now);
    EXPECT_EQ(left[0]->reason(), std::nullopt);
    EXPECT_EQ(left[0]->payloadValue(), EventPayload());

    const QList<Card*> cards = other->fetch<Card>();
    ASSERT_EQ(cards.size(), 2);
    // Covers the card of the disabled deck as well. Progress returns to its starting values while
    // the link to the deck and the answers stay.
    for (const Card* card : cards) {
        SCOPED_TRACE(card->key().toStdString());
        EXPECT_EQ(card->seen(), 0);
        EXPECT_EQ(card->correct(), 0);
        EXPECT_EQ(card->missed(), 0);
        EXPECT_EQ(card->streak(), 0);
        EXPECT_EQ(card->lastMissedAt(), std::nullopt);
        EXPECT_EQ(card->lastCorrectAt(), std::nullopt);
        EXPECT_EQ(card->fsrs(), FSRSState::initial());
        EXPECT_NE(card->deck(), nullptr);
        EXPECT_EQ(card->acceptedAnswers(), QStringList{"answer"});
    }
    EXPECT_EQ(cards[0]->unitIndex(), 3);
    EXPECT_EQ(cards[0]->prompt(), "Prompt logos");

    const AppState* state = other->fetchFirst<AppState>();
    EXPECT_EQ(state->tierIndex(), 0);
    EXPECT_EQ(state->recentlyAskedKeys(), QStringList());
    EXPECT_EQ(state->nextInterruptAt(), now.addSecs(600));
    EXPECT_EQ(state->sabbathGraceEnds(), now.addSecs(300));
    EXPECT_EQ(state->sabbathGraceMinutes(), 15);
    EXPECT_EQ(state->sabbathExceptionDay(), utc(2025, 3, 23));

    EXPECT_EQ(other->count(Deck::schema()), 2);
    const auto* occurrence = other->fetchFirst<OccurrenceRecord>();
    ASSERT_NE(occurrence, nullptr);
    EXPECT_EQ(occurrence->status(), SessionStatus::completed);
    EXPECT_EQ(other->fetchFirst<AppSettings>()->offTimeBlocks().size(), 1);
}

// With nothing to wipe, the reset still creates the state record at tier 0 and logs its event.
TEST_F(StatsResetTest, AnEmptyStoreGetsItsStateAndOneResetEvent) {
    StatsReset::run(*context, events, now);
    const Stored after = stored();
    EXPECT_TRUE(after.hasState);
    EXPECT_EQ(after.tier, 0);
    EXPECT_EQ(after.events, (QList<QPair<QString, QDateTime>>{{"statsReset", now}}));
}

TEST_F(StatsResetTest, AFailedSaveLeavesNothingOfTheReset) {
    checkAFailedSaveLeavesNothing(true);
}

TEST_F(StatsResetTest, AFailedSaveLeavesNoStateRecordMadeOnTheWay) {
    checkAFailedSaveLeavesNothing(false);
}

// A draw or a report remembers the ratios of cards it never made records of
// (the report makes records only of the five it shows); the reset must not
// leave those behind.
TEST_F(StatsResetTest, NoCardStaysMostMissedAfterAReset) {
    addHistory();
    // One miss on each of five new cards is enough to fill the list of five.
    for (int i = 0; i < 5; ++i)
        addLog(addCard(greek, QStringLiteral("more%1").arg(i)), past, "missed", false);
    context->save();
    // The two gathers and the reset share this context, so whatever the first gather remembers is
    // still around when the reset runs. The fixture's `events` is bound to the other context,
    // hence the separate log.
    auto fresh = store.open();
    EventLog log(*fresh);
    const QDateTime from = past.addDays(-1);
    EXPECT_EQ(ReportBuilder::gather(*fresh, from, now).mostMissed.size(), 5);
    StatsReset::run(*fresh, log, now);
    EXPECT_EQ(ReportBuilder::gather(*fresh, from, now).mostMissed,
              QList<ReportInput::MissedCard>());
}

} // namespace
