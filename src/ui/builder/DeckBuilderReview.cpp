// Step 4: the card list, its editors, "Save as draft" and the commit.

#include "ui/builder/DeckBuilderPage.h"

#include "core/CountText.h"
#include "db/ModelContext.h"
#include "formats/DeckParser.h"
#include "import/DeckImporter.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "services/AppServices.h"
#include "store/StoreContainer.h"
#include "ui/builder/BuilderErrors.h"
#include "ui/decks/CardColumns.h"

#include <QSet>
#include <QVariantMap>

// Feeds the card table from the builder's model, sends cell edits back to it, and writes the
// finished deck to the store. The row map, unit list and status line are computed from the model
// on each call, so no second copy of the cards can go stale here. The setters all go through
// editCard, which hands the model a whole new card list. The commit reads the model's built file
// instead of the table, and resets the model only once the unit of work is committed.
QVariantMap DeckBuilderPage::card(int row) const {
    if (row < 0 || row >= model_.cardCount())
        return {};
    const DeckFile::Card& card = model_.cards().at(row);
    return QVariantMap{
        {QStringLiteral("prompt"), card.prompt},
        {QStringLiteral("answers"), CardEdits::answersText(card)},
        {QStringLiteral("unit"), card.unit},
        {QStringLiteral("unitName"), model_.unitName(card.unit)},
        {QStringLiteral("distractors"),
         card.distractors ? card.distractors->join(QStringLiteral(", ")) : QString()},
        {QStringLiteral("hint"), card.hint.value_or(QString())},
    };
}

qreal DeckBuilderPage::promptWidth(qreal room, qreal promptNeed, qreal answersNeed) const {
    return CardColumns::promptWidth(room, promptNeed, answersNeed, 180);
}

QVariantList DeckBuilderPage::unitOptions() const {
    QVariantList options;
    for (const DeckFile::Unit& unit : model_.units())
        options.append(unit.index);
    return options;
}

bool DeckBuilderPage::listComplete() const {
    // An empty list has no card problems either, so the count is tested too; otherwise a deck
    // without cards would read as passed.
    return model_.cardCount() > 0 && model_.cardProblems().isEmpty();
}

QString DeckBuilderPage::listStatus() const {
    if (listComplete()) {
        return QStringLiteral("Passed · ") + CountText::counted(model_.cardCount(), u"card") +
               QStringLiteral(" · ") +
               CountText::counted(model_.unitCount(), model_.unitLabel().toLower());
    }
    if (model_.cardCount() == 0)
        return QStringLiteral("No cards yet · add one or go back for AI help");
    // There is at least one problem here: the list has cards, yet listComplete() was false. Only
    // the first is shown, so fixing it brings up the next.
    return model_.cardProblems().front();
}

void DeckBuilderPage::editCard(int row, const CardEdits::Change& change) {
    if (row < 0 || row >= model_.cardCount())
        return;
    // The edit is made on a copy, so the model learns of it only through setCards. A row outside
    // the list has already been ignored.
    QList<DeckFile::Card> cards = model_.cards();
    cards[row] = CardEdits::edited(cards.at(row), change);
    model_.setCards(cards);
}

// Like the setters below, this names a single field of the change and leaves the others at their
// defaults.
void DeckBuilderPage::setCardPrompt(int row, const QString& text) {
    editCard(row, {.prompt = text});
}

void DeckBuilderPage::setCardAnswers(int row, const QString& text) {
    editCard(row, {.answers = text});
}

void DeckBuilderPage::setCardUnit(int row, qint64 unit) {
    editCard(row, {.unit = unit});
}

void DeckBuilderPage::setCardDistractors(int row, const QString& text) {
    editCard(row, {.distractors = text});
}

void DeckBuilderPage::setCardHint(int row, const QString& text) {
    editCard(row, {.hint = text});
}

void DeckBuilderPage::saveAsDraft() {
    // The message is set only after writeDraft succeeds, so a failed save is not announced as
    // kept.
    if (services_ && writeDraft())
        model_.setMessage(QStringLiteral("Saved as a draft. Find it under Choose."));
}

// Needs services to be set, which commit checks first. A candidate is free when the store finds no
// deck under it: with "greek" and "greek-2" taken, the result is "greek-3".
QString DeckBuilderPage::freeDeckID(const QString& id) const {
    ModelContext& context = services_->context();
    return DeckBuilderModel::freeID(id, [&context](const QString& candidate) {
        return TessilorStore::deck(candidate, context) != nullptr;
    });
}

