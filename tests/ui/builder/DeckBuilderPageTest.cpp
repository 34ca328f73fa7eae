/*
 * Runs the deck builder page against real services and a store, from typed cards, handed files,
 * opened decks and drafts through to the committed deck. Work reaches the page by direct calls or
 * through requests left in the services, which the page takes from the queue or on applyPending.
 * Leaving the title step stores a draft, and committing turns the work into a deck and clears that
 * draft. Many tests make a chosen save fail and then check that the context has no pending changes
 * and that the work is still there. Others destroy the page on purpose, since unsaved work is
 * written as it goes.
 */
#include "ui/builder/DeckBuilderPage.h"

#include "services/ServicesFixture.h"

#include "db/StoreError.h"
#include "formats/DeckParser.h"
#include "import/CuratedSet.h"
#include "import/DeckImporter.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/DeckDraft.h"
#include "model/Event.h"
#include "store/EventLog.h"
#include "store/StoreContainer.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Step = DeckBuilderModel::Step;

// The members depend on each other in the order declared: the references and the page are made
// from the fixture's services, and the page is destroyed before the services it writes its last
// draft to.
class DeckBuilderPageTest : public ::testing::Test {
protected:
    ServicesFixture fixture;
    AppServices& services = *fixture.services;
    ModelContext& context = services.context();
    DeckBuilderPage page{services};
    DeckBuilderModel& model = *page.model();

    // A stored deck "id" of `count` typed cards "1"…, all in unit 1.
    void storeDeck(const QString& id, const QString& name, int count) {
        // In the card template, arg(i) fills each %1 and the next arg fills %2, so deck "greek"
        // gets prompts "greek p1", "greek p2" and so on. Tests compare against these texts.
        QStringList cards;
        for (int i = 1; i <= count; ++i)
            cards.append(QStringLiteral(R"({"id":"%1","unit":1,"prompt":"%2 p%1","answer":"a%1"})")
                             .arg(i)
                             .arg(id));
        // The three values go in with one arg call, so a percent sign inside the joined cards is
        // not taken for a place marker.
        const QString text =
            QStringLiteral(R"({"version":1,"id":"%1","name":"%2","unitLabel":"Week","cards":[%3]})")
                .arg(id, name, cards.join(','));
        DeckImporter(context, services.events())
            .importDeck(DeckParser::parseData(text.toUtf8()), fixture.at(8, 0));
    }
    // The prompts are sorted, so comparisons do not depend on the order of the cards. A deck that
    // does not exist gives an empty list.
    QStringList promptsOf(const QString& id) {
        QStringList prompts;
        const Deck* deck = TessilorStore::deck(id, context);
        if (!deck)
            return prompts;
        for (const Card* card : deck->cards())
            prompts.append(card->prompt());
        prompts.sort();
        return prompts;
    }
    // Step 2 with a title, then by hand to step 4 with `count` complete cards.
    void buildByHand(const QString& title, int count) {
        // Leaving the title step also stores a draft, so callers start with one draft in the store
        // that holds no cards yet. Rows count from 0 while the texts count from 1: row 0 gets "new
        // p1".
        page.startOwn();
        model.setTitle(title);
        page.leaveTitleStep(int(Step::review));
        for (int i = 0; i < count; ++i) {
            page.addCard();
            page.setCardPrompt(i, QStringLiteral("new p%1").arg(i + 1));
            page.setCardAnswers(i, QStringLiteral("new a%1").arg(i + 1));
        }
    }
    // The message comes back through lastError or the model's message, where tests look for "disk
    // full".
    static StoreError diskFull() {
        return StoreError::store(StoreError::injectedFailure, QStringLiteral("disk full"));
    }
};

TEST_F(DeckBuilderPageTest, ANewDeckIsStoredSwitchedOffAndTheBuilderGoesBackToDecks) {
    buildByHand(QStringLiteral("Greek Vocabulary"), 7);
    // The draft from the title step must exist here, or finding none after the commit would prove
    // nothing.
    ASSERT_EQ(context.fetch<DeckDraft>().size(), 1);
    // Each request to navigate raises the token by one, so comparing with token + 1 shows that the
    // commit asked exactly once.
    const int token = services.navigationToken();
    page.commit();

    const Deck* deck = TessilorStore::deck(QStringLiteral("greek-vocabulary"), context);
    ASSERT_TRUE(deck);
    EXPECT_FALSE(deck->enabled());
    EXPECT_EQ(deck->cards().size(), 7);
    EXPECT_EQ(services.lastMessage(),
              "Greek Vocabulary added with 7 cards. It starts off; switch it on in Decks.");
    EXPECT_EQ(services.requestedSection(), MainSection::decks);
    EXPECT_EQ(services.navigationToken(), token + 1);
    EXPECT_EQ(model.step(), Step::choose);
    EXPECT_TRUE(context.fetch<DeckDraft>().isEmpty());
    EXPECT_TRUE(page.drafts().isEmpty());
}

TEST_F(DeckBuilderPageTest, ANewBuildWhoseIdIsTakenGetsAFreeIdAndLeavesTheOtherDeckAlone) {
    // With both "greek" and "greek-2" taken, the search for a free id has to go on to "greek-3".
    storeDeck(QStringLiteral("greek"), QStringLiteral("Greek"), 3);
    storeDeck(QStringLiteral("greek-2"), QStringLiteral("Greek again"), 2);
    const QStringList before = promptsOf(QStringLiteral("greek"));

    buildByHand(QStringLiteral("Greek"), 1);
    page.commit();

    EXPECT_EQ(promptsOf(QStringLiteral("greek")), before);
    EXPECT_EQ(promptsOf(QStringLiteral("greek-2")).size(), 2);
    const Deck* added = TessilorStore::deck(QStringLiteral("greek-3"), context);
    ASSERT_TRUE(added);
    EXPECT_EQ(promptsOf(QStringLiteral("greek-3")), QStringList{"new p1"});
    EXPECT_FALSE(added->enabled());
    EXPECT_EQ(services.lastMessage(),
              "Greek added with 1 card. It starts off; switch it on in Decks.");
}

// A file of deck "greek" as an assistant returns an exported deck extended:
// card 1 reworded, card 2 as it was, card 4 new, card 3 left out.
const QString extendedGreek = QStringLiteral(
    R"({"version":1,"id":"greek","name":"Greek Vocabulary","unitLabel":"Week","cards":[
    {"id":"1","unit":1,"prompt":"greek p1 reworded","answer":"a1"},
    {"id":"2","unit":1,"prompt":"greek p2","answer":"a2"},
    {"id":"4","unit":1,"prompt":"greek p4","answer":"a4"}]})");

