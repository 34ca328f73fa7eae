/*
 * Checks the Card and ReviewLog records: how a card's key is built, how stored text is read back
 * as enum values, how the miss history and miss ratio follow from the logs, and what saving and
 * deleting do to linked records. Cards that stay outside a context are held in a unique_ptr, while
 * inserted ones are left to the context. Restart tests save in an inner block, then open a new
 * context on the same store and fetch the records again.
 */
#include "model/Card.h"
#include "values/MissRatio.h"
#include "model/Deck.h"
#include "model/ReviewLog.h"
#include "model/Unit.h"

#include "db/TempStore.h"

#include <gtest/gtest.h>

namespace {

// The day is fixed, so tests order their logs by hour and minute alone. UTC keeps comparisons
// independent of the machine's time zone.
QDateTime at(int hour, int minute) {
    return QDateTime(QDate(2025, 3, 9), QTime(hour, minute), Qt::UTC);
}

// The defaults give the key "3:bio/c1". The caller owns the returned card until it inserts it into
// a context, so two default cards in one store clash on that key.
Card* newCard(const QString& deckID = QStringLiteral("bio"),
              const QString& cardID = QStringLiteral("c1"),
              const QStringList& answers = {QStringLiteral("Paris")}) {
    return new Card(deckID, cardID, 2, QStringLiteral("Capital of France?"), answers, std::nullopt,
                    std::nullopt, {});
}

// The result passed to the constructor is a placeholder that resultRaw replaces at once, which
// lets a test store text no enum value would write, such as "Correct". The card key is the same
// for each log made here, even one added to card c2, so tests find the owner through card() and
// not through the key text.
ReviewLog* log(const QDateTime& when, const QString& resultRaw) {
    auto* entry = new ReviewLog(QStringLiteral("3:bio/c1"), when, ReviewResult::missed, 1200,
                                ReviewContext::interrupt);
    entry->setResultRaw(resultRaw);
    return entry;
}

// A card links to its deck and its logs, so the store is given those schemas along with the card's
// own.
const QList<const RecordSchema*> cardEntities{&Deck::schema(), &Unit::schema(), &Card::schema(),
                                            &ReviewLog::schema()};

} // namespace

TEST(CardRecordTest, ANewCardHasZeroStatisticsAndTheInitialSchedulingState) {
    std::unique_ptr<Card> card(new Card(QStringLiteral("math-101"), QStringLiteral("7"), 3,
                                        QStringLiteral("2 + 2"), {QStringLiteral("4")},
                                        QStringList{QStringLiteral("5")}, QStringLiteral("even"),
                                        {QStringLiteral("arithmetic")}));
    // The key is the length of the deck id, a colon, the deck id, a slash and the card id.
    // "math-101" has 8 characters, hence "8:math-101/7".
    EXPECT_EQ(card->key(), "8:math-101/7");
    EXPECT_EQ(card->deckID(), "math-101");
    EXPECT_EQ(card->cardID(), "7");
    EXPECT_EQ(card->unitIndex(), 3);
    EXPECT_EQ(card->prompt(), "2 + 2");
    EXPECT_EQ(card->acceptedAnswers(), QStringList{"4"});
    EXPECT_EQ(card->distractors(), QStringList{"5"});
    EXPECT_EQ(card->hint(), QStringLiteral("even"));
    EXPECT_EQ(card->tags(), QStringList{"arithmetic"});
    EXPECT_EQ(card->seen(), 0);
    EXPECT_EQ(card->correct(), 0);
    EXPECT_EQ(card->missed(), 0);
    EXPECT_EQ(card->streak(), 0);
    EXPECT_FALSE(card->lastMissedAt());
    EXPECT_FALSE(card->lastCorrectAt());
    EXPECT_EQ(card->deck(), nullptr);
    EXPECT_TRUE(card->reviews().isEmpty());
    EXPECT_EQ(card->fsrs(), FSRSState::initial());
    EXPECT_EQ(card->fsrs().status, "new");
    EXPECT_EQ(card->missRatio(), 0);

    std::unique_ptr<Card> plain(newCard());
    EXPECT_FALSE(plain->distractors()); // none, not an empty list
    EXPECT_FALSE(plain->hint());
}

