#include "ImportStore.h"

#include "import/DeckImporter.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/Event.h"
#include "model/ReviewLog.h"
#include "model/Unit.h"
#include "store/StoreContainer.h"

#include <QMap>

namespace {

ParsedDeck::Card card(const QString& id, qint64 unit, const QString& prompt = QStringLiteral("P"),
                      std::optional<QStringList> distractors = std::nullopt,
                      std::optional<QString> hint = std::nullopt) {
    return {id, unit, prompt, {QStringLiteral("A ") + id}, distractors, hint, {}};
}

ParsedDeck deck(const QString& id, QList<qint64> units, QList<ParsedDeck::Card> cards) {
    ParsedDeck parsed;
    parsed.id = id;
    parsed.name = QStringLiteral("Deck ") + id;
    parsed.kind = QStringLiteral("course");
    parsed.unitLabel = QStringLiteral("Week");
    for (qint64 index : units)
        parsed.units.append({index, QStringLiteral("Week %1").arg(index)});
    parsed.cards = std::move(cards);
    return parsed;
}

class DeckImporterTest : public ImportStore {
protected:
    DeckImporter importer{*context, events};

    QMap<qint64, QString> statuses(const Deck& d) const {
        QMap<qint64, QString> byIndex;
        for (const Unit* unit : d.units())
            byIndex.insert(unit->index(), unit->statusRaw());
        return byIndex;
    }
    Card* cardOf(const Deck& d, const QString& cardID) const {
        for (Card* c : d.cards())
            if (c->cardID() == cardID)
                return c;
        return nullptr;
    }
};

TEST_F(DeckImporterTest, NewDecksTakeTheColoursInTurn) {
    const QStringList expected{"#397097", "#BA4949", "#38858A", "#B07A2A", "#397097"};
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const QString id = QStringLiteral("d%1").arg(i);
        importer.importDeck(deck(id, {1}, {card("c", 1)}), t0);
        EXPECT_EQ(TessilorStore::deck(id, *context)->colorHex(), expected[i]) << i;
    }
}

TEST_F(DeckImporterTest, ANewDeckStartsEnabledTypedAtItsFirstUnitWhateverTheFileSays) {
    ParsedDeck parsed = deck("bio", {2, 3, 5}, {card("a", 2), card("b", 3), card("c", 5)});
    const auto outcome = importer.importDeck(parsed, t0);

    EXPECT_EQ(outcome, (DeckImporter::Outcome{"bio", true, 3, 0, 3}));
    auto stored = reopened();
    const Deck* d = TessilorStore::deck("bio", *stored);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->currentUnitIndex(), 2);
    EXPECT_EQ(statuses(*d),
              (QMap<qint64, QString>{{2, "inProgress"}, {3, "future"}, {5, "future"}}));
    EXPECT_TRUE(d->enabled());
    EXPECT_EQ(d->mixWeight(), 1.0);
    EXPECT_EQ(d->answerModeRaw(), "typed");
    EXPECT_EQ(d->importedAt(), t0);
    EXPECT_FALSE(d->groupsData().has_value());
    const Card* a = cardOf(*d, "a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->key(), "3:bio/a");
    EXPECT_EQ(a->fsrs(), FSRSState::initial());
    EXPECT_EQ(a->deck(), d);

    const QList<Event*> logged = EventLog(*stored).events(EventKind::deckImported);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0]->payloadValue(), EventPayload::deckImported("bio", 3, 0));
}

