// The card table's order and ratios, read as values.
#include "DecksFixture.h"

#include "ui/decks/CardRows.h"

#include "db/Sqlite.h"

#include <cmath>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

struct CardRowsTest : DecksFixture, ::testing::Test {
    Deck* deck = addDeck("a");
    QList<CardRows::Row> rows() { return CardRows::load(context(), deck->persistentId()); }
    QStringList order() {
        QStringList ids;
        for (const CardRows::Row& row : rows())
            ids << row.key.sliced(Card::makeKey(deck->id(), {}).size());
        return ids;
    }
    double ratioOf(const QString& cardID) {
        for (const CardRows::Row& row : rows()) {
            if (row.key == Card::makeKey(deck->id(), cardID))
                return row.ratio;
        }
        return -1;
    }
    // Missed, correct, missed, all at 9:00: their order is only the stored one.
    void addTiedCard() {
        Card* tied = addCard(deck, "tied", {"x"});
        for (const auto result : {ReviewResult::missed, ReviewResult::correct, ReviewResult::missed}) {
            auto* log = new ReviewLog(tied->key(), at(9, 0), result, 900, ReviewContext::interrupt);
            context().insert(log);
            tied->addReview(log);
        }
        tied->setMissed(2);
    }
};

TEST_F(CardRowsTest, RecentMissesWeighMore) {
    logAnswers(addCard(deck, "old-miss", {"x"}), {true, false});
    logAnswers(addCard(deck, "new-miss", {"x"}), {false, true});
    QList<bool> sixteen(16, false);
    sixteen[0] = true;
    logAnswers(addCard(deck, "long-ago", {"x"}), sixteen);
    EXPECT_NEAR(ratioOf("old-miss"), 0.488, 0.001);
    EXPECT_NEAR(ratioOf("new-miss"), 0.512, 0.001);
    EXPECT_NEAR(ratioOf("long-ago"), 0.043, 0.001);
    EXPECT_EQ(order().front(), "new-miss");
}

TEST_F(CardRowsTest, RatiosCountUnsavedAnswersTiesInStoredOrderAndCardsWithoutHistory) {
    logAnswers(addCard(deck, "old-miss", {"x"}), {true, false});
    logAnswers(addCard(deck, "new-miss", {"x"}), {false, true, false, true});
    Deck* other = addDeck("b");
    logAnswers(addCard(other, "elsewhere", {"x"}), {true, true});
    // Two answers at one time count in the order they were stored.
    Card* tied = addCard(deck, "tied", {"x"});
    for (const auto result : {ReviewResult::correct, ReviewResult::missed}) {
        auto* log = new ReviewLog(tied->key(), at(9, 0), result, 900, ReviewContext::interrupt);
        context().insert(log);
        tied->addReview(log);
    }
    tied->setMissed(1);
    Card* gone = addCard(deck, "no-history", {"x"});
    gone->setMissed(2);
    // An answer not saved yet counts too.
    logAnswers(addCard(deck, "pending", {"x"}), {false});
    auto* unsaved = new ReviewLog(context().fetchFirst<Card>(FetchRequest().where(
                                      QStringLiteral("cardID"), QStringLiteral("pending")))->key(),
                                  at(10, 0), ReviewResult::missed, 900, ReviewContext::interrupt);
    context().insert(unsaved);
    Card* pending = context().fetchFirst<Card>(
        FetchRequest().where(QStringLiteral("cardID"), QStringLiteral("pending")));
    pending->addReview(unsaved);
    pending->setMissed(1);

    ASSERT_EQ(rows().size(), 5);
    // The unsaved miss is the newest answer.
    EXPECT_NEAR(ratioOf("pending"), 1.0 / (1.0 + std::pow(2.0, -1.0 / 15)), 1e-9);
    EXPECT_NEAR(ratioOf("tied"), 1.0 / (1.0 + std::pow(2.0, -1.0 / 15)), 1e-9);
    EXPECT_EQ(ratioOf("no-history"), 0);
}

// Read straight from the store's index, answers at one time still count in
// the order they were stored, not in the order of their results.
TEST_F(CardRowsTest, StoredAnswersAtOneTimeCountInStoredOrder) {
    addTiedCard();
    logAnswers(addCard(deck, "plain", {"x"}), {false, true, true, false});
    context().save();
    ASSERT_FALSE(context().hasChanges());

    const double older = std::pow(2.0, -1.0 / 15);
    const double oldest = std::pow(2.0, -2.0 / 15);
    EXPECT_NEAR(ratioOf("tied"), (oldest + 1) / (oldest + older + 1), 1e-12);
}

