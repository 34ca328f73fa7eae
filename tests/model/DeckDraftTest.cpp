/*
 * Checks DeckDraft, the stored record of a deck being built or edited. Each test gets a fresh
 * store and context from the fixture, and tests that need saved data open a second context on the
 * same store. A draft names the deck it edits by id text alone, so the two records live and die
 * separately. Unfinished or odd content, such as a step out of range or a file that is no deck, is
 * kept as given.
 */
#include "model/DeckDraft.h"
#include "RecordTestSupport.h"
#include "model/Deck.h"
#include "db/TempStore.h"

#include <gtest/gtest.h>

using namespace RecordTestSupport;

namespace {

// The caller owns the returned draft until it is inserted. Leaving out the second argument makes a
// draft that edits no existing deck.
DeckDraft* draft(const QString& id, std::optional<QString> editingDeckID = std::nullopt) {
    return new DeckDraft(id, QStringLiteral("Organic chemistry"), QStringLiteral("Week"),
                         AnswerMode::multipleChoice, 2, std::move(editingDeckID), utc(9, 14, 5));
}

class DeckDraftTest : public ::testing::Test {
protected:
    // The order of these two members matters. The context is opened from the store, so the store
    // must be built first, and members are destroyed in reverse, so the context goes before the
    // store it came from.
    TempStore store{{&Deck::schema(), &DeckDraft::schema()}};
    std::unique_ptr<ModelContext> context = store.open();
};

TEST_F(DeckDraftTest, ANewDraftHasNoFileNothingPastedAndNoAttempts) {
    // Runs once for a new deck and once for an edit of "chem": naming a deck must not change the
    // other starting values.
    for (const std::optional<QString>& editing :
         {std::optional<QString>(), std::optional<QString>("chem")}) {
        std::unique_ptr<DeckDraft> d(draft(QStringLiteral("draft-1a2b3c4d"), editing));
        EXPECT_EQ(d->id(), "draft-1a2b3c4d");
        EXPECT_EQ(d->title(), "Organic chemistry");
        EXPECT_EQ(d->unitLabel(), "Week");
        EXPECT_EQ(d->answerModeRaw(), "multipleChoice");
        EXPECT_EQ(d->step(), 2);
        EXPECT_EQ(d->fileData(), std::nullopt);
        EXPECT_EQ(d->pasted(), "");
        EXPECT_EQ(d->attempts(), 0);
        EXPECT_EQ(d->editingDeckID(), editing);
        EXPECT_EQ(d->updatedAt(), utc(9, 14, 5));
    }
}

TEST_F(DeckDraftTest, OnlyExactlyMultipleChoiceReadsAsMultipleChoice) {
    // Typed is the fallback for text that does not match, including text that differs from a known
    // value by case alone.
    const std::pair<const char*, AnswerMode> cases[] = {
        {"multipleChoice", AnswerMode::multipleChoice},
        {"typed", AnswerMode::typed},
        {"MultipleChoice", AnswerMode::typed},
        {"multiplechoice", AnswerMode::typed},
        {"", AnswerMode::typed},
        {"choice", AnswerMode::typed},
    };
    std::unique_ptr<DeckDraft> d(draft(QStringLiteral("d")));
    for (const auto& [raw, mode] : cases) {
        d->setAnswerModeRaw(QString::fromUtf8(raw));
        EXPECT_EQ(d->answerMode(), mode) << raw;
    }
    d->setAnswerMode(AnswerMode::typed);
    // Writing through the enum must produce exactly the text that reads back as the same mode. A
    // different spelling of "multipleChoice" would quietly turn into typed.
    EXPECT_EQ(d->answerModeRaw(), "typed");
    d->setAnswerMode(AnswerMode::multipleChoice);
    EXPECT_EQ(d->answerModeRaw(), "multipleChoice");
}

TEST_F(DeckDraftTest, EveryFieldSurvivesASaveAndAReopen) {
    DeckDraft* d = draft(QStringLiteral("d"), QStringLiteral("chem"));
    context->insert(d);
    d->setStep(-1); // out of range: kept, the builder decides
    // These bytes are valid JSON but describe no deck. The record stores them without judging
    // them, so they must come back byte for byte.
    d->setFileData(QByteArray("{\"not\": \"a deck\"}"));
    d->setPasted(QStringLiteral("Q: what is a ketone?"));
    d->setAttempts(4);
    // The time carries 7 seconds and 890 milliseconds, so a store that rounds to whole seconds
    // would fail the last check.
    d->setUpdatedAt(utc(9, 14, 6, 7, 890));
    context->save();

    // The fixture's context is still open, so a second one is used to read what was saved and not
    // the object changed above.
    auto reopened = store.open();
    DeckDraft* stored = reopened->fetchFirst<DeckDraft>();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->id(), "d");
    EXPECT_EQ(stored->title(), "Organic chemistry");
    EXPECT_EQ(stored->unitLabel(), "Week");
    EXPECT_EQ(stored->answerMode(), AnswerMode::multipleChoice);
    EXPECT_EQ(stored->step(), -1);
    EXPECT_EQ(stored->fileData(), QByteArray("{\"not\": \"a deck\"}"));
    EXPECT_EQ(stored->pasted(), "Q: what is a ketone?");
    EXPECT_EQ(stored->attempts(), 4);
    EXPECT_EQ(stored->editingDeckID(), "chem");
    EXPECT_EQ(stored->updatedAt(), utc(9, 14, 6, 7, 890));
}

TEST_F(DeckDraftTest, DraftIdsAreUnique) {
    context->insert(draft(QStringLiteral("d")));
    context->save();
    context->insert(draft(QStringLiteral("d")));
    expectDuplicateKeyOnSave(*context);
    // The count comes from a new context because the fixture's own one still holds the draft that
    // failed to save.
    EXPECT_EQ(store.open()->fetch<DeckDraft>().size(), 1);
}

TEST_F(DeckDraftTest, DeletingADeckLeavesTheDraftThatNamesIt) {
    auto* deck =
        new Deck(QStringLiteral("chem"), QStringLiteral("Chemistry"), QStringLiteral("course"),
                 QStringLiteral("Week"), std::nullopt, 0, 1, true, AnswerMode::typed, utc(1, 8));
    context->insert(deck);
    // "chem" is plain text here and not a link, so removing the deck neither deletes the draft nor
    // clears the id. Code that opens a draft has to expect that its deck may be gone.
    context->insert(draft(QStringLiteral("d"), QStringLiteral("chem")));
    context->save();

    context->remove(deck);
    context->save();
    auto reopened = store.open();
    EXPECT_TRUE(reopened->fetch<Deck>().isEmpty());
    ASSERT_EQ(reopened->fetch<DeckDraft>().size(), 1);
    EXPECT_EQ(reopened->fetchFirst<DeckDraft>()->editingDeckID(), "chem");
}

} // namespace
