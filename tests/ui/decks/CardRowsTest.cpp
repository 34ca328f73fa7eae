// The card table's order and ratios, read as values.
#include "DecksFixture.h"

#include "ui/decks/CardRows.h"

#include <gtest/gtest.h>

namespace {

struct CardRowsTest : DecksFixture, ::testing::Test {
    Deck* deck = addDeck("a");
    QList<CardRows::Row> rows() { return CardRows::load(context(), deck->persistentId()); }
    double ratioOf(const QString& cardID) {
        for (const CardRows::Row& row : rows()) {
            if (row.cardID == cardID)
                return row.ratio;
        }
        return -1;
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
    EXPECT_EQ(rows().front().cardID, "new-miss");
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

TEST_F(CardRowsTest, TiesGoToMoreMissesThenTheSmallerIdByCodePoint) {
    addCard(deck, "a9", {"x"});
    addCard(deck, "a10", {"x"});
    addCard(deck, "\U0001F600", {"x"});
    addCard(deck, "\uFF21", {"x"}); // a full-width A sorts before any emoji by code point
    Card* missed = addCard(deck, "z", {"x"});
    missed->setMissed(2);
    context().save();
    QStringList order;
    for (const CardRows::Row& row : rows())
        order << row.cardID;
    EXPECT_EQ(order, QStringList({"z", "a10", "a9", "\uFF21", "\U0001F600"}));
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
