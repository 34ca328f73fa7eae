/*
 * Merges a parsed deck into the store by id. importDeck looks the deck up, makes it with
 * createDeck or rewrites its descriptive fields, and then takes both cases through the same steps:
 * units, current unit, cards, event, commit. applyUnits and applyCards index what the deck holds
 * and match the parsed entries against that, counting into one shared Outcome. The event carries
 * the card counts, so it is appended after both.
 */
#include "import/DeckImporter.h"

#include "db/ModelContext.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/Unit.h"
#include "store/EventLog.h"
#include "store/DeckColours.h"
#include "store/StoreContainer.h"

#include <QHash>

namespace {

Deck* createDeck(ModelContext& context, const ParsedDeck& parsed, const QDateTime& now) {
    // Only a new deck takes its starting unit from the file: the named one, else the first listed,
    // else 0. With units 3 and 4 and none named, it starts at 3.
    const qint64 currentUnit =
        parsed.currentUnitIndex.value_or(parsed.units.isEmpty() ? 0 : parsed.units.front().index);
    const AnswerMode mode = parsed.answerMode.value_or(AnswerMode::typed);
    // Picked before the insert below, while the store does not yet hold this deck, because the
    // colour goes by the number of decks stored.
    const QString colour = DeckColours::forNewDeck(context);
    auto* deck = new Deck(parsed.id, parsed.name, parsed.kind, parsed.unitLabel, parsed.promptFont,
                          currentUnit, 1.0, true, mode, now);
    deck->setColorHex(colour);
    deck->setGroups(parsed.groups);
    context.insert(deck);
    return deck;
}

void applyUnits(Deck& deck, const ParsedDeck& parsed, DeckImporter::Outcome& outcome) {
    QHash<qint64, Unit*> byIndex;
    for (Unit* unit : deck.units())
        byIndex.insert(unit->index(), unit);
    for (const ParsedDeck::Unit& entry : parsed.units) {
        if (Unit* unit = byIndex.value(entry.index)) {
            unit->setLabel(entry.label);
            continue;
        }
        auto* unit = new Unit(entry.index, entry.label, UnitStatus::future);
        deck.addUnit(unit);
        // Indexed at once, so a second entry with this index relabels the new unit instead of
        // adding another.
        byIndex.insert(entry.index, unit);
        ++outcome.unitsAdded;
    }
}

void applyCards(Deck& deck, const ParsedDeck& parsed, DeckImporter::Outcome& outcome) {
    QHash<QString, Card*> byID;
    for (Card* card : deck.cards())
        byID.insert(card->cardID(), card);
    for (const ParsedDeck::Card& entry : parsed.cards) {
        if (Card* card = byID.value(entry.id)) {
            // Compared before the setters run, since afterwards nothing would differ. A card
            // listed with unchanged text is rewritten but not counted.
            if (card->unitIndex() != entry.unitIndex || card->prompt() != entry.prompt ||
                card->acceptedAnswers() != entry.acceptedAnswers ||
                card->distractors() != entry.distractors || card->hint() != entry.hint ||
                card->tags() != entry.tags)
                ++outcome.cardsUpdated;
            card->setUnitIndex(entry.unitIndex);
            card->setPrompt(entry.prompt);
            card->setAcceptedAnswers(entry.acceptedAnswers);
            card->setDistractors(entry.distractors);
            card->setHint(entry.hint);
            card->setTags(entry.tags);
            continue;
        }
        auto* card = new Card(deck.id(), entry.id, entry.unitIndex, entry.prompt,
                              entry.acceptedAnswers, entry.distractors, entry.hint, entry.tags);
        deck.addCard(card);
        byID.insert(entry.id, card);
        ++outcome.cardsAdded;
    }
}

} // namespace

DeckImporter::Outcome DeckImporter::importDeck(const ParsedDeck& parsed, const QDateTime& now) {
    UnitOfWork unit(context_);
    Outcome outcome;

    Deck* deck = TessilorStore::deck(parsed.id, context_);
    if (!deck) {
        deck = createDeck(context_, parsed, now);
        outcome.created = true;
    } else {
        // The file's current unit and answer mode are left unread here; only createDeck uses them.
        deck->setName(parsed.name);
        deck->setKind(parsed.kind);
        deck->setUnitLabel(parsed.unitLabel);
        deck->setPromptFont(parsed.promptFont);
        deck->setGroups(parsed.groups);
    }

    applyUnits(*deck, parsed, outcome);
    // A re-import keeps the stored current unit; new units take their status from it.
    deck->setCurrentUnit(deck->currentUnitIndex(), now);
    applyCards(*deck, parsed, outcome);
    deck->setUpdatedAt(now);

    events_.append(EventKind::deckImported, std::nullopt,
                   EventPayload::deckImported(deck->id(), outcome.cardsAdded, outcome.cardsUpdated),
                   now);
    unit.commit();
    outcome.deckID = deck->id();
    return outcome;
}
