/*
 * Exercises a DeckBuilderModel on its own, with no page around it, and then the CardEdits
 * functions that turn typed text into card fields. The model tests share a clock the test can move
 * and a temporary store with one open context, which the draft tests write to and fetch from. Work
 * enters through setters, a pasted file that is validated, or a loaded draft. It is read back as a
 * deck id, problems, a built file or a stored draft. The card edit tests need no store, because an
 * edit takes a card and returns a changed copy.
 */
#include "ui/builder/DeckBuilderModel.h"

#include "db/FetchRequest.h"
#include "db/StoreError.h"
#include "db/TempStore.h"
#include "model/DeckDraft.h"
#include "store/MigrationPlan.h"
#include "ui/builder/CardEdits.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// A fixed UTC instant, so that ids made from the clock can be worked out in the test.
const QDateTime t0{QDate(2025, 3, 10), QTime(12, 0), Qt::UTC};

// An answer of QString() is present but empty, while std::nullopt would be no answer at all; the
// card edit tests rely on the difference.
DeckFile::Card card(const QString& id, qint64 unit, const QString& prompt,
                    std::optional<QString> answer, std::optional<QStringList> accepted = {}) {
    DeckFile::Card c;
    c.id = id;
    c.unit = unit;
    c.prompt = prompt;
    c.answer = std::move(answer);
    c.acceptedAnswers = std::move(accepted);
    return c;
}

// The model's clock reads `now` at the time of the call, so assigning `now` moves the model's
// time. The store is declared before the context, so the context is destroyed first.
class DeckBuilderModelTest : public ::testing::Test {
protected:
    QDateTime now = t0;
    DeckBuilderModel model{[this] { return now; }};
    TempStore store{TessilorSchemaV4::models()};
    std::unique_ptr<ModelContext> context = store.open();

    QList<DeckDraft*> drafts() { return context->fetch<DeckDraft>(); }
};

TEST_F(DeckBuilderModelTest, TheDeckIDFollowsTheEditedDeckThenTheAdoptedFileThenTheTitle) {
    model.setTitle(QStringLiteral("Greek Vocabulary"));
    EXPECT_EQ(model.deckID(), "greek-vocabulary");

    // A title with nothing usable for a slug falls back to "deck-" plus the clock's seconds. The
    // id is worked out on each call, so one second later it ends one higher.
    model.setTitle(QStringLiteral("!!!"));
    EXPECT_EQ(model.deckID(), "deck-" + QString::number(t0.toSecsSinceEpoch()));
    now = t0.addSecs(1);
    EXPECT_EQ(model.deckID(), "deck-" + QString::number(t0.toSecsSinceEpoch() + 1));

    // Once a checked file is adopted, its own id and name replace what the title gave: "!!!"
    // becomes "Other" and the id "other".
    model.setPasted(QStringLiteral(
        R"({"id":"other","name":"Other","unitLabel":"Week","cards":[{"id":"1","unit":1,"prompt":"p","answer":"a"}]})"));
    model.validate();
    ASSERT_TRUE(model.validation()->passed());
    EXPECT_EQ(model.deckID(), "other");
    EXPECT_EQ(model.title(), "Other");
    EXPECT_EQ(model.cardCount(), 1);
    EXPECT_EQ(model.attempts(), 1);
}

TEST_F(DeckBuilderModelTest, ACheckWithoutADeckFileChangesNothingButTheAttemptsAndResult) {
    // The card set here must outlive the failed check; text that is not JSON yields problems but
    // is not adopted.
    model.setCards({card("1", 1, "p", "a")});
    model.setPasted(QStringLiteral("not json"));
    model.validate();
    EXPECT_EQ(model.attempts(), 1);
    ASSERT_TRUE(model.validation());
    EXPECT_FALSE(model.validation()->problems.isEmpty());
    EXPECT_EQ(model.cardCount(), 1);
    EXPECT_EQ(model.step(), DeckBuilderModel::Step::choose);
}

