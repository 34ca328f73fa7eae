// The decks screen's model over a real store: which deck shows, shares,
// deleting, the header acting on its own deck, units, and the curated decks.
#include "DecksFixture.h"

#include "import/CuratedSet.h"
#include "store/StoreContainer.h"
#include "ui/decks/CardTableModel.h"

#include "model/AppState.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Shared by the tests that make a save fail, so the text shown can be compared with its what().
const StoreError refused = StoreError::store(StoreError::invalidRecord, QStringLiteral("disk full"));

// Finds a deck's row by id in the list the screen shows. An unknown id gives an empty map, whose
// values read as empty, zero or false.
QVariantMap rowOf(const DecksModel& model, const QString& id) {
    for (const QVariant& row : model.decks()) {
        if (row.toMap().value(QStringLiteral("id")).toString() == id)
            return row.toMap();
    }
    return {};
}

// A deck that is not listed reads as 0 too, the same as one without a share.
int shareOf(const DecksModel& model, const QString& id) {
    return rowOf(model, id).value(QStringLiteral("share")).toInt();
}

struct DecksModelTest : DecksFixture, ::testing::Test {};

TEST_F(DecksModelTest, ShowsTheClickedDeckElseTheHeaviestEnabledElseTheFirst) {
    addDeck("b", 1.0);
    addDeck("a", 1.0);
    EXPECT_EQ(screen().shownDeckID(), "a"); // equal weights: the first by name

    // Added after the model was built: the default follows each save as long as no deck has been
    // clicked.
    addDeck("c", 2.0);
    EXPECT_EQ(screen().shownDeckID(), "c");
    EXPECT_TRUE(rowOf(screen(), "c").value("selected").toBool());

    screen().select("b");
    EXPECT_EQ(screen().shownDeckID(), "b");
    // An id that matches no deck drops the earlier click on b as well, so the heaviest deck shows
    // again.
    screen().select("gone");
    EXPECT_EQ(screen().shownDeckID(), "c");
}

TEST_F(DecksModelTest, AnOnlyDisabledDeckIsShownWithNoShare) {
    addDeck("solo", 3.0, false);
    EXPECT_EQ(screen().shownDeckID(), "solo");
    EXPECT_EQ(shareOf(screen(), "solo"), 0);
    EXPECT_FALSE(screen().shown().value("adjustable").toBool());
}

TEST_F(DecksModelTest, SharesRoundToAHundredAndDisabledDecksShowNone) {
    addDeck("a");
    addDeck("b");
    addDeck("c");
    addDeck("d", 50.0, false);
    // Three equal weights are 33.33 percent each; rounded down they make 99, and the point left
    // over goes to the first. The disabled deck's weight of 50 stays out of the total.
    EXPECT_EQ(shareOf(screen(), "a"), 34);
    EXPECT_EQ(shareOf(screen(), "b"), 33);
    EXPECT_EQ(shareOf(screen(), "c"), 33);
    EXPECT_EQ(shareOf(screen(), "d"), 0);
}

TEST_F(DecksModelTest, SettingAShareRebalancesTheOtherEnabledDecksOnly) {
    Deck* a = addDeck("a", 20.0);
    Deck* b = addDeck("b", 30.0);
    Deck* c = addDeck("c", 10.0);
    Deck* d = addDeck("d", 50.0, false);
    // The 60 points left are split between b and c in their old ratio of 30 to 10, giving 45 and
    // 15. Enabled weights then add up to 100, while d, switched off, keeps its 50.
    screen().applyShare("a", 40);
    EXPECT_DOUBLE_EQ(a->mixWeight(), 40);
    EXPECT_DOUBLE_EQ(b->mixWeight(), 45);
    EXPECT_DOUBLE_EQ(c->mixWeight(), 15);
    EXPECT_DOUBLE_EQ(d->mixWeight(), 50);
    EXPECT_FALSE(context().hasChanges());
}