TEST_F(DeckBuilderPageTest, AHandedFileThatNamesAStoredDeckUpdatesItAndKeepsItsProgress) {
    storeDeck(QStringLiteral("greek"), QStringLiteral("Greek"), 3);
    Deck* stored = TessilorStore::deck(QStringLiteral("greek"), context);
    // The weight and the learning values below differ from those of a fresh card, so a commit that
    // replaced the deck or card instead of updating it would show.
    stored->setMixWeight(2.5);
    // This pointer is read again after the commit, so the update has to change the stored card in
    // place and not delete and recreate it.
    Card* learnt = stored->cards().front();
    ASSERT_EQ(learnt->cardID(), "1");
    FSRSState fsrs = FSRSState::initial();
    fsrs.status = QStringLiteral("review");
    fsrs.reps = 6;
    fsrs.stability = 12.5;
    learnt->setFsrs(fsrs);
    learnt->setSeen(6);
    learnt->setCorrect(5);
    learnt->setStreak(4);
    context.save();

    // The page is already following the services, so the queued text lands in its loop at once,
    // without applyPending.
    services.queueImport(ImportKind::deck, extendedGreek);
    ASSERT_TRUE(page.loop()->check());
    // Checked again, the file still names the stored deck.
    ASSERT_TRUE(page.loop()->check());
    page.deckLoopPassed();
    ASSERT_EQ(model.step(), Step::review);
    EXPECT_EQ(page.updateNote(), "Updates your deck “Greek”: its cards keep their progress.");
    page.commit();

    EXPECT_EQ(TessilorStore::decks(context).size(), 1);
    const Deck* deck = TessilorStore::deck(QStringLiteral("greek"), context);
    ASSERT_TRUE(deck);
    EXPECT_EQ(deck->name(), "Greek Vocabulary");
    EXPECT_TRUE(deck->enabled());
    EXPECT_EQ(deck->mixWeight(), 2.5);
    // Card 3 is missing from the file but stays in the deck: a handed file adds and updates, and
    // leaves out no card. Removal belongs to a deck opened for editing.
    EXPECT_EQ(promptsOf(QStringLiteral("greek")),
              (QStringList{"greek p1 reworded", "greek p2", "greek p3", "greek p4"}));
    EXPECT_EQ(learnt->fsrs(), fsrs);
    EXPECT_EQ(learnt->seen(), 6);
    EXPECT_EQ(learnt->correct(), 5);
    EXPECT_EQ(learnt->streak(), 4);
    // Card 4 is the one added and card 1 the one updated. Card 2 came back unchanged and card 3
    // was not in the file, so neither is counted.
    EXPECT_EQ(services.lastMessage(), "Greek Vocabulary saved: 1 added, 1 updated.");
    EXPECT_TRUE(context.fetch<DeckDraft>().isEmpty());
}

// The prompt and the review make one decision about the id: a handed file
// whose title would slug to a stored deck's id still names that deck.
TEST_F(DeckBuilderPageTest, AHandedFileOfAStoredDeckIsAskedForUnderItsOwnId) {
    storeDeck(QStringLiteral("greek"), QStringLiteral("Greek"), 1);
    const QString file = QStringLiteral(
        R"({"version":1,"id":"greek","name":"Greek","unitLabel":"Week","cards":[
        {"id":"1","unit":1,"prompt":"greek p1","answer":"a1"}]})");
    services.queueImport(ImportKind::deck, file);
    // The id is already right before the first check. Taken from the title, it would be "greek-2",
    // because "greek" is in the store.
    EXPECT_EQ(model.deckID(), "greek");
    EXPECT_TRUE(model.buildPrompt().contains(QLatin1String("id \"greek\"")))
        << model.buildPrompt().toStdString();
    ASSERT_TRUE(page.loop()->check());
    page.deckLoopPassed();
    EXPECT_EQ(page.updateNote(), "Updates your deck “Greek”: its cards keep their progress.");
    EXPECT_EQ(model.deckID(), "greek");
}

// A hand-over left waiting in the check (the page went) is a draft of that
// file; storing the deck from the file handed again clears it, and leaves
// drafts with cards of their own alone.
TEST_F(DeckBuilderPageTest, StoringAHandedDeckClearsTheDraftItsEarlierHandOverLeft) {
    ServicesFixture other;
    AppServices& app = *other.services;
    ModelContext& store = app.context();
    // Held by pointer so that the test can destroy the page midway, as happens when its view
    // closes.
    auto going = std::make_unique<DeckBuilderPage>(app);
    going->startOwn();
    going->model()->setTitle(QStringLiteral("Own work"));
    going->leaveTitleStep(int(Step::review));
    going->addCard();
    going->setCardPrompt(0, QStringLiteral("p"));
    going->setCardAnswers(0, QStringLiteral("a"));
    // Queuing the file first saves the hand-built deck as a draft and then moves the page to the
    // loop.
    app.queueImport(ImportKind::deck, extendedGreek);
    ASSERT_EQ(going->model()->step(), Step::aiLoop);
    // Destroying the page writes the waiting file as a second draft, beside "Own work".
    going.reset();
    ASSERT_EQ(store.fetch<DeckDraft>().size(), 2);

    DeckBuilderPage again(app);
    app.queueImport(ImportKind::deck, extendedGreek);
    ASSERT_TRUE(again.loop()->check());
    // The second page's commit must clear the draft left by the first page. It has to be matched
    // by the file it came from, because the second page did not make it.
    again.deckLoopPassed();
    again.commit();
    ASSERT_TRUE(TessilorStore::deck(QStringLiteral("greek"), store));
    const QList<DeckDraft*> drafts = store.fetch<DeckDraft>();
    ASSERT_EQ(drafts.size(), 1);
    EXPECT_EQ(drafts.front()->title(), "Own work");
}

TEST_F(DeckBuilderPageTest, AResumedDraftOfAFileThatNamesAStoredDeckStillUpdatesIt) {
    storeDeck(QStringLiteral("greek"), QStringLiteral("Greek"), 3);
    services.queueImport(ImportKind::deck, extendedGreek);
    ASSERT_TRUE(page.loop()->check());
    page.deckLoopPassed();
    // The passed check stored this draft. It has to record that its file names a stored deck,
    // since the second page below shares nothing else with the first.
    const QList<DeckDraft*> drafts = context.fetch<DeckDraft>();
    ASSERT_EQ(drafts.size(), 1);

    // The page made again, as after a restart.
    DeckBuilderPage again(services);
    again.continueDraft(drafts.front()->id());
    ASSERT_EQ(again.model()->step(), Step::review);
    EXPECT_EQ(again.updateNote(), "Updates your deck “Greek”: its cards keep their progress.");
    again.commit();
    EXPECT_EQ(TessilorStore::decks(context).size(), 1);
    // The three stored cards plus the new card 4 give four; card 3 stays although the file leaves
    // it out.
    EXPECT_EQ(promptsOf(QStringLiteral("greek")).size(), 4);
}