TEST_F(DeckBuilderModelTest, NextCardIDIsTheFirstFreeNumberFromTheCountPlusOne) {
    // The search starts at the count plus one and does not fill gaps below it. With {"2"} it
    // starts at 2, finds it taken and gives 3; with {"2", "3"} it starts at 3 and gives 4,
    // although 1 is free.
    const QList<std::pair<QStringList, QString>> cases{
        {{"1", "2", "3"}, "4"}, {{"2"}, "3"}, {{"2", "3"}, "4"}, {{}, "1"}};
    for (const auto& [ids, expected] : cases) {
        QList<DeckFile::Card> cards;
        for (const QString& id : ids)
            cards.append(card(id, 1, "p", "a"));
        model.setCards(cards);
        EXPECT_EQ(model.nextCardID(), expected) << ids.join(',').toStdString();
    }
}

TEST_F(DeckBuilderModelTest, AddCardMakesUnitOneWhenThereIsNoneAndOpensTheCard) {
    model.addCard();
    ASSERT_EQ(model.units().size(), 1);
    EXPECT_EQ(model.units().front(), (DeckFile::Unit{1, QStringLiteral("Week 1")}));
    ASSERT_EQ(model.cardCount(), 1);
    EXPECT_EQ(model.cards().front().id, "1");
    // The new card's answer is present but empty, which differs from an absent one. The missing
    // prompt is the one problem named for the card, although its answer is empty too.
    EXPECT_EQ(model.cards().front().answer, QString());
    EXPECT_EQ(model.editingRow(), 0);
    EXPECT_EQ(model.cardProblems(), QStringList{"Card 1 has no prompt"});

    model.addUnit();
    EXPECT_EQ(model.units().back(), (DeckFile::Unit{2, QStringLiteral("Week 2")}));
    // A row past the end is ignored. Removing the row that is open also closes the editor, so
    // editingRow does not point at a card that is gone.
    model.removeCard(5);
    EXPECT_EQ(model.cardCount(), 1);
    model.removeCard(0);
    EXPECT_EQ(model.cardCount(), 0);
    EXPECT_FALSE(model.editingRow());
}

TEST_F(DeckBuilderModelTest, TheBuiltFileWaitsForEveryPromptAndAnswer) {
    QList<DeckFile::Card> cards;
    for (int i = 1; i <= 10; ++i)
        cards.append(card(QString::number(i), 1, "p", "a"));
    model.setCards(cards);
    EXPECT_TRUE(model.builtFile());

    // Spaces alone count as no prompt, and one such card is enough to hold back the built file.
    cards[4].prompt = QStringLiteral("   ");
    model.setCards(cards);
    EXPECT_FALSE(model.builtFile());
    EXPECT_EQ(model.cardProblems(), QStringList{"Card 5 has no prompt"});

    // A lone line break does count as a prompt, so card 5 drops out of the problems and card 7,
    // whose answer is a space, is the one left.
    cards[4].prompt = QStringLiteral("\n");
    cards[6].answer = QStringLiteral(" ");
    model.setCards(cards);
    EXPECT_FALSE(model.builtFile());
    EXPECT_EQ(model.cardProblems(), QStringList{"Card 7 has no answer"});
}

TEST_F(DeckBuilderModelTest, TheFileListsEveryUnitItsCardsNameInOrder) {
    // The model knows unit 2, while the cards name 3 and 1. The file gets the union sorted by
    // index, the missing names are made from the unit label, and the first unit becomes the
    // current one.
    model.setUnits({DeckFile::Unit{2, QStringLiteral("Week 2")}});
    const DeckFile file = model.makeFile({card("1", 3, "p", "a"), card("2", 1, "p", "a")});
    ASSERT_TRUE(file.units);
    const QList<DeckFile::Unit> expected{{1, QStringLiteral("Week 1")},
                                         {2, QStringLiteral("Week 2")},
                                         {3, QStringLiteral("Week 3")}};
    EXPECT_EQ(*file.units, expected);
    EXPECT_EQ(file.currentUnit, 1);
    EXPECT_EQ(file.name, "Untitled deck");
    EXPECT_FALSE(file.groups);
    EXPECT_EQ(file.answerMode, AnswerMode::typed);
}

