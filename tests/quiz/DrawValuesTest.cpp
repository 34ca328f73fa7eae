#include "QuizStore.h"

#include "quiz/FSRSAdapter.h"
#include "quiz/QuizSession.h"
#include "quiz/RandomSource.h"

#include <QRandomGenerator>

namespace {

// The draw reads cards as values; the records are the reference. On a
// seeded store with every kind of card (units done, current and not started,
// misses, histories, FSRS states), both give the same weights for every
// deck, so every draw picks the same card.
class DrawValuesTest : public QuizStore {
protected:
    void fill(quint32 seed) {
        QRandomGenerator random(seed);
        const FSRSAdapter fsrs;
        for (int d = 0; d < 4; ++d) {
            const qint64 units = 1 + random.bounded(4);
            Deck* deck = addDeck(QStringLiteral("deck%1").arg(d), 1, AnswerMode::typed,
                                 1 + random.bounded(units), units);
            for (int c = 0; c < 40; ++c) {
                Card* card = addCard(deck, QString::number(c), 1 + random.bounded(units + 1));
                if (random.bounded(3) == 0)
                    card->setFsrs(fsrs.schedule(FSRSState::initial(), ReviewResult::correct,
                                                start.addDays(-random.bounded(60))));
                const int answers = random.bounded(6);
                card->setMissed(random.bounded(answers + 1));
                for (int a = 0; a < answers; ++a)
                    addLog(card, start.addSecs(-random.bounded(1'000'000)),
                           random.bounded(2) == 0 ? QStringLiteral("correct")
                                                  : QStringLiteral("missed"));
            }
        }
        context->save();
    }
};

TEST_F(DrawValuesTest, TheValuePathWeighsEveryCardAsTheRecordsDo) {
    for (quint32 seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        fill(seed);
        // Fresh contexts, so neither path sees the other's cached ratios or records.
        auto byRecords = store.open();
        auto byValues = store.open();
        const FSRSAdapter scheduler;
        const QDateTime now = start.addDays(3);
        for (Deck* deck : TessilorStore::decks(*byRecords)) {
            Deck* same = TessilorStore::deck(deck->id(), *byValues);
            const SelectionDeckContext selection =
                QuizSession::selectionContext(*deck, {deck->cards().front()->key()});
            const QList<SelectionCandidate> records =
                QuizSession::candidates(*deck, now, scheduler);
            const QList<SelectionCandidate> values =
                QuizSession::drawCandidates(*same, now, scheduler, selection);
            ASSERT_EQ(values.size(), records.size());
            for (qsizetype i = 0; i < values.size(); ++i)
                EXPECT_EQ(values[i].id, records[i].id);
            EXPECT_EQ(Selector::weights(values, selection, 20),
                      Selector::weights(records, selection, 20));
            for (quint32 draw = 0; draw < 5; ++draw) {
                SeededRandomSource a(draw), b(draw);
                const auto fromValues = Selector::pickUsing(values, selection, 20, a);
                const auto fromRecords = Selector::pickUsing(records, selection, 20, b);
                ASSERT_EQ(fromValues.has_value(), fromRecords.has_value());
                if (fromValues) {
                    EXPECT_EQ(fromValues->id, fromRecords->id);
                }
            }
        }
        // The value path made no card record at all.
        EXPECT_TRUE(byValues->findChildren<Card*>(Qt::FindDirectChildrenOnly).isEmpty());
        for (Deck* deck : TessilorStore::decks(*context))
            context->remove(deck);
        context->save();
    }
}

TEST_F(DrawValuesTest, KeptValuesFollowEveryChangeToTheDecksCards) {
    Deck* deck = addDeck(QStringLiteral("d"), 1, AnswerMode::typed, 1, 2);
    Card* first = addCard(deck, QStringLiteral("1"), 1);
    context->save();
    ASSERT_EQ(deck->cardDrawValues().size(), 1);

    Card* second = addCard(deck, QStringLiteral("2"), 2);
    EXPECT_EQ(deck->cardDrawValues().size(), 2); // inserted, not yet saved
    second->setUnitIndex(1);
    EXPECT_EQ(deck->cardDrawValues().back().unitIndex, 1);
    context->rollback();
    EXPECT_EQ(deck->cardDrawValues().size(), 1);
    first->setMissed(4);
    context->save();
    EXPECT_EQ(deck->cardDrawValues().front().missed, 4);
    context->remove(first);
    EXPECT_TRUE(deck->cardDrawValues().isEmpty());
}

TEST_F(DrawValuesTest, AKeptMissRatioIsForgottenWhenTheCardIsAnsweredAgain) {
    Deck* deck = addDeck(QStringLiteral("d"));
    Card* card = addCard(deck, QStringLiteral("1"), 1);
    card->setMissed(2);
    addLog(card, start.addSecs(-60), QStringLiteral("missed"));
    addLog(card, start.addSecs(-30), QStringLiteral("missed"));
    context->save();
    const FSRSAdapter scheduler;
    const SelectionDeckContext selection = QuizSession::selectionContext(*deck, {});
    EXPECT_EQ(QuizSession::drawCandidates(*deck, start, scheduler, selection)[0].recentMissRatio,
              1);
    addLog(card, start, QStringLiteral("correct"));
    EXPECT_LT(QuizSession::drawCandidates(*deck, start, scheduler, selection)[0].recentMissRatio,
              1);
    EXPECT_EQ(QuizSession::drawCandidates(*deck, start, scheduler, selection)[0].recentMissRatio,
              card->missRatio());
}

} // namespace