TEST_F(DeckBuilderPageTest, ADeckBuiltFromATakenTitleIsAskedForAFreeIdAndAddedUnderIt) {
    storeDeck(QStringLiteral("greek"), QStringLiteral("Greek"), 3);
    page.startOwn();
    model.setTitle(QStringLiteral("Greek"));
    page.leaveTitleStep(int(Step::aiLoop));
    // "greek" is in the store, so the prompt asks for the next free id from the start.
    EXPECT_TRUE(model.buildPrompt().contains(R"("id" is "greek-2")"));

    // The assistant's file, with the id it was asked for or with none.
    for (const QString& id : {QStringLiteral(R"("id":"greek-2",)"), QString()}) {
        // The %1 becomes either the id field with its comma or nothing, which gives the same file
        // with and without an id.
        const QString text = QStringLiteral(R"({%1"name":"Greek","cards":[
            {"id":"1","unit":1,"prompt":"new p1","answer":"a"}]})")
                                 .arg(id);
        ASSERT_TRUE(page.checkDeckText(text).passed);
        // A file without an id takes the one the builder asked for, and as no stored deck has
        // "greek-2", there is no note about an update.
        EXPECT_EQ(model.deckID(), "greek-2");
        EXPECT_EQ(page.updateNote(), "");
    }
    page.deckLoopPassed();
    page.commit();
    EXPECT_EQ(promptsOf(QStringLiteral("greek")).size(), 3);
    const Deck* added = TessilorStore::deck(QStringLiteral("greek-2"), context);
    ASSERT_TRUE(added);
    EXPECT_FALSE(added->enabled());
    EXPECT_EQ(services.lastMessage(),
              "Greek added with 1 card. It starts off; switch it on in Decks.");
}

// The counterpart of the resumed draft that updates its deck. Both draft files carry the id
// "greek", yet this one came from a title, so the id alone must not make it an update.
TEST_F(DeckBuilderPageTest, ADraftBuiltFromATitleThatAnotherDeckTookSinceIsAddedUnderAFreeId) {
    buildByHand(QStringLiteral("Greek"), 2);
    page.saveAsDraft();
    const QList<DeckDraft*> drafts = context.fetch<DeckDraft>();
    ASSERT_EQ(drafts.size(), 1);
    // The id was free when the draft was written. The deck stored next takes it, and the commit
    // then has to find "greek-2".
    ASSERT_EQ(DeckFile::read(*drafts.front()->fileData()).id, "greek");
    storeDeck(QStringLiteral("greek"), QStringLiteral("Greek"), 3);

    DeckBuilderPage again(services);
    again.continueDraft(drafts.front()->id());
    EXPECT_EQ(again.updateNote(), "");
    again.commit();
    EXPECT_EQ(promptsOf(QStringLiteral("greek")).size(), 3);
    EXPECT_EQ(promptsOf(QStringLiteral("greek-2")), (QStringList{"new p1", "new p2"}));
}

TEST_F(DeckBuilderPageTest, AnOpenedDeckLosesTheCardsRemovedAndKeepsItsId) {
    storeDeck(QStringLiteral("greek"), QStringLiteral("Greek"), 10);
    // This leaves a request in the services; applyPending opens the deck and clears the request,
    // so it is not carried out twice.
    services.setDeckBuilderEditing(QStringLiteral("greek"));
    page.applyPending();
    ASSERT_EQ(model.step(), Step::review);
    ASSERT_EQ(model.cardCount(), 10);
    EXPECT_FALSE(services.deckBuilderEditing());
    // The higher row goes first, because removing row 8 first would shift the last card into its
    // place and leave row 9 empty.
    page.removeCard(9);
    page.removeCard(8);
    for (int row = 0; row < 3; ++row)
        page.setCardPrompt(row, QStringLiteral("changed %1").arg(row));
    // The answer mode belongs to the deck, so changing it does not add to the updated cards: the
    // message still says 3.
    page.setMultipleChoice(true);
    page.commit();

    const Deck* deck = TessilorStore::deck(QStringLiteral("greek"), context);
    ASSERT_TRUE(deck);
    EXPECT_EQ(deck->cards().size(), 8);
    EXPECT_EQ(deck->answerMode(), AnswerMode::multipleChoice);
    EXPECT_EQ(TessilorStore::decks(context).size(), 1);
    EXPECT_EQ(services.lastMessage(), "Greek saved: 0 added, 3 updated, 2 removed.");
    // The event log counts as the message does.
    const QList<Event*> imports = services.events().events(EventKind::deckImported);
    ASSERT_FALSE(imports.isEmpty());
    // The payload carries the added and updated counts, 0 and 3. The two removed cards appear in
    // the message but not here.
    EXPECT_EQ(imports.back()->payloadValue(), EventPayload::deckImported("greek", 0, 3));
}

TEST_F(DeckBuilderPageTest, ACommitThatCannotBeSavedLeavesNoDeckAndKeepsTheWork) {
    buildByHand(QStringLiteral("Greek"), 2);
    // Set after the cards are typed, so that it hits the commit and not the draft saved on the
    // title step.
    context.failNextSave(diskFull());
    page.commit();

    EXPECT_EQ(services.lastError(), "disk full");
    EXPECT_FALSE(TessilorStore::deck(QStringLiteral("greek"), context));
    EXPECT_FALSE(context.hasChanges());
    EXPECT_EQ(model.step(), Step::review);
    // The cards stay in the page and the draft in the store, so the same commit can be tried again
    // without typing anything anew.
    EXPECT_EQ(model.cardCount(), 2);
    EXPECT_EQ(context.fetch<DeckDraft>().size(), 1);

    // Nothing pending blocks the next try.
    page.commit();
    EXPECT_TRUE(TessilorStore::deck(QStringLiteral("greek"), context));
    EXPECT_TRUE(context.fetch<DeckDraft>().isEmpty());
}