// The length in front keeps apart ids that would otherwise join to the same text: deck "a/b" with
// card "c" gives "3:a/b/c", while deck "a" with card "b/c" gives "1:a/b/c". Counting QString units
// would give 2 for the decomposed letter, 4 for the flag and 5 for the family; each of them must
// count as 1.
TEST(CardRecordTest, TheKeyCountsUserPerceivedCharactersOfTheDeckId) {
    const QString composed = QStringLiteral("\u00E9");                   // é as one code point
    const QString decomposed = QStringLiteral("e\u0301");                // e + combining acute
    const QString flag = QStringLiteral("\U0001F1EB\U0001F1F7");         // two regional indicators
    const QString family = QStringLiteral("\U0001F469\u200D\U0001F467"); // woman ZWJ girl
    const struct {
        QString deckID;
        QString cardID;
        QString key;
    } cases[] = {
        {QStringLiteral("math-101"), QStringLiteral("7"), QStringLiteral("8:math-101/7")},
        {QStringLiteral("bio"), QStringLiteral("c12"), QStringLiteral("3:bio/c12")},
        {composed, QStringLiteral("x"), QStringLiteral("1:") + composed + QStringLiteral("/x")},
        {decomposed, QStringLiteral("x"), QStringLiteral("1:") + decomposed + QStringLiteral("/x")},
        {flag, QStringLiteral("x"), QStringLiteral("1:") + flag + QStringLiteral("/x")},
        {family, QStringLiteral("x"), QStringLiteral("1:") + family + QStringLiteral("/x")},
        {QStringLiteral("a/b"), QStringLiteral("c"), QStringLiteral("3:a/b/c")},
        {QStringLiteral("a"), QStringLiteral("b/c"), QStringLiteral("1:a/b/c")},
        {QString(), QStringLiteral("c"), QStringLiteral("0:/c")},
        {QStringLiteral(" Bio "), QStringLiteral("C 1"), QStringLiteral("5: Bio /C 1")},
    };
    // The deck id goes into the key unchanged. The composed and decomposed letters both count as 1
    // yet give different keys, and the spaces around " Bio " are kept and counted, making 5.
    for (const auto& c : cases)
        EXPECT_EQ(Card::makeKey(c.deckID, c.cardID), c.key) << c.key.toStdString();

    // Equal ids give equal keys, with nothing random added, so two such cards can exist in memory.
    // The clash matters when both are saved to one store.
    std::unique_ptr<Card> first(newCard(QStringLiteral("a"), QStringLiteral("b")));
    std::unique_ptr<Card> second(newCard(QStringLiteral("a"), QStringLiteral("b")));
    EXPECT_EQ(first->key(), second->key());
}

TEST(CardRecordTest, KeyAndIdsAreWrittenIndependently) {
    std::unique_ptr<Card> card(newCard());
    // The key is worked out when the card is built and then stands on its own. Later changes to
    // either id do not rebuild it, so code that changes an id must set the key itself if the two
    // are to agree.
    card->setKey(QStringLiteral("custom"));
    EXPECT_EQ(card->deckID(), "bio");
    EXPECT_EQ(card->cardID(), "c1");
    card->setDeckID(QStringLiteral("chem"));
    card->setCardID(QStringLiteral("c9"));
    EXPECT_EQ(card->key(), "custom");
}

TEST(CardRecordTest, ThePrimaryAnswerIsTheFirstAcceptedAnswer) {
    EXPECT_EQ(std::unique_ptr<Card>(newCard(QStringLiteral("bio"), QStringLiteral("c1"),
                                            {QStringLiteral("Paris"), QStringLiteral("paris")}))
                  ->primaryAnswer(),
              "Paris");
    // With no accepted answers the result is an empty string, so callers can ask without checking
    // the list first.
    EXPECT_EQ(std::unique_ptr<Card>(newCard(QStringLiteral("bio"), QStringLiteral("c1"), {}))
                  ->primaryAnswer(),
              "");
}