TEST_F(DecksModelTest, ADragOfTheDefaultDecksShareKeepsActingOnThatDeck) {
    Deck* a = addDeck("a", 60.0);
    Deck* b = addDeck("b", 40.0);
    ASSERT_EQ(screen().shownDeckID(), "a");

    // Each step of the slider: b outweighs a after the first.
    screen().applyShare(screen().shownDeckID(), 30);
    // After the first step the weights are 30 and 70. If the screen fell back to the heaviest deck
    // now, this call would set b to 20 instead of a.
    screen().applyShare(screen().shownDeckID(), 20);

    EXPECT_EQ(screen().shownDeckID(), "a");
    EXPECT_DOUBLE_EQ(a->mixWeight(), 20);
    EXPECT_DOUBLE_EQ(b->mixWeight(), 80);
}

TEST_F(DecksModelTest, SwitchingADeckOffKeepsEveryWeight) {
    Deck* a = addDeck("a", 30.0);
    addDeck("b", 70.0);
    screen().setDeckEnabled("a", false);
    EXPECT_FALSE(a->enabled());
    EXPECT_DOUBLE_EQ(a->mixWeight(), 30);
    // The only enabled deck has the whole share, 70 of 70, though its stored weight has not moved.
    // That is why a comes back at exactly 30 of 100.
    EXPECT_EQ(shareOf(screen(), "b"), 100);
    screen().setDeckEnabled("a", true);
    EXPECT_EQ(shareOf(screen(), "a"), 30);
}

TEST_F(DecksModelTest, AFailedSaveIsUndoneAndShown) {
    Deck* a = addDeck("a");
    // Only the next save fails. The change has to be rolled back in the object and in the context,
    // and the screen has to read the stored mode again.
    context().failNextSave(refused);
    screen().setAnswerMode("a", 1);
    EXPECT_EQ(a->answerModeRaw(), "typed");
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(services->lastError().value_or(QString()), QString::fromUtf8(refused.what()));
    EXPECT_EQ(screen().shown().value("answerMode").toInt(), 0);
}

TEST_F(DecksModelTest, DeletingTakesTwoClicksAndReportsOnlyWhatWasSaved) {
    addDeck("a", 2.0, true, "Spanish");
    addDeck("b", 1.0);
    screen().deleteTapped("a");
    EXPECT_TRUE(screen().confirmDelete());
    // Selecting another deck withdraws the question, and coming back does not ask it again, so the
    // next tap on a is once more a first tap.
    screen().select("b");
    EXPECT_FALSE(screen().confirmDelete());
    screen().select("a");

    screen().deleteTapped("a");
    // Set between the two taps, so that it meets the save of the deletion itself.
    context().failNextSave(refused);
    screen().deleteTapped("a");
    EXPECT_TRUE(screen().message().isEmpty());
    EXPECT_TRUE(services->lastError().has_value());
    EXPECT_EQ(screen().shownDeckID(), "a");
    EXPECT_NE(TessilorStore::deck("a", context()), nullptr);

    screen().deleteTapped("a");
    screen().deleteTapped("a");
    // The message uses the deck's name, not its id, and appears only now that the deletion is
    // stored.
    EXPECT_EQ(screen().message(), "Spanish deleted.");
    EXPECT_EQ(screen().shownDeckID(), "b");
    EXPECT_EQ(TessilorStore::deck("a", context()), nullptr);
}

TEST_F(DecksModelTest, DeletingTheDeckOfTheOpenCardClosesItsSheet) {
    Deck* a = addDeck("a", 2.0);
    addDeck("b", 1.0);
    addCard(a, "c1", {"cat"});
    ASSERT_EQ(screen().shownDeckID(), "a"); // shown by default, never clicked
    screen().beginCardEdit(Card::makeKey("a", "c1"));
    ASSERT_TRUE(screen().editing());

    // An open sheet otherwise keeps its deck shown; deleting that deck has to let go of both, or
    // the sheet would hold a card that is gone.
    screen().deleteTapped("a");
    screen().deleteTapped("a");
    EXPECT_FALSE(screen().editing());
    EXPECT_EQ(screen().shownDeckID(), "b");
}