TEST_F(DeckBuilderPageTest, AnEditThatCannotBeSavedLeavesEveryCardAsItWas) {
    storeDeck(QStringLiteral("greek"), QStringLiteral("Greek"), 4);
    const QStringList before = promptsOf(QStringLiteral("greek"));
    services.setDeckBuilderEditing(QStringLiteral("greek"));
    page.applyPending();
    // Once row 0 is removed, the former second card is row 0, so the edit below touches a
    // different card from the removal.
    page.removeCard(0);
    page.setCardPrompt(0, QStringLiteral("changed"));
    context.failNextSave(diskFull());
    page.commit();

    EXPECT_EQ(services.lastError(), "disk full");
    EXPECT_FALSE(context.hasChanges());
    EXPECT_EQ(promptsOf(QStringLiteral("greek")), before);
    // A second context on the same store reads what was really written, not the objects the first
    // context holds.
    const auto reopened = fixture.store.open();
    EXPECT_EQ(TessilorStore::deck(QStringLiteral("greek"), *reopened)->cards().size(), 4);
}

// Whichever save of a commit fails, the store holds all of it or none of it.
TEST_F(DeckBuilderPageTest, ACommitIsStoredWholeOrNotAtAllWhicheverSaveFails) {
    // The number n picks which save of the commit fails: the first, second or third. The loop
    // needs no knowledge of how many saves a commit makes, because the checks hold for either
    // outcome.
    for (int n = 1; n <= 3; ++n) {
        ServicesFixture other;
        DeckBuilderPage builder{*other.services};
        ModelContext& store = other.services->context();
        DeckImporter(store, other.services->events())
            .importDeck(DeckParser::parseData(
                            R"({"version":1,"id":"greek","name":"Greek","unitLabel":"Week","cards":[
                {"id":"1","unit":1,"prompt":"p1","answer":"a1"},{"id":"2","unit":1,"prompt":"p2","answer":"a2"},
                {"id":"3","unit":1,"prompt":"p3","answer":"a3"}]})"),
                        other.at(8, 0));
        other.services->setDeckBuilderEditing(QStringLiteral("greek"));
        builder.applyPending();
        builder.removeCard(0);
        builder.setMultipleChoice(true);
        // Saved before the counter is connected, so it is not counted, and there is a draft that
        // must stay or go together with the commit.
        builder.saveAsDraft();

        auto saves = std::make_shared<int>(0);
        // The first save has no earlier didSave to hang the failure on, so it is set up directly.
        if (n == 1)
            store.failNextSave(diskFull());
        // Counts finished saves and sets the failure once n - 1 are through. For n = 3 the second
        // didSave does it, and the third save fails.
        QObject::connect(&store, &ModelContext::didSave, &builder, [&store, saves, n] {
            if (++*saves == n - 1)
                store.failNextSave(diskFull());
        });
        builder.commit();

        const auto reopened = other.store.open();
        const Deck* deck = TessilorStore::deck(QStringLiteral("greek"), *reopened);
        // With no error reported, the commit must be there in full: 2 cards, multiple choice, no
        // draft. With an error, none of it may be: 3 cards, typed answers, the draft still stored.
        const bool stored = other.services->lastError() == std::nullopt;
        ASSERT_TRUE(deck);
        EXPECT_EQ(deck->cards().size(), stored ? 2 : 3) << n;
        EXPECT_EQ(deck->answerMode(), stored ? AnswerMode::multipleChoice : AnswerMode::typed) << n;
        EXPECT_EQ(reopened->fetch<DeckDraft>().size(), stored ? 0 : 1) << n;
        EXPECT_FALSE(store.hasChanges()) << n;

        // A new deck is never left stored and switched on.
        builder.startOwn();
        builder.model()->setTitle(QStringLiteral("Latin"));
        builder.leaveTitleStep(int(Step::review));
        builder.addCard();
        builder.setCardPrompt(0, QStringLiteral("amo"));
        builder.setCardAnswers(0, QStringLiteral("I love"));
        *saves = 0;
        // The counter starts again from zero for the new deck, so the same choice of n applies to
        // the second commit.
        if (n == 1)
            store.failNextSave(diskFull());
        builder.commit();
        const auto again = other.store.open();
        const Deck* latin = TessilorStore::deck(QStringLiteral("latin"), *again);
        // Depending on n, the deck may be missing or stored switched off; both are accepted, and
        // stored switched on is not.
        EXPECT_TRUE(!latin || !latin->enabled()) << n;
    }
}

TEST_F(DeckBuilderPageTest, AResumedDraftNeverCarriesTheCardsOfADeckOpenedBefore) {
    // A draft saved on leaving step 2: no cards of its own.
    page.startOwn();
    model.setTitle(QStringLiteral("Fresh"));
    // Step 3 is reached without cards, so the draft stored here has a title and a step but no
    // cards to load.
    page.leaveTitleStep(int(Step::aiLoop));
    page.backToDecks();

    storeDeck(QStringLiteral("greek"), QStringLiteral("Greek"), 3);
    services.setDeckBuilderEditing(QStringLiteral("greek"));
    page.applyPending();
    // The opened deck's cards must be in the model at this point, or their absence after the draft
    // is resumed would say nothing.
    ASSERT_EQ(model.cardCount(), 3);

    const QList<DeckDraft*> drafts = context.fetch<DeckDraft>();
    ASSERT_EQ(drafts.size(), 1);
    page.continueDraft(drafts.front()->id());
    EXPECT_EQ(model.title(), "Fresh");
    EXPECT_EQ(model.step(), Step::aiLoop);
    EXPECT_EQ(model.cardCount(), 0);
    // The link to the opened deck goes as well, so the resumed draft is not treated as an edit of
    // "greek".
    EXPECT_FALSE(model.editingDeckID());
}

TEST_F(DeckBuilderPageTest, AHandedDeckFileWaitsUncheckedInTheLoopWithTheFilesChoices) {
    struct Case {
        QString text;
        QString title;
        QString unitLabel;
        AnswerMode mode;
    };
    // The second case has a name that is a number and an answer mode the builder does not know.
    // Both fall back, to an empty title and typed answers, as does the text that is not JSON. A
    // missing unit label becomes "Week".
    const QList<Case> cases{
        {R"({"name":"Greek","unitLabel":"Chapter","answerMode":"multipleChoice"})", "Greek",
         "Chapter", AnswerMode::multipleChoice},
        {R"({"name":3,"answerMode":"text"})", "", "Week", AnswerMode::typed},
        {R"({"name":"N","answerMode":"typed"})", "N", "Week", AnswerMode::typed},
        {"not json", "", "Week", AnswerMode::typed},
    };
    for (const Case& c : cases) {
        // Set before each hand-over, so a title kept from earlier work would be seen where the
        // file gives none.
        model.setTitle(QStringLiteral("leftover"));
        services.queueImport(ImportKind::deck, c.text);
        // The page follows the queue while it is shown.
        EXPECT_FALSE(services.pendingImport()) << c.text.toStdString();
        EXPECT_EQ(model.step(), Step::aiLoop);
        EXPECT_EQ(model.title(), c.title) << c.text.toStdString();
        EXPECT_EQ(model.unitLabel(), c.unitLabel);
        EXPECT_EQ(model.answerMode(), c.mode);
        EXPECT_EQ(page.loop()->pasted(), c.text);
        EXPECT_FALSE(page.loop()->checked());
        EXPECT_EQ(model.attempts(), 0);
        // The label counts this file's checks, not the last one's.
        EXPECT_EQ(page.loop()->attemptLabel(), QStringLiteral(" "));
        // Raises the attempts, so that the next case shows them going back to 0 with a new file.
        page.loop()->check();
    }

    // Without text the loop keeps what it had.
    services.queueImport(ImportKind::deck, std::nullopt);
    // The title is empty because the last case gave no name, and the pasted text is still that of
    // the last case.
    EXPECT_EQ(model.title(), "");
    EXPECT_EQ(page.loop()->pasted(), "not json");
}