TEST_F(DeckImporterTest, ReimportingUpdatesTextAndKeepsProgressAndChoices) {
    ParsedDeck first =
        deck("bio", {1, 2}, {card("a", 1, "Old", QStringList{"x"}, "hint"), card("gone", 2)});
    first.promptFont = QStringLiteral("Serif");
    first.groups = {DeckFileGroup{QStringLiteral("Term"), {1, 2}}};
    importer.importDeck(first, t0);

    Deck* d = TessilorStore::deck("bio", *context);
    d->setMixWeight(2.5);
    d->setEnabled(false);
    d->setAnswerMode(AnswerMode::multipleChoice);
    d->setCurrentUnit(2, t0);
    Card* a = cardOf(*d, "a");
    FSRSState reviewed = FSRSState::initial();
    reviewed.status = QStringLiteral("review");
    reviewed.reps = 4;
    a->setFsrs(reviewed);
    a->setSeen(4);
    a->setLastMissedAt(t0);
    a->addReview(new ReviewLog(a->key(), t0, ReviewResult::missed, 900, ReviewContext::interrupt));
    context->save();

    // The second file names another current unit, drops a card, adds units on
    // both sides of the stored current one, and has no font, hint, distractors or groups.
    ParsedDeck second = deck("bio", {0, 1, 3}, {card("a", 3, "New")});
    second.currentUnitIndex = 3;
    second.answerMode = AnswerMode::typed;
    const QDateTime later = t0.addDays(1);
    const auto outcome = importer.importDeck(second, later);

    EXPECT_EQ(outcome, (DeckImporter::Outcome{"bio", false, 0, 1, 2}));
    auto stored = reopened();
    const Deck* s = TessilorStore::deck("bio", *stored);
    EXPECT_EQ(s->colorHex(), "#397097");
    EXPECT_EQ(s->mixWeight(), 2.5);
    EXPECT_FALSE(s->enabled());
    EXPECT_EQ(s->answerModeRaw(), "multipleChoice");
    EXPECT_EQ(s->importedAt(), t0);
    EXPECT_EQ(s->updatedAt(), later);
    EXPECT_EQ(s->currentUnitIndex(), 2);
    EXPECT_EQ(statuses(*s),
              (QMap<qint64, QString>{{0, "done"}, {1, "done"}, {2, "inProgress"}, {3, "future"}}));
    EXPECT_FALSE(s->promptFont().has_value());
    EXPECT_FALSE(s->groupsData().has_value());

    const Card* sa = cardOf(*s, "a");
    EXPECT_EQ(sa->prompt(), "New");
    EXPECT_EQ(sa->unitIndex(), 3);
    EXPECT_FALSE(sa->distractors().has_value());
    EXPECT_FALSE(sa->hint().has_value());
    EXPECT_EQ(sa->fsrs(), reviewed);
    EXPECT_EQ(sa->seen(), 4);
    EXPECT_EQ(sa->lastMissedAt(), t0);
    EXPECT_EQ(sa->reviews().size(), 1);
    EXPECT_NE(cardOf(*s, "gone"), nullptr);
    EXPECT_EQ(EventLog(*stored).events(EventKind::deckImported).size(), 2);
}

// Only the cards whose text the file changes count as updated, in the
// outcome and in the logged event alike.
TEST_F(DeckImporterTest, AReimportCountsAsUpdatedOnlyTheCardsItChanges) {
    const ParsedDeck parsed = deck("bio", {1}, {card("a", 1), card("b", 1), card("c", 1)});
    importer.importDeck(parsed, t0);
    EXPECT_EQ(importer.importDeck(parsed, t0.addSecs(60)),
              (DeckImporter::Outcome{"bio", false, 0, 0, 0}));
    ParsedDeck edited = parsed;
    edited.cards[1].prompt = QStringLiteral("changed");
    edited.cards[2].tags = QStringList{"new"};
    EXPECT_EQ(importer.importDeck(edited, t0.addSecs(120)),
              (DeckImporter::Outcome{"bio", false, 0, 2, 0}));

    auto stored = reopened();
    const QList<Event*> logged = EventLog(*stored).events(EventKind::deckImported);
    ASSERT_EQ(logged.size(), 3);
    EXPECT_EQ(logged[1]->payloadValue(), EventPayload::deckImported("bio", 0, 0));
    EXPECT_EQ(logged[2]->payloadValue(), EventPayload::deckImported("bio", 0, 2));
}

TEST_F(DeckImporterTest, ARepeatedEntryUpdatesTheRecordMadeForTheFirst) {
    ParsedDeck parsed = deck("bio", {1}, {card("a", 1, "first"), card("a", 1, "second")});
    parsed.units.append({1, QStringLiteral("Again")});
    EXPECT_EQ(importer.importDeck(parsed, t0), (DeckImporter::Outcome{"bio", true, 1, 1, 1}));
    auto stored = reopened();
    const Deck* d = TessilorStore::deck("bio", *stored);
    ASSERT_EQ(d->cards().size(), 1);
    EXPECT_EQ(d->cards()[0]->prompt(), "second");
    ASSERT_EQ(d->units().size(), 1);
    EXPECT_EQ(d->units()[0]->label(), "Again");
}

TEST_F(DeckImporterTest, AFailedSaveLeavesNothingBehind) {
    importer.importDeck(deck("bio", {1}, {card("a", 1, "Old")}), t0);
    context->failNextSave(diskFull());
    EXPECT_THROW(importer.importDeck(deck("bio", {1, 2}, {card("a", 1, "New"), card("b", 2)}),
                                     t0.addDays(1)),
                 StoreError);

    EXPECT_FALSE(context->hasChanges());
    const Deck* d = TessilorStore::deck("bio", *context);
    EXPECT_EQ(d->cards().size(), 1);
    EXPECT_EQ(d->units().size(), 1);
    EXPECT_EQ(d->cards()[0]->prompt(), "Old");
    EXPECT_EQ(events.events(EventKind::deckImported).size(), 1);
    EXPECT_EQ(TessilorStore::deck("bio", *reopened())->cards().size(), 1);
}

TEST_F(DeckImporterTest, AFailedLookupChangesNothing) {
    context->failNextFetch(diskFull());
    EXPECT_THROW(importer.importDeck(deck("bio", {1}, {card("a", 1)}), t0), StoreError);
    EXPECT_FALSE(context->hasChanges());
}

} // namespace