TEST_F(DeckBuilderModelTest, SavingTwiceUpdatesOneDraftThatReopensWhereItWasLeft) {
    model.setTitle(QStringLiteral("Greek"));
    model.setStep(DeckBuilderModel::Step::review);
    model.setCards({card("1", 1, "λόγος", "word")});
    // The first save makes the draft and its id; the second finds that draft by the id the model
    // kept, so one row remains with the newer title.
    ASSERT_TRUE(model.saveDraft(*context, t0));
    const QString id = *model.draftID();
    EXPECT_TRUE(QRegularExpression("^draft-[0-9a-f]{8}$").match(id).hasMatch()) << id.toStdString();
    model.setTitle(QStringLiteral("Greek 2"));
    ASSERT_TRUE(model.saveDraft(*context, t0.addSecs(5)));
    ASSERT_EQ(drafts().size(), 1);
    EXPECT_EQ(drafts().front()->title(), "Greek 2");
    // Steps are stored as numbers, and review is 3.
    EXPECT_EQ(drafts().front()->step(), 3);

    DeckBuilderModel resumed{[this] { return now; }};
    resumed.loadDraft(*drafts().front());
    EXPECT_EQ(resumed.step(), DeckBuilderModel::Step::review);
    EXPECT_EQ(resumed.cards(), model.cards());
    EXPECT_EQ(resumed.draftID(), id);
}

TEST_F(DeckBuilderModelTest, ADraftOfAnUnknownStepReopensOnTheTitleStep) {
    // One value above the known steps and one below, so both ends of the range check are covered.
    for (qint64 step : {7, -1}) {
        DeckDraft draft(QStringLiteral("draft-x"), QStringLiteral("T"), QStringLiteral("Week"),
                        AnswerMode::typed, step, std::nullopt, t0);
        model.loadDraft(draft);
        EXPECT_EQ(model.step(), DeckBuilderModel::Step::titleType) << step;
    }
}

TEST_F(DeckBuilderModelTest, ADraftWithoutCardsNeverCarriesTheCardsOfEarlierWork) {
    // Leaves cards and units in the model, so that loading a draft without a file has something to
    // clear.
    model.setCards({card("1", 1, "other deck's card", "a")});
    model.setUnits({DeckFile::Unit{1, QStringLiteral("Week 1")}});
    DeckDraft draft(QStringLiteral("draft-x"), QStringLiteral("T"), QStringLiteral("Week"),
                    AnswerMode::typed, 1, std::nullopt, t0);
    model.loadDraft(draft);
    EXPECT_TRUE(model.cards().isEmpty());
    EXPECT_TRUE(model.units().isEmpty());
    EXPECT_FALSE(model.sourceID());
}

TEST_F(DeckBuilderModelTest, ADraftThatCannotBeSavedIsRolledBackAndSaysWhy) {
    model.setTitle(QStringLiteral("Greek"));
    // Makes the next save fail. The new draft must then be rolled back, or it would stay pending
    // in the context and go out with a later save.
    context->failNextSave(
        StoreError::store(StoreError::injectedFailure, QStringLiteral("disk full")));
    EXPECT_FALSE(model.saveDraft(*context, t0));
    EXPECT_EQ(model.message(), "The draft could not be saved: disk full");
    EXPECT_FALSE(context->hasChanges());
    EXPECT_TRUE(drafts().isEmpty());
}

TEST_F(DeckBuilderModelTest, TheFixupPromptListsEveryProblemOfTheLastCheck) {
    // Thirty cards without an answer give one problem each, enough to show up a prompt that cuts
    // its list short.
    QStringList cards;
    for (int i = 1; i <= 30; ++i)
        cards.append(QStringLiteral(R"({"id":"%1","unit":1,"prompt":"p%1"})").arg(i));
    model.setPasted(
        QStringLiteral(R"({"name":"N","unitLabel":"Week","cards":[%1]})").arg(cards.join(',')));
    model.validate();
    ASSERT_EQ(model.validation()->problems.size(), 30);
    const QString prompt = model.fixupPrompt();
    for (const auto& problem : model.validation()->problems)
        EXPECT_TRUE(prompt.contains("- " + problem.location + ": " + problem.message));
}