const Deck* DeckBuilderPage::deckTheFileNames() const {
    const auto& id = model_.sourceID();
    if (!services_ || model_.editingDeck() || !model_.sourceNamedByFile() || !id)
        return nullptr;
    try {
        return TessilorStore::deck(*id, services_->context());
    } catch (const std::exception&) {
        // A lookup that throws counts as no deck, because this only feeds the note on the page;
        // commit does its own lookup and reports the error.
        return nullptr;
    }
}

QString DeckBuilderPage::updateNote() const {
    const Deck* deck = deckTheFileNames();
    if (!deck)
        return {};
    return QStringLiteral("Updates your deck “") + deck->name() +
           QStringLiteral("”: its cards keep their progress.");
}

void DeckBuilderPage::commit() {
    const auto file = model_.builtFile();
    if (!file || !services_)
        return;
    services_->clearLastError();
    ModelContext& context = services_->context();
    const QDateTime at = now();
    try {
        // The built file is written out and parsed again, so the importer gets the same form as
        // from a deck file. An exception here ends in the catch below before a unit of work is
        // open.
        ParsedDeck parsed = DeckParser::parseData(file->write());
        // The deck opened for editing is changed, and so is the deck whose id
        // a handed file names; a deck built here whose id another deck holds
        // gets an id of its own.
        const bool stored = TessilorStore::deck(parsed.id, context) != nullptr;
        // A deck opened for editing that has since left the store is not stored, so it is added as
        // a new one.
        const bool editing = stored && model_.editingDeckID() == parsed.id;
        const bool updating =
            stored && !editing && model_.sourceNamedByFile() && model_.sourceID() == parsed.id;
        if (!editing && !updating)
            parsed.id = freeDeckID(parsed.id);

        // The import, the card removals and the draft's deletion all belong to this unit, so the
        // draft cannot vanish without the deck being stored.
        UnitOfWork unit(context);
        qsizetype removed = 0;
        DeckImporter importer(context, services_->events());
        const DeckImporter::Outcome outcome = importer.importDeck(parsed, at);
        Deck* deck = TessilorStore::deck(parsed.id, context);
        if (!deck)
            throw std::runtime_error("The deck was not stored.");
        if (updating) {
            // The import keeps the deck's switch, share, mode, current unit
            // and every card's progress, and removes nothing.
        } else if (!editing) {
            deck->setEnabled(false);
            deck->setCurrentUnit(file->currentUnit.value_or(deck->currentUnitIndex()), at);
        } else {
            // The import removes nothing, so cards dropped in the builder are deleted here. With
            // cards 1, 2 and 3 stored and 1 and 3 in the built file, card 2 goes and the report
            // says 1 removed.
            QSet<QString> kept;
            for (const ParsedDeck::Card& card : parsed.cards)
                kept.insert(card.id);
            for (Card* card : deck->cards()) {
                if (!kept.contains(card->cardID())) {
                    context.remove(card);
                    ++removed;
                }
            }
            deck->setAnswerMode(file->answerMode.value_or(AnswerMode::typed));
        }
        model_.deleteDraft(context);
        if (!editing)
            model_.deleteDraftsOfFile(context, parsed.id);
        unit.commit();

        services_->reloadState();
        const QString report =
            editing || updating
                ? file->name + QStringLiteral(" saved: ") + QString::number(outcome.cardsAdded) +
                      QStringLiteral(" added, ") + QString::number(outcome.cardsUpdated) +
                      QStringLiteral(" updated") +
                      (removed > 0 ? QStringLiteral(", %1 removed.").arg(removed)
                                   : QStringLiteral("."))
                : file->name + QStringLiteral(" added with ") +
                      CountText::counted(outcome.cardsAdded, u"card") +
                      QStringLiteral(". It starts off; switch it on in Decks.");
        // The report is already built, and the store already holds the deck, so the builder's work
        // can be cleared.
        model_.reset();
        services_->setRequestedSection(MainSection::decks);
        services_->advanceNavigation();
        services_->setLastMessage(report);
    } catch (const std::exception& error) {
        // The reset and the change of section are skipped on a failure, so the user stays on the
        // page.
        services_->setLastError(BuilderErrors::describe(error));
    }
}