TEST(CardRecordTest, ANewReviewLogStoresTheRawValues) {
    // This log never enters a context, so it can live on the stack.
    const ReviewLog entry(QStringLiteral("3:bio/c1"), at(10, 0), ReviewResult::missed, 1500,
                          ReviewContext::session);
    EXPECT_EQ(entry.cardKey(), "3:bio/c1");
    EXPECT_EQ(entry.timestamp(), at(10, 0));
    EXPECT_EQ(entry.responseMs(), 1500);
    EXPECT_EQ(entry.resultRaw(), "missed");
    EXPECT_EQ(entry.contextRaw(), "session");
    EXPECT_EQ(entry.card(), nullptr);
    // The flag is optional and starts with no value, which is a different answer from false.
    EXPECT_FALSE(entry.legacyAtReview());
}

// Matching is exact and case-sensitive, and the two fallbacks differ: unknown context text reads
// as manual, unknown result text as missed. Unreadable results therefore count against the card
// and never as a correct answer.
TEST(CardRecordTest, StoredResultAndContextFallBack) {
    ReviewLog entry(QStringLiteral("k"), at(10, 0), ReviewResult::correct, 0,
                    ReviewContext::manual);
    const struct {
        const char* stored;
        ReviewContext reads;
    } contexts[] = {{"interrupt", ReviewContext::interrupt},
                    {"session", ReviewContext::session},
                    {"manual", ReviewContext::manual},
                    {"", ReviewContext::manual},
                    {"Interrupt", ReviewContext::manual}};
    for (const auto& c : contexts) {
        entry.setContextRaw(QString::fromLatin1(c.stored));
        EXPECT_EQ(entry.context(), c.reads) << c.stored;
    }
    const struct {
        const char* stored;
        ReviewResult reads;
    } results[] = {{"correct", ReviewResult::correct},
                   {"missed", ReviewResult::missed},
                   {"Correct", ReviewResult::missed},
                   {"", ReviewResult::missed},
                   {"right", ReviewResult::missed}};
    for (const auto& c : results) {
        entry.setResultRaw(QString::fromLatin1(c.stored));
        EXPECT_EQ(entry.result(), c.reads) << c.stored;
    }
}

// Logs stored 10:02 missed, 10:00 correct, 10:01 "Correct" read oldest first,
// and anything but exactly "correct" counts as a miss.
TEST(CardRecordTest, RecentMissesAreOldestFirstBeforeAndAfterARestart) {
    TempStore store(cardEntities);
    {
        auto context = store.open();
        Card* card = newCard();
        context->insert(card);
        EXPECT_TRUE(card->recentMisses().isEmpty());
        card->addReview(log(at(10, 2), QStringLiteral("missed")));
        card->addReview(log(at(10, 0), QStringLiteral("correct")));
        card->addReview(log(at(10, 1), QStringLiteral("Correct")));
        // In time order the logs are 10:00 "correct", 10:01 "Correct" and 10:02 "missed", which
        // gives false, true, true. They were added in a different order, so the result shows that
        // time decides.
        EXPECT_EQ(card->recentMisses(), (QList<bool>{false, true, true}));
        // Sorting happens on the way out: the first linked log is still the one from 10:02.
        EXPECT_EQ(card->reviews().front()->timestamp(), at(10, 2)); // not reordered
        context->save();
    }
    auto context = store.open();
    Card* card = context->fetchFirst<Card>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->recentMisses(), (QList<bool>{false, true, true}));

    // Equal timestamps keep the order of the card's reviews.
    card->addReview(log(at(11, 0), QStringLiteral("correct")));
    // Both new logs share 11:00, so time cannot separate them. The correct one was added first and
    // has to stay first, which needs a sort that keeps equal items in place.
    card->addReview(log(at(11, 0), QStringLiteral("missed")));
    EXPECT_EQ(card->recentMisses(), (QList<bool>{false, true, true, false, true}));
}

TEST(CardRecordTest, AMissRatioCountsAnyTextButCorrectAsAMiss) {
    std::unique_ptr<Card> card(newCard());
    // The card's whole history is this one log, so reading "Correct" as a miss makes the ratio
    // exactly 1.0.
    ReviewLog* only = log(at(10, 0), QStringLiteral("Correct"));
    only->setParent(card.get()); // outside a context the creator frees it
    card->addReview(only);
    EXPECT_EQ(card->missRatio(), 1.0);
}