TEST_F(DeckBuilderPageTest, TheLoopChecksWithTheBuildersChoicesAndListsEveryProblemInItsFixup) {
    services.queueImport(ImportKind::deck, QStringLiteral(R"({"name":"Greek","cards":[
        {"id":"1","unit":1,"prompt":"p"},{"id":"2","unit":1,"prompt":"q"}]})"));
    const ImportLoopConfig config = page.deckLoopConfig();
    // The file name offered for dropping is the deck id, here "greek" from the name "Greek", with
    // ".json" added.
    EXPECT_EQ(config.dropName, "greek.json");
    EXPECT_TRUE(config.prompt->contains("greek"));
    EXPECT_EQ(config.help.size(), 4);
    EXPECT_FALSE(page.loop()->check());
    EXPECT_EQ(page.loop()->attempts(), 1);
    // A check made through the loop is counted by the model as well, so the two numbers agree.
    EXPECT_EQ(model.attempts(), 1);
    ASSERT_EQ(page.loop()->problems()->size(), 2);
    // The argument is empty, yet both problems appear: the list is taken from the last check and
    // not from what is passed in.
    const QString fixup = page.loop()->config().fixup({});
    for (const ImportProblem& problem : *page.loop()->problems())
        EXPECT_TRUE(fixup.contains(problem.location + ": " + problem.message));
    EXPECT_EQ(model.step(), Step::aiLoop);
    EXPECT_TRUE(context.fetch<DeckDraft>().isEmpty()) << "nothing is stored before a pass";
}

TEST_F(DeckBuilderPageTest, OtherImportsAreLeftForTheirScreensAndAnEditWinsOverADeckFile) {
    // An import of another kind must stay queued for the screen that handles it, and the builder
    // must not change its step.
    services.queueImport(ImportKind::schedule, QStringLiteral("{}"));
    EXPECT_TRUE(services.pendingImport());
    EXPECT_EQ(model.step(), Step::choose);

    storeDeck(QStringLiteral("greek"), QStringLiteral("Greek"), 2);
    services.setPendingImport(AppServices::PendingImport{ImportKind::deck, std::nullopt});
    services.setDeckBuilderEditing(QStringLiteral("greek"));
    page.applyPending();
    // The deck file is dropped when an edit is waiting too; left queued, it would replace the
    // opened deck later.
    EXPECT_FALSE(services.pendingImport());
    EXPECT_EQ(model.step(), Step::review);
    EXPECT_EQ(model.editingDeckID(), "greek");

    // No deck has this id, so the request stays in the services and the deck already open is left
    // as it is.
    services.setDeckBuilderEditing(QStringLiteral("nowhere"));
    page.applyPending();
    EXPECT_EQ(services.deckBuilderEditing(), "nowhere");
    EXPECT_EQ(model.editingDeckID(), "greek");
}

TEST_F(DeckBuilderPageTest, AnEditWaitingWithADeckFileWinsWhenThePageIsShown) {
    storeDeck(QStringLiteral("greek"), QStringLiteral("Greek"), 2);
    // Both handed over while the page is not shown.
    page.setServices(nullptr);
    services.setPendingImport(AppServices::PendingImport{ImportKind::deck, QStringLiteral("{}")});
    services.setDeckBuilderEditing(QStringLiteral("greek"));
    page.setServices(&services);
    page.applyPending();
    EXPECT_FALSE(services.pendingImport());
    EXPECT_FALSE(services.deckBuilderEditing());
    EXPECT_EQ(model.step(), Step::review);
    EXPECT_EQ(model.editingDeckID(), "greek");
    EXPECT_EQ(model.cardCount(), 2);
}

TEST_F(DeckBuilderPageTest, AHandedDeckFileKeepsTheWorkUnderWayAsADraftFirst) {
    buildByHand(QStringLiteral("Greek"), 2); // its draft from step 2 holds no cards
    // The two typed cards are not in the stored draft yet. They have to be written before the file
    // takes over the model, or they would be lost.
    services.queueImport(ImportKind::deck, QStringLiteral(R"({"name":"Latin"})"));

    EXPECT_EQ(model.step(), Step::aiLoop);
    EXPECT_EQ(model.title(), "Latin");
    EXPECT_EQ(model.cardCount(), 0);
    EXPECT_EQ(model.message(),
              "The deck you were building was saved as a draft. Find it under Choose.");
    const QList<DeckDraft*> drafts = context.fetch<DeckDraft>();
    // The draft from the title step was updated rather than joined by a second one, and its step
    // is now 3, review.
    ASSERT_EQ(drafts.size(), 1);
    EXPECT_EQ(drafts.front()->title(), "Greek");
    EXPECT_EQ(drafts.front()->step(), 3);
    page.continueDraft(drafts.front()->id());
    ASSERT_EQ(model.cardCount(), 2);
    EXPECT_EQ(model.cards().at(1).prompt, "new p2");
}

TEST_F(DeckBuilderPageTest, AHandedDeckFileWaitsWhileTheWorkUnderWayCannotBeKept) {
    buildByHand(QStringLiteral("Greek"), 2);
    // The failure hits the draft save that the hand-over starts, before the file is taken.
    context.failNextSave(diskFull());
    services.queueImport(ImportKind::deck, QStringLiteral(R"({"name":"Latin"})"));

    EXPECT_EQ(model.step(), Step::review);
    EXPECT_EQ(model.cardCount(), 2);
    EXPECT_EQ(model.message(), "The draft could not be saved: disk full");
    // The file stays queued, so neither the cards under way nor the handed file is lost.
    EXPECT_TRUE(services.pendingImport());

    // Once the work is kept and the builder shown again, the file is taken.
    page.backToDecks();
    // The save in backToDecks went through this time, so a new page can take the queued file. That
    // page had no work to keep, hence no message.
    DeckBuilderPage shownAgain{services};
    shownAgain.applyPending();
    EXPECT_EQ(shownAgain.model()->title(), "Latin");
    EXPECT_EQ(shownAgain.model()->step(), Step::aiLoop);
    EXPECT_FALSE(shownAgain.model()->message());
}