// A few missed cards among many never missed: their stored answers are
// sought card by card, by the same rule.
TEST_F(CardRowsTest, FewMissedCardsAmongManyCountTheirStoredAnswersAlike) {
    for (int i = 0; i < 12; ++i)
        addCard(deck, QStringLiteral("n%1").arg(i, 2, 10, QLatin1Char('0')), {"x"});
    addTiedCard();
    for (int i = 0; i < 12; ++i)
        logAnswers(addCard(deck, QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0')), {"x"}), {false, false});
    logAnswers(addCard(deck, "plain", {"x"}), {false, true, true, false});
    context().save();
    ASSERT_FALSE(context().hasChanges());

    const double w1 = std::pow(2.0, -1.0 / 15);
    const double w2 = std::pow(2.0, -2.0 / 15);
    const double w3 = std::pow(2.0, -3.0 / 15);
    EXPECT_NEAR(ratioOf("tied"), (w2 + 1) / (w2 + w1 + 1), 1e-12);
    EXPECT_NEAR(ratioOf("plain"), (w2 + w1) / (w3 + w2 + w1 + 1), 1e-12);
    EXPECT_EQ(ratioOf("m00"), 0);
    EXPECT_EQ(order().mid(0, 3), QStringList({"tied", "plain", "m00"}));
}

TEST_F(CardRowsTest, ACardNeverMissedHasNoRatioWhateverItsHistory) {
    Card* card = addCard(deck, "c", {"x"});
    logAnswers(card, {true, true});
    card->setMissed(0);
    context().save();
    EXPECT_EQ(ratioOf("c"), 0);
    Card* noLogs = addCard(deck, "d", {"x"});
    noLogs->setMissed(3);
    context().save();
    EXPECT_EQ(ratioOf("d"), 0);
}

// Stored or not yet saved, the rows order by code point.
TEST_F(CardRowsTest, TiesGoToMoreMissesThenTheSmallerIdByCodePoint) {
    // Saved last, when the other deck's cards are stored too.
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved" : "unsaved");
        deck = addDeck(saved ? "saved" : "unsaved");
        addCard(deck, "a9", {"x"});
        addCard(deck, "a10", {"x"});
        addCard(deck, "\U0001F600", {"x"});
        addCard(deck, "\uFF21", {"x"}); // a full-width A sorts before any emoji by code point
        addCard(deck, "m", {"x"})->setMissed(1);
        Card* missed = addCard(deck, "z", {"x"});
        missed->setMissed(2);
        if (saved)
            context().save();
        EXPECT_EQ(order(), QStringList({"z", "m", "a10", "a9", "\uFF21", "\U0001F600"}));
    }
}

// With nothing pending a deck's rows come from the (deck, missed, cardID, key)
// index in its own order: neither the table nor a sort is read.
TEST_F(CardRowsTest, StoredRowsAreReadFromTheIndexAlone) {
    addCard(deck, "b", {"x"});
    addCard(deck, "a", {"x"});
    ASSERT_FALSE(context().hasChanges());
    sqlite3* handle = context().database().handle();
    QStringList statements;
    sqlite3_trace_v2(
        handle, SQLITE_TRACE_STMT,
        [](unsigned, void* list, void* statement, void*) {
            static_cast<QStringList*>(list)->append(
                QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))));
            return 0;
        },
        &statements);
    const qsizetype count = rows().size();
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    EXPECT_EQ(count, 2);

    QStringList plans;
    for (const QString& sql : std::as_const(statements)) {
        SqliteStatement plan(handle, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        while (plan.next())
            plans.append(plan.column(3).toString());
    }
    ASSERT_EQ(plans.size(), 1) << plans.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(plans.front().contains(QStringLiteral("USING COVERING INDEX Card_deck_missed_cardID_key")))
        << plans.front().toStdString();
}

TEST_F(CardRowsTest, ShownFieldsIncludeUnsavedChangesAndGoneCardsReadAsNone) {
    Card* card = addCard(deck, "c", {"x", "y"});
    card->setPrompt("Changed");
    const std::optional<CardRows::Shown> shown = CardRows::shown(context(), card->key());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->prompt, "Changed");
    EXPECT_EQ(shown->answers, QStringList({"x", "y"}));
    EXPECT_FALSE(CardRows::shown(context(), "nothing"));
}

} // namespace