TEST(CardRecordTest, AKnownMissRatioFollowsEveryChangeOfTheLogs) {
    TempStore store(cardEntities);
    auto context = store.open();
    Card* card = newCard();
    Card* other = newCard(QStringLiteral("bio"), QStringLiteral("c2"));
    context->insert(card);
    context->insert(other);
    ReviewLog* first = log(at(10, 0), QStringLiteral("missed"));
    card->addReview(first);
    // Saving here sets the point the rollbacks below return to: one missed log on the first card
    // and none on the other.
    context->save();
    // Works out the ratio from the logs as they stand at the moment of the call. Comparing with it
    // shows up a card that still answers with an earlier ratio.
    auto fresh = [&] { return MissRatio::ratio(card->recentMisses(), MissRatio::halfLife); };
    EXPECT_EQ(card->missRatio(), 1.0);

    // Each change below must be seen by the next read, never a stale ratio.
    const std::function<void()> changes[] = {
        [&] { card->addReview(log(at(10, 5), QStringLiteral("correct"))); },
        [&] { first->setResultRaw(QStringLiteral("correct")); },
        [&] { context->remove(first); },
        [&] { context->rollback(); },
        [&] { card->reviews().back()->setCard(other); },
        [&] { context->rollback(); },
        [&] {
            UnitOfWork unit(*context);
            card->addReview(log(at(11, 0), QStringLiteral("missed")));
        }, // undone as the unit is left without commit
    };
    // The steps build on one another, so their order matters. The first rollback undoes the added
    // log, the edit and the removal, which leaves the saved log for reviews().back() to find and
    // move to the other card. The next rollback brings it back before the unit of work runs. The
    // ratio is read before each change so that the card has already answered once when its logs
    // change.
    for (const auto& change : changes) {
        (void)card->missRatio();
        change();
        EXPECT_EQ(card->missRatio(), fresh());
    }
}

TEST(CardRecordTest, EveryFieldSurvivesARestart) {
    TempStore store(cardEntities);
    // The numbers all differ from one another, so two fields swapped on saving or loading would
    // fail the comparison.
    FSRSState fsrs;
    fsrs.status = QStringLiteral("review");
    fsrs.due = at(18, 0);
    fsrs.stability = 3.25;
    fsrs.difficulty = 6.5;
    fsrs.elapsedDays = 2;
    fsrs.scheduledDays = 4;
    fsrs.reps = 5;
    fsrs.lapses = 1;
    fsrs.lastReview = at(9, 30);
    {
        auto context = store.open();
        auto* deck =
            new Deck(QStringLiteral("bio"), QStringLiteral("Biology"), QStringLiteral("course"),
                     QStringLiteral("Week"), std::nullopt, 2, 1, true, AnswerMode::typed, at(8, 0));
        context->insert(deck);
        // The distractors are given as an empty list and not as no value. The two mean different
        // things and must still be told apart after loading.
        auto* card = new Card(QStringLiteral("bio"), QStringLiteral("c1"), 2, QStringLiteral("Q"),
                              {QStringLiteral("A"), QStringLiteral("a")}, QStringList{},
                              QStringLiteral("h"), {QStringLiteral("t1"), QStringLiteral("t2")});
        // The card is never inserted itself. Linking it to a deck that is already in the context
        // is enough for it to be saved, and the logs added below reach the store through the card
        // in the same way.
        deck->addCard(card);
        card->setFsrs(fsrs);
        card->setSeen(3);
        card->setCorrect(2);
        card->setMissed(1);
        card->setStreak(2);
        card->setLastMissedAt(at(9, 0));
        card->setLastCorrectAt(at(9, 30));
        const struct {
            std::optional<bool> legacy;
            int minute;
        } logs[] = {{std::nullopt, 0}, {false, 1}, {true, 2}};
        // One log for each state of the optional flag: no value, false and true. Minutes 0, 1 and
        // 2 set them apart.
        for (const auto& l : logs) {
            auto* entry = new ReviewLog(card->key(), at(9, l.minute), ReviewResult::correct, 800,
                                        ReviewContext::session);
            entry->setLegacyAtReview(l.legacy);
            card->addReview(entry);
        }
        context->save();
    }
    auto context = store.open();
    Card* card = context->fetchFirst<Card>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->key(), "3:bio/c1");
    EXPECT_EQ(card->acceptedAnswers(), (QStringList{"A", "a"}));
    EXPECT_EQ(card->distractors(), QStringList{}); // an empty list, not none
    EXPECT_EQ(card->hint(), QStringLiteral("h"));
    EXPECT_EQ(card->tags(), (QStringList{"t1", "t2"}));
    EXPECT_EQ(card->fsrs(), fsrs);
    EXPECT_EQ(card->seen(), 3);
    EXPECT_EQ(card->correct(), 2);
    EXPECT_EQ(card->missed(), 1);
    EXPECT_EQ(card->streak(), 2);
    EXPECT_EQ(card->lastMissedAt(), at(9, 0));
    EXPECT_EQ(card->lastCorrectAt(), at(9, 30));
    ASSERT_NE(card->deck(), nullptr);
    // The link must work from both ends: the card finds its deck, and the deck lists that same
    // card object.
    EXPECT_EQ(card->deck()->cards(), QList<Card*>{card});

    const QList<ReviewLog*> reviews = card->reviews();
    ASSERT_EQ(reviews.size(), 3);
    // Having no value must survive as such. If it came back as false, a log without the flag would
    // look like one that had been marked.
    EXPECT_FALSE(reviews[0]->legacyAtReview().has_value());
    EXPECT_EQ(reviews[1]->legacyAtReview(), false);
    EXPECT_EQ(reviews[2]->legacyAtReview(), true);
    EXPECT_EQ(reviews[2]->card(), card);
    EXPECT_EQ(reviews[2]->responseMs(), 800);
    EXPECT_EQ(reviews[2]->context(), ReviewContext::session);
}