TEST_F(DeckBuilderPageTest, TheLatestDraftOfAnEditedDeckIsResumed) {
    storeDeck(QStringLiteral("greek"), QStringLiteral("Greek"), 2);
    // Both drafts name "greek" as their deck and differ in their time by one minute, so the later
    // one must be picked.
    for (const auto& [id, minutes] : {std::pair{"old", 1}, std::pair{"new", 2}}) {
        auto* draft =
            new DeckDraft(QString::fromUtf8(id), QString::fromUtf8(id), QStringLiteral("Week"),
                          AnswerMode::typed, 1, QStringLiteral("greek"), fixture.at(9, minutes));
        context.insert(draft);
    }
    context.save();
    services.setDeckBuilderEditing(QStringLiteral("greek"));
    page.applyPending();
    // The title comes from the draft and not from the stored deck "Greek", so a waiting draft goes
    // before opening the deck afresh.
    EXPECT_EQ(model.title(), "new");
    EXPECT_EQ(model.step(), Step::titleType);
}

TEST_F(DeckBuilderPageTest, BackToDecksKeepsADraftOnlyWhenSomethingWasEntered) {
    page.startOwn();
    page.backToDecks();
    EXPECT_TRUE(context.fetch<DeckDraft>().isEmpty());
    EXPECT_EQ(services.requestedSection(), MainSection::decks);

    page.startOwn();
    // One space is enough to count as something entered here, although the title step would refuse
    // it as a title.
    model.setTitle(QStringLiteral(" "));
    page.backToDecks();
    EXPECT_EQ(context.fetch<DeckDraft>().size(), 1);

    page.continueDraft(context.fetch<DeckDraft>().front()->id());
    // On the choose step nothing is being built, so the changed title is not written and the draft
    // keeps its single space.
    model.setStep(Step::choose);
    model.setTitle(QStringLiteral("changed"));
    page.backToDecks();
    EXPECT_EQ(context.fetch<DeckDraft>().front()->title(), " ");
}

TEST_F(DeckBuilderPageTest, BackToDecksStaysWhileTheDraftCannotBeSaved) {
    buildByHand(QStringLiteral("Greek"), 2);
    const int token = services.navigationToken();
    context.failNextSave(diskFull());
    page.backToDecks();
    EXPECT_EQ(model.message(), "The draft could not be saved: disk full");
    // An unchanged token and no requested section show that the page did not navigate away while
    // its work was unsaved.
    EXPECT_EQ(services.navigationToken(), token);
    EXPECT_FALSE(services.requestedSection());
    EXPECT_EQ(model.cardCount(), 2);

    page.backToDecks();
    EXPECT_EQ(services.navigationToken(), token + 1);
    EXPECT_EQ(services.requestedSection(), MainSection::decks);
    // The second try writes both cards into the draft's file and then navigates.
    EXPECT_EQ(DeckFile::read(*context.fetch<DeckDraft>().front()->fileData()).cards.size(), 2);
}

// The page goes with its view: another section chosen, the window put away,
// Tessilor quitting. What "Back to Decks" would keep is kept then.
TEST_F(DeckBuilderPageTest, ThePageGoingKeepsWhatBackToDecksWouldKeep) {
    struct Case {
        const char* name;
        std::function<void(DeckBuilderPage&)> work;
        qsizetype drafts;
        QString title;     // of the one draft
        qsizetype cards;   // in its file
    };
    // Brings a page to step 4 with two checked cards. A failed assertion in here ends just this
    // helper, and the case then goes on to its own checks.
    const auto checked = [](DeckBuilderPage& builder) {
        builder.startOwn();
        builder.model()->setTitle(QStringLiteral("Capitals"));
        builder.leaveTitleStep(int(Step::aiLoop));
        ASSERT_TRUE(builder.checkDeckText(QStringLiteral(R"({"cards":[
            {"id":"1","unit":1,"prompt":"p1","answer":"a1"},
            {"id":"2","unit":1,"prompt":"p2","answer":"a2"}]})"))
                        .passed);
        builder.deckLoopPassed();
    };
    const QList<Case> cases{
        {"cards typed on step 4 after a check",
         [&](DeckBuilderPage& builder) {
             checked(builder);
             // Rows 0 and 1 hold the checked cards, so the typed ones start at row 2, and the
             // draft must end up with four.
             for (int row = 2; row < 4; ++row) {
                 builder.addCard();
                 builder.setCardPrompt(row, QStringLiteral("typed p%1").arg(row));
                 builder.setCardAnswers(row, QStringLiteral("typed a%1").arg(row));
             }
         },
         1, "Capitals", 4},
        {"an unfinished card",
         [&](DeckBuilderPage& builder) {
             // The third card has no answer, so the deck could not be committed; the draft has to
             // keep it all the same.
             checked(builder);
             builder.addCard();
             builder.setCardPrompt(2, QStringLiteral("no answer yet"));
         },
         1, "Capitals", 3},
        {"step 2 with nothing entered",
         [](DeckBuilderPage& builder) { builder.startOwn(); }, 0, {}, 0},
        {"step 2 with a blank title",
         [](DeckBuilderPage& builder) {
             builder.startOwn();
             builder.model()->setTitle(QStringLiteral(" "));
         },
         1, " ", 0},
        {"step 1 with a resumed draft changed",
         [&](DeckBuilderPage& builder) {
             checked(builder);
             // The page lists its drafts as maps for the view, so the id is read back out of the
             // first one.
             builder.continueDraft(builder.drafts().front().toMap().value("id").toString());
             builder.model()->setStep(Step::choose);
             builder.model()->setTitle(QStringLiteral("changed"));
         },
         1, "Capitals", 2},
        {"a still scene",
         [](DeckBuilderPage& builder) {
             // A scene shown for a snapshot is not the user's work, so closing the page must leave
             // no draft behind.
             builder.setSnapshotScene(QStringLiteral("builder-review"));
             builder.applyPending();
         },
         0, {}, 0},
    };
    for (const Case& c : cases) {
        // Each case gets services and a store of its own, so its drafts can be counted without
        // those of the cases before.
        ServicesFixture other;
        auto going = std::make_unique<DeckBuilderPage>(*other.services);
        c.work(*going);
        // Destroying the page is the step under test; whatever is kept is written here.
        going.reset();

        const QList<DeckDraft*> drafts = other.services->context().fetch<DeckDraft>();
        ASSERT_EQ(drafts.size(), c.drafts) << c.name;
        EXPECT_FALSE(other.services->lastError()) << c.name;
        if (c.drafts == 0)
            continue;
        EXPECT_EQ(drafts.front()->title(), c.title) << c.name;
        // A draft that holds no cards may have no file at all, which is read as zero cards.
        const auto data = drafts.front()->fileData();
        EXPECT_EQ(data ? DeckFile::read(*data).cards.size() : 0, c.cards) << c.name;
    }
}