TEST_F(DecksModelTest, MakingAUnitCurrentRestampsEveryUnit) {
    Deck* deck = addDeck("a");
    Unit* one = addUnit(deck, 1, "Week 1");
    Unit* two = addUnit(deck, 2, "Week 2");
    Unit* three = addUnit(deck, 3, "Week 3");
    screen().setUnitPickerOpen(true);
    // One call moves the index, restamps the units and closes the picker. Units below the picked
    // index become done, the picked one inProgress and those above it future; all three were
    // stored as future.
    screen().pickUnit("a", 2);
    EXPECT_EQ(deck->currentUnitIndex(), 2);
    EXPECT_EQ(one->statusRaw(), "done");
    EXPECT_EQ(two->statusRaw(), "inProgress");
    EXPECT_EQ(three->statusRaw(), "future");
    EXPECT_FALSE(screen().unitPickerOpen());
    const QVariantMap strip = screen().shown().value("strip").toMap();
    EXPECT_EQ(strip.value("summary").toString(), "Week 2 in progress \u00B7 1 done \u00B7 1 not yet");
    EXPECT_EQ(rowOf(screen(), "a").value("position").toString(), "Week 2 of 3 \u00B7 typed");
}

TEST_F(DecksModelTest, TheBuilderOpensForANewDeckOrTheShownOne) {
    addDeck("a");
    // Compared by difference, so the test does not depend on where the token starts.
    const int token = services->navigationToken();
    screen().editInBuilder("a");
    EXPECT_EQ(services->deckBuilderEditing().value_or(QString()), "a");
    EXPECT_EQ(services->requestedSection(), MainSection::deckBuilder);
    EXPECT_EQ(services->navigationToken(), token + 1);
    EXPECT_FALSE(context().hasChanges());
    // The section is already the builder, yet the token rises again: each request counts, even for
    // the same place. The id left by the edit before has to be cleared, or the builder would open
    // on deck a.
    screen().openBuilder();
    EXPECT_FALSE(services->deckBuilderEditing().has_value());
    EXPECT_EQ(services->navigationToken(), token + 2);
}

TEST_F(DecksModelTest, TheTableShowsEightyRowsUntilAllAreAskedFor) {
    Deck* deck = addDeck("a");
    // One card more than the limit. They are inserted directly because addCard would save 81
    // times.
    for (int i = 0; i < 81; ++i)
        context().insert(new Card("a", QStringLiteral("c%1").arg(i), 1, "P", {"x"}, std::nullopt,
                                  std::nullopt, {}));
    // The fetch also returns the cards that were inserted but not saved yet, which is how they are
    // attached to the deck before the single save.
    for (Card* card : context().fetch<Card>())
        deck->addCard(card);
    context().save();
    screen().select("a");
    EXPECT_EQ(screen().cards()->rowCount(), 80);
    // The total counts the rows held back too.
    EXPECT_EQ(screen().cards()->totalCount(), 81);
    screen().showAllRows();
    EXPECT_EQ(screen().cards()->rowCount(), 81);
}

// The heartbeat stamps the state every minute; the screen, kept while the
// window is hidden, reads its decks again only for saves that wrote them.
TEST_F(DecksModelTest, ReadsAgainOnlyAfterSavesOfWhatItShows) {
    addDeck("a");
    screen().select("a");
    // Attached after the select, so the first reading of the table is not counted.
    QSignalSpy reread(screen().cards(), &CardTableModel::samplesChanged);
    TessilorStore::appState(context())->setLastHeartbeatAt(QDateTime::currentDateTimeUtc());
    context().save();
    EXPECT_EQ(reread.count(), 0) << "a save of the state alone was read as the decks'";
    context().fetch<Deck>().front()->setName(QStringLiteral("Renamed"));
    context().save();
    EXPECT_EQ(reread.count(), 1);
    EXPECT_EQ(rowOf(screen(), "a").value(QStringLiteral("name")).toString(), "Renamed");
}