TEST_F(DeckBuilderModelTest, SettersNotifyOnlyOnAChange) {
    QSignalSpy title(&model, &DeckBuilderModel::titleChanged);
    QSignalSpy subtitle(&model, &DeckBuilderModel::subtitleChanged);
    // The first call changes the title and the second repeats it, so one signal is expected. A
    // title change also announces the subtitle, even on the step where the subtitle is a fixed
    // text without the title.
    model.setTitle(QStringLiteral("A"));
    model.setTitle(QStringLiteral("A"));
    EXPECT_EQ(title.count(), 1);
    EXPECT_EQ(subtitle.count(), 1);
    EXPECT_EQ(model.subtitle(),
              "Select from curated sets of questions and answers or build your own");
    model.setStep(DeckBuilderModel::Step::titleType);
    EXPECT_EQ(model.subtitle(), "Build my own · A");
}

// --- Card edits ---

TEST(CardEditsTest, AnswersAreSplitAtCommasTrimmedAndTheFirstIsShownOnAMiss) {
    const DeckFile::Card blank = card("1", 1, "p", QString());
    // The split gives " a ", " b", "" and " c "; trimming and dropping the empty piece leaves a,
    // b, c. The first becomes the answer and the rest the accepted answers.
    const DeckFile::Card c = CardEdits::edited(blank, {.answers = QStringLiteral(" a , b,, c ")});
    EXPECT_EQ(c.answer, "a");
    EXPECT_EQ(c.acceptedAnswers, (QStringList{"b", "c"}));
    EXPECT_EQ(CardEdits::answersText(c), "a, b, c");

    // A repeated answer stays in the accepted list right after the edit but is shown once. The
    // following edit of the hint drops the list, since it held nothing besides the answer.
    const DeckFile::Card twice = CardEdits::edited(blank, {.answers = QStringLiteral("a, a")});
    EXPECT_EQ(twice.acceptedAnswers, QStringList{"a"});
    EXPECT_EQ(CardEdits::answersText(twice), "a");
    EXPECT_FALSE(CardEdits::edited(twice, {.hint = QStringLiteral("h")}).acceptedAnswers);

    // An edit field set to an empty string clears the answer, whereas a field left out of the edit
    // leaves the card's value alone.
    const DeckFile::Card none = CardEdits::edited(blank, {.answers = QString()});
    EXPECT_FALSE(none.answer);
    EXPECT_FALSE(none.acceptedAnswers);
}

TEST(CardEditsTest, EmptyHintsAndWrongOptionsBecomeAbsentAndOthersSurviveEdits) {
    DeckFile::Card c = card("1", 1, "p", QStringLiteral("a"));
    c.distractors = QStringList{"x", "y", "z"};
    c.hint = QStringLiteral("h");
    // The prompt is kept exactly as typed, spaces included, so that text is not altered under the
    // user's hands; judging it blank is left to the model's problems.
    const DeckFile::Card prompted = CardEdits::edited(c, {.prompt = QStringLiteral("   ")});
    EXPECT_EQ(prompted.prompt, "   ");
    EXPECT_EQ(prompted.distractors, c.distractors);
    EXPECT_EQ(prompted.hint, "h");
    EXPECT_FALSE(CardEdits::edited(c, {.hint = QString()}).hint);
    // Splitting " , " leaves no options after trimming, so the list becomes absent rather than
    // empty.
    EXPECT_FALSE(CardEdits::edited(c, {.distractors = QStringLiteral(" , ")}).distractors);
    EXPECT_EQ(CardEdits::edited(c, {.unit = 4}).unit, 4);
}

} // namespace