TEST_F(DeckBuilderPageTest, TypedCardsKeptAsThePageGoesAreInTheirOneDraftWrittenOnce) {
    // The connection ends with this object when the test body does. The fixture's own page is
    // destroyed later, and a save then must not reach a counter that no longer exists.
    QObject scope;
    int saves = 0;
    QObject::connect(&context, &ModelContext::didSave, &scope, [&saves] { ++saves; });
    auto going = std::make_unique<DeckBuilderPage>(services);
    going->startOwn();
    going->model()->setTitle(QStringLiteral("Latin"));
    going->leaveTitleStep(int(Step::review));
    for (int row = 0; row < 2; ++row) {
        going->addCard();
        going->setCardPrompt(row, QStringLiteral("typed p%1").arg(row));
        going->setCardAnswers(row, QStringLiteral("typed a%1").arg(row));
    }
    const QString id = *going->model()->draftID();
    // Leaves out the save made on the title step, so the count covers just what closing the page
    // writes.
    saves = 0;
    going.reset();
    EXPECT_EQ(saves, 1);
    const QList<DeckDraft*> drafts = context.fetch<DeckDraft>();
    ASSERT_EQ(drafts.size(), 1);
    EXPECT_EQ(drafts.front()->id(), id) << "the draft of step 2, not a new one";
    EXPECT_EQ(drafts.front()->step(), 3);

    // Shown again, the draft resumes with both cards; leaving it untouched
    // writes nothing.
    going = std::make_unique<DeckBuilderPage>(services);
    going->continueDraft(id);
    ASSERT_EQ(going->model()->cardCount(), 2);
    EXPECT_EQ(going->model()->cards().at(1).prompt, "typed p1");
    EXPECT_EQ(going->model()->cards().at(1).answer, "typed a1");
    // Nothing was changed after resuming, so closing must not write, and the count stays at 1.
    going.reset();
    EXPECT_EQ(saves, 1);

    // "Back to Decks" keeps an edit once; the page going after it adds nothing.
    going = std::make_unique<DeckBuilderPage>(services);
    going->continueDraft(id);
    // One edit makes the draft differ from what is stored. backToDecks writes it, and the page
    // must then know that nothing is left to save.
    going->setCardHint(0, QStringLiteral("a hint"));
    going->backToDecks();
    EXPECT_EQ(saves, 2);
    going.reset();
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(context.fetch<DeckDraft>().size(), 1);
}

TEST_F(DeckBuilderPageTest, WorkThatCannotBeKeptAsThePageGoesIsReportedAndItsDraftStays) {
    auto going = std::make_unique<DeckBuilderPage>(services);
    going->startOwn();
    going->model()->setTitle(QStringLiteral("Latin"));
    going->leaveTitleStep(int(Step::review));
    going->addCard();
    going->setCardPrompt(0, QStringLiteral("amo"));
    // Set right before the page is destroyed, so the failure hits the save made on closing and not
    // the one from the title step.
    context.failNextSave(diskFull());
    going.reset();

    // The model and its message go with the page, so the failure has to be reported through the
    // services, which live on.
    EXPECT_EQ(services.lastError(), "The draft could not be saved: disk full");
    EXPECT_FALSE(context.hasChanges());
    // Read through a fresh context, to show what the store holds: the draft with its title but
    // without the card typed afterwards.
    const auto reopened = fixture.store.open();
    const QList<DeckDraft*> drafts = reopened->fetch<DeckDraft>();
    ASSERT_EQ(drafts.size(), 1);
    EXPECT_EQ(drafts.front()->title(), "Latin");
    EXPECT_FALSE(drafts.front()->fileData()) << "the draft stays as step 2 left it";
}

TEST_F(DeckBuilderPageTest, TheTitleStepRefusesABlankTitle) {
    page.startOwn();
    model.setTitle(QStringLiteral("   "));
    page.leaveTitleStep(int(Step::review));
    EXPECT_EQ(model.message(), "Give the deck a title first.");
    EXPECT_EQ(model.step(), Step::titleType);
    EXPECT_TRUE(context.fetch<DeckDraft>().isEmpty());

    // Spaces alone are refused, but a line break counts as a title, the same rule as for prompts
    // and answers. Going on also clears the earlier message.
    model.setTitle(QStringLiteral("\n"));
    page.leaveTitleStep(int(Step::aiLoop));
    EXPECT_FALSE(model.message());
    EXPECT_EQ(model.step(), Step::aiLoop);
    ASSERT_EQ(context.fetch<DeckDraft>().size(), 1);
    EXPECT_EQ(context.fetch<DeckDraft>().front()->step(), 2);
}

TEST_F(DeckBuilderPageTest, TheStatusNamesTheFirstIncompleteCardOrCountsTheUnits) {
    page.startOwn();
    model.setTitle(QStringLiteral("T"));
    // The unit label is written in lower case in the status and gets an "s" for more than one: "1
    // chapter", "2 chapters".
    model.setUnitLabel(QStringLiteral("Chapter"));
    page.leaveTitleStep(int(Step::review));
    EXPECT_EQ(page.listStatus(), "No cards yet · add one or go back for AI help");
    page.addCard();
    // Problems are named one at a time with the prompt first; once it is filled in, the missing
    // answer is named. Committing stays blocked meanwhile.
    EXPECT_EQ(page.listStatus(), "Card 1 has no prompt");
    EXPECT_FALSE(page.canCommit());
    page.setCardPrompt(0, QStringLiteral("p"));
    EXPECT_EQ(page.listStatus(), "Card 1 has no answer");
    page.setCardAnswers(0, QStringLiteral("a"));
    EXPECT_EQ(page.listStatus(), "Passed · 1 card · 1 chapter");
    // A unit without cards is counted too, and it does not stop the deck from being committed.
    page.addUnit();
    EXPECT_EQ(page.listStatus(), "Passed · 1 card · 2 chapters");
    EXPECT_TRUE(page.canCommit());
}