TEST(CardRecordTest, CardKeysAreUnique) {
    TempStore store(cardEntities);
    auto context = store.open();
    context->insert(newCard());
    context->save();
    // The second card is a separate object with the same default ids, so its key is again
    // "3:bio/c1". The insert passes and the save throws.
    context->insert(newCard());
    EXPECT_THROW(context->save(), StoreError);
}

TEST(CardRecordTest, DeletingACardTakesItsLogsAndDeletingALogTakesOnlyItself) {
    TempStore store(cardEntities);
    {
        auto context = store.open();
        for (const QString& id : {QStringLiteral("c1"), QStringLiteral("c2")}) {
            Card* card = newCard(QStringLiteral("bio"), id);
            context->insert(card);
            for (int minute : {0, 1, 2})
                card->addReview(log(at(10, minute), QStringLiteral("correct")));
        }
        context->save();
    }
    auto context = store.open();
    // The cards are looked up by id, so the test does not depend on the order in which the store
    // returns them.
    Card* first = context->fetchFirst<Card>(
        FetchRequest().where(QStringLiteral("cardID"), QStringLiteral("c1")));
    Card* second = context->fetchFirst<Card>(
        FetchRequest().where(QStringLiteral("cardID"), QStringLiteral("c2")));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // A value other than the starting 0 lets the next check show that removing a log leaves the
    // card's own counters alone. They are not worked out again from the logs that remain.
    second->setSeen(3);

    // This is the middle log, from 10:01. Taking one from the middle shows later that its
    // neighbours on both sides stay.
    context->remove(second->reviews()[1]);
    EXPECT_EQ(second->reviews().size(), 2);
    EXPECT_EQ(second->seen(), 3);
    context->remove(first);
    // Six logs were saved, one was removed by itself and three went with the first card, which
    // leaves two. The count is taken before the save, so pending removals already have to show in
    // it.
    EXPECT_EQ(context->count(ReviewLog::schema()), 2);
    context->save();

    auto restarted = store.open();
    EXPECT_EQ(restarted->count(Card::schema()), 1);
    // Sorting by time fixes the positions checked below: 10:00 and 10:02 remain.
    const QList<ReviewLog*> logs =
        restarted->fetch<ReviewLog>(FetchRequest().sortedBy(QStringLiteral("timestamp")));
    ASSERT_EQ(logs.size(), 2);
    EXPECT_EQ(logs[0]->timestamp(), at(10, 0));
    EXPECT_EQ(logs[1]->timestamp(), at(10, 2));
    // The link is what names the owner here, since these logs carry the key text of card c1.
    EXPECT_EQ(logs[0]->card()->cardID(), "c2");
}