TEST_F(DecksModelTest, ACuratedDeckSwitchesOnAndIsRemovedOnlyOnceSaved) {
    // Taken from the catalogue itself, so the test holds whichever deck comes first there.
    const CuratedSet& set = CuratedSet::catalogue().front();
    screen().switchCurated(set.id, true);
    Deck* deck = TessilorStore::deck(set.id, context());
    ASSERT_NE(deck, nullptr);
    EXPECT_TRUE(deck->enabled());
    // Only the start and the end are compared, because the number of cards between them depends on
    // the deck's file.
    EXPECT_TRUE(screen().message().startsWith(set.name + ": "));
    EXPECT_TRUE(screen().message().endsWith(" cards added. It is on; set its share in Decks."));

    // Switching off merely asks: the id is held in removingCurated and the deck stays stored until
    // removeCurated is called and its save succeeds.
    screen().switchCurated(set.id, false);
    EXPECT_EQ(screen().removingCurated(), set.id);
    EXPECT_NE(TessilorStore::deck(set.id, context()), nullptr);

    const QString before = screen().message();
    context().failNextSave(refused);
    // A refused removal leaves the message, the deck and the selection as they were, and reports
    // the error through the services.
    screen().removeCurated(set.id);
    EXPECT_EQ(screen().message(), before);
    EXPECT_TRUE(services->lastError().has_value());
    EXPECT_NE(TessilorStore::deck(set.id, context()), nullptr);
    EXPECT_EQ(screen().shownDeckID(), set.id);

    screen().removeCurated(set.id);
    EXPECT_EQ(screen().message(), set.name + " removed. Switch it on again any time.");
    EXPECT_EQ(TessilorStore::deck(set.id, context()), nullptr);
    EXPECT_TRUE(screen().removingCurated().isEmpty());
}

// The deck builder's report waits for the screen in the shell's notice; the
// screen's own message, once newer, takes its place there at the foot.
TEST_F(DecksModelTest, TheScreensNewerMessageReplacesTheBuildersReport) {
    services->setLastMessage(QStringLiteral("Capitals: 12 cards added."));
    // Building the model must not clear the report by itself; only a message of its own does.
    screen();
    EXPECT_EQ(services->lastMessage(), std::optional(QStringLiteral("Capitals: 12 cards added.")));

    screen().switchCurated(CuratedSet::catalogue().front().id, true);
    EXPECT_FALSE(screen().message().isEmpty());
    EXPECT_EQ(services->lastMessage(), std::nullopt);
}

// "It starts off; switch it on in Decks." goes once a deck is switched on:
// not when one is switched off, nor when the switch could not be saved.
TEST_F(DecksModelTest, TheBuildersReportGoesOnceADeckIsSwitchedOn) {
    const QString report = QStringLiteral("G added with 1 card. It starts off; switch it on in Decks.");
    Deck* added = addDeck("g", 1.0, false);
    addDeck("other");
    services->setLastMessage(report);
    // Switching a deck off is saved but leaves the report, which still applies to g.
    screen().setDeckEnabled("other", false);
    EXPECT_EQ(services->lastMessage(), std::optional(report));
    // Fails the next save only, so the same call succeeds when repeated below.
    context().failNextSave(refused);
    screen().setDeckEnabled("g", true);
    EXPECT_EQ(services->lastMessage(), std::optional(report));
    screen().setDeckEnabled("g", true);
    EXPECT_TRUE(added->enabled());
    EXPECT_EQ(services->lastMessage(), std::nullopt);
}

TEST_F(DecksModelTest, ACuratedDeckMissingFromTheBuildIsRefusedByName) {
    // A folder that does not exist leaves the curated decks without files: the summary is empty,
    // and switching one on names it in the error and stores nothing.
    screen().setCuratedFolder(QStringLiteral("/nonexistent"));
    const CuratedSet& set = CuratedSet::catalogue().back();
    EXPECT_EQ(screen().curated().back().toMap().value("summary").toString(), QString());
    screen().switchCurated(set.id, true);
    EXPECT_EQ(services->lastError().value_or(QString()), set.name + " is not in this build.");
    EXPECT_EQ(TessilorStore::deck(set.id, context()), nullptr);
}

} // namespace