TEST_F(DeckBuilderPageTest, APastedFileThatPassesBecomesTheCardsOfADraftOnStepFour) {
    page.startOwn();
    model.setTitle(QStringLiteral("Greek"));
    page.leaveTitleStep(int(Step::aiLoop));

    // An empty paste fails with problems and without a summary, and it still counts as an attempt.
    const auto empty = page.checkDeckText(QString());
    EXPECT_FALSE(empty.passed);
    EXPECT_FALSE(empty.problems.isEmpty());
    EXPECT_EQ(empty.summary, "");
    EXPECT_EQ(model.attempts(), 1);
    EXPECT_EQ(model.step(), Step::aiLoop);

    // The file has neither name nor id nor units. The builder's own choices fill the gaps, so it
    // passes, and the one unit its card names is counted.
    const auto one = page.checkDeckText(
        QStringLiteral(R"({"cards":[{"id":"1","unit":1,"prompt":"p","answer":"a"}]})"));
    EXPECT_TRUE(one.passed);
    EXPECT_EQ(one.summary, "1 card · 1 unit");

    const auto three =
        page.checkDeckText(QStringLiteral(R"({"units":[{"index":1},{"index":2}],"cards":[
        {"id":"1","unit":1,"prompt":"p1","answer":"a"},{"id":"2","unit":2,"prompt":"p2","answer":"b"},
        {"id":"3","unit":2,"prompt":"p3","answer":"c"}]})"));
    ASSERT_TRUE(three.passed);
    EXPECT_EQ(three.summary, "3 cards · 2 units");
    // The second passing file replaces the first, so the draft holds three cards and not four.
    page.deckLoopPassed();
    EXPECT_EQ(model.step(), Step::review);
    EXPECT_EQ(model.cardCount(), 3);
    const QList<DeckDraft*> drafts = context.fetch<DeckDraft>();
    ASSERT_EQ(drafts.size(), 1);
    EXPECT_EQ(drafts.front()->step(), 3);
    // The empty paste and the two files that passed make three attempts, and the draft stores that
    // number.
    EXPECT_EQ(drafts.front()->attempts(), 3);
    EXPECT_EQ(DeckFile::read(*drafts.front()->fileData()).cards.size(), 3);
}

TEST_F(DeckBuilderPageTest, ACuratedSetIsSwitchedOnAndRemovedAgain) {
    const CuratedSet& set = CuratedSet::catalogue().front();
    ASSERT_TRUE(set.url()) << "the curated files are compiled in";
    page.switchOn(set.id);
    const Deck* deck = TessilorStore::deck(set.id, context);
    ASSERT_TRUE(deck);
    EXPECT_TRUE(deck->enabled());
    EXPECT_TRUE(model.message()->startsWith(set.name + ": "));
    // The list for the view has the first set of the catalogue in front, so its first row can be
    // checked for the set switched on here.
    EXPECT_TRUE(page.curated().front().toMap().value("on").toBool());

    // Asking just marks the row. keep() withdraws the question with the deck untouched, and
    // removeCurated() does the removal, so the test asks a second time.
    page.askRemove(set.id);
    EXPECT_TRUE(page.curated().front().toMap().value("removing").toBool());
    page.keep();
    EXPECT_TRUE(TessilorStore::deck(set.id, context));
    page.askRemove(set.id);
    page.removeCurated(set.id);
    EXPECT_FALSE(TessilorStore::deck(set.id, context));
    EXPECT_FALSE(page.curated().front().toMap().value("on").toBool());
    EXPECT_EQ(model.message(), set.name + " removed. Switch it on again any time.");
}

TEST_F(DeckBuilderPageTest, ACuratedSetIsReportedRemovedOnlyOnceTheStoreKeptIt) {
    const CuratedSet& set = CuratedSet::catalogue().front();
    page.switchOn(set.id);
    // Switching on left a message of its own. Comparing with it later shows that a failed removal
    // does not announce success.
    const std::optional<QString> before = model.message();
    page.askRemove(set.id);
    context.failNextSave(diskFull());
    page.removeCurated(set.id);
    EXPECT_EQ(services.lastError(), "disk full");
    EXPECT_EQ(model.message(), before);
    EXPECT_TRUE(TessilorStore::deck(set.id, context));
    EXPECT_FALSE(context.hasChanges());
    EXPECT_TRUE(page.curated().front().toMap().value("on").toBool());
    // The question is closed even though the removal failed, so the row is shown as switched on
    // again, ready to be asked anew.
    EXPECT_FALSE(page.curated().front().toMap().value("removing").toBool());
}

TEST_F(DeckBuilderPageTest, ADraftIsDroppedFromTheListOnlyOnceTheStoreKeptItsRemoval) {
    page.startOwn();
    model.setTitle(QStringLiteral("Capitals"));
    page.leaveTitleStep(int(Step::review));
    // Leaving the title step put one draft in both the store and the page's list; the two have to
    // stay in step from here on.
    ASSERT_EQ(page.drafts().size(), 1);
    const QString id = page.drafts().front().toMap().value("id").toString();

    context.failNextSave(diskFull());
    page.deleteDraft(id);
    EXPECT_EQ(services.lastError(), "disk full");
    EXPECT_FALSE(context.hasChanges());
    // The list must still show the draft after the failed save, because the store still has it.
    EXPECT_EQ(page.drafts().size(), 1);
    EXPECT_EQ(context.fetch<DeckDraft>().size(), 1);

    // The failure applied to one save, so the same call now goes through and the draft leaves both
    // places.
    page.deleteDraft(id);
    EXPECT_TRUE(page.drafts().isEmpty());
    EXPECT_TRUE(context.fetch<DeckDraft>().isEmpty());
    EXPECT_EQ(model.step(), Step::review) << "deleting a draft leaves the builder's work alone";
}

TEST_F(DeckBuilderPageTest, ASwitchOnThatCannotBeSavedLeavesTheSetOff) {
    const CuratedSet& set = CuratedSet::catalogue().front();
    // The set's deck is created and then rolled back when the save fails, so neither the context
    // nor the row in the list may show it as on.
    context.failNextSave(diskFull());
    page.switchOn(set.id);
    EXPECT_EQ(services.lastError(), "disk full");
    EXPECT_FALSE(TessilorStore::deck(set.id, context));
    EXPECT_FALSE(context.hasChanges());
    EXPECT_FALSE(page.curated().front().toMap().value("on").toBool());
}

} // namespace
