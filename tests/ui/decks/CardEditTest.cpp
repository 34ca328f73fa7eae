// The card edit sheet: answers edited one by one, untouched ones kept as
// stored, refusals and failed saves.
#include "DecksFixture.h"

#include "store/StoreContainer.h"
#include "ui/decks/AnswerEdits.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct CardEditTest : DecksFixture, ::testing::Test {
    // Stores a deck with one unit at index 4 and one card in it, then opens the sheet by the
    // card's key. The returned pointer is the stored card itself, so a test can compare it with
    // what the sheet holds.
    Card* open(const QStringList& answers) {
        Deck* deck = addDeck("a");
        addUnit(deck, 4, "Week 4");
        Card* card = addCard(deck, "c1", answers, 4);
        screen().beginCardEdit(card->key());
        return card;
    }
};

TEST_F(CardEditTest, OpensWithEachAnswerInItsOwnField) {
    open({"cat", "dog"});
    EXPECT_TRUE(screen().editing());
    EXPECT_EQ(screen().editAnswers(), QStringList({"cat", "dog"}));
    EXPECT_EQ(screen().editPrompt(), "Prompt c1");
    // The unit's label comes from index 4, and the ellipsis follows even an id as short as c1.
    EXPECT_EQ(screen().editDetail(), "Week 4 \u00B7 id c1\u2026");
}

TEST_F(CardEditTest, AnAnswerWithACommaStaysOneAnswer) {
    Card* card = open({"cat"});
    // The list built on saving has one entry per field; joining and splitting on commas would give
    // two here.
    screen().setEditAnswer(0, "well, yes");
    screen().saveCardEdit();
    EXPECT_EQ(card->acceptedAnswers(), QStringList({"well, yes"}));
    EXPECT_FALSE(screen().editing());
}

TEST_F(CardEditTest, AnswersNotTouchedStayExactlyAsStored) {
    Card* card = open({" Köln ", "a, b", "x"});
    // Only field 2 is set, so only it is trimmed. Field 0 keeps its outer blanks and field 1 its
    // comma, and the added field takes index 3, the next after the three stored ones.
    screen().setEditAnswer(2, "  y  ");
    screen().addEditAnswer();
    screen().setEditAnswer(3, "z");
    screen().saveCardEdit();
    EXPECT_EQ(card->acceptedAnswers(), QStringList({" Köln ", "a, b", "y", "z"}));
    EXPECT_EQ(card->prompt(), "Prompt c1");
}

TEST_F(CardEditTest, TypedAnswersLeftEmptyAreDropped) {
    Card* card = open({"cat", "dog"});
    // Blanks alone count as empty, as does an added field never typed into. "dog" remains, so the
    // save is accepted.
    screen().setEditAnswer(0, "   ");
    screen().addEditAnswer();
    screen().saveCardEdit();
    EXPECT_EQ(card->acceptedAnswers(), QStringList({"dog"}));
}

TEST_F(CardEditTest, APromptOrAnswersLeftEmptyAreRefusedAndNothingIsWritten) {
    Card* card = open({"cat"});
    screen().setEditAnswer(0, " ");
    screen().saveCardEdit();
    EXPECT_EQ(screen().message(), "A card needs a prompt and at least one accepted answer.");
    EXPECT_TRUE(screen().editing());
    EXPECT_EQ(card->acceptedAnswers(), QStringList({"cat"}));

    // The answer is put back first, so the blank prompt is the only ground for the second refusal.
    screen().setEditAnswer(0, "cat");
    screen().setEditPrompt("   ");
    screen().saveCardEdit();
    EXPECT_EQ(card->prompt(), "Prompt c1");
    // Nothing may stay pending either, since the next save from anywhere would write it.
    EXPECT_FALSE(context().hasChanges());

    screen().cancelCardEdit();
    EXPECT_FALSE(screen().editing());
    // Cancelling closes the sheet but leaves the last message standing.
    EXPECT_EQ(screen().message(), "A card needs a prompt and at least one accepted answer.");
}

TEST_F(CardEditTest, AFailedSaveKeepsTheSheetAndTheStoredCard) {
    Card* card = open({"cat"});
    screen().setEditPrompt("  New prompt ");
    screen().setEditAnswer(0, "dog");
    context().failNextSave(StoreError::store(StoreError::invalidRecord, QStringLiteral("disk full")));
    screen().saveCardEdit();
    EXPECT_TRUE(services->lastError().has_value());
    EXPECT_TRUE(screen().editing());
    EXPECT_EQ(screen().editAnswers(), QStringList({"dog"}));
    // The card is back at its stored value with nothing pending, while the typed "dog" lives on in
    // the sheet alone.
    EXPECT_EQ(card->acceptedAnswers(), QStringList({"cat"}));
    EXPECT_FALSE(context().hasChanges());

    // The failure held for one save only, so the same fields now go through, the prompt trimmed of
    // its outer blanks.
    screen().saveCardEdit();
    EXPECT_EQ(card->prompt(), "New prompt");
    EXPECT_EQ(card->acceptedAnswers(), QStringList({"dog"}));
}

TEST_F(CardEditTest, SelectingAnotherDeckClosesTheSheetUnsaved) {
    Card* card = open({"cat"});
    addDeck("b");
    screen().setEditAnswer(0, "dog");
    screen().select("b");
    EXPECT_FALSE(screen().editing());
    EXPECT_EQ(card->acceptedAnswers(), QStringList({"cat"}));
}

// Whatever makes another deck the default, the open sheet's deck stays shown.
TEST(CardEditSheet, KeepsItsDeckShownWhenASaveChangesTheDefault) {
    // Either change makes b the default: the first lifts its weight to 5 against a's 2 in a save
    // made outside the screen, the second switches a off through the screen.
    const QList<std::function<void(DecksFixture&)>> changes{
        [](DecksFixture& f) {
            TessilorStore::deck("b", f.context())->setMixWeight(5.0);
            f.context().save();
        },
        [](DecksFixture& f) { f.screen().setDeckEnabled("a", false); },
    };
    // A new fixture for each change starts again with a the heavier deck, shown by default and
    // never selected.
    for (qsizetype i = 0; i < changes.size(); ++i) {
        DecksFixture f;
        Card* card = f.addCard(f.addDeck("a", 2.0), "c1", {"cat"});
        f.addDeck("b", 1.0);
        ASSERT_EQ(f.screen().shownDeckID(), "a");
        f.screen().beginCardEdit(card->key());
        f.screen().setEditAnswer(0, "dog");

        changes[i](f);
        EXPECT_EQ(f.screen().shownDeckID(), "a") << i;
        ASSERT_TRUE(f.screen().editing()) << i;
        EXPECT_EQ(f.screen().editAnswers(), QStringList({"dog"})) << i;
        f.screen().saveCardEdit();
        EXPECT_EQ(card->acceptedAnswers(), QStringList({"dog"})) << i;
    }
}

} // namespace
