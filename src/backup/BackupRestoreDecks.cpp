#include "backup/BackupRestoreDecks.h"

#include "db/ModelContext.h"
#include "formats/DeckParser.h"
#include "formats/UnsupportedVersionError.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/Unit.h"
#include "store/DeckColours.h"
#include "store/EventLog.h"
#include "store/StoreContainer.h"

#include <QHash>
#include <QSet>

#include <set>

namespace {

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QStringList answersOf(const DeckFile::Card& card) {
    QStringList answers;
    if (card.answer)
        answers.append(*card.answer);
    answers.append(card.acceptedAnswers.value_or(QStringList()));
    return answers;
}

Deck* deckFor(const DeckFile& file, ModelContext& context, const QDateTime& now) {
    Deck* deck = TessilorStore::deck(file.id, context);
    if (!deck) {
        deck = new Deck(file.id, file.name, file.kind.value_or(QString()), file.unitLabel,
                        file.promptFont, file.currentUnit.value_or(0), 1.0, true,
                        file.answerMode.value_or(AnswerMode::typed), now);
        deck->setColorHex(DeckColours::forNewDeck(context));
        context.insert(deck);
        return deck;
    }
    deck->setName(file.name);
    deck->setKind(file.kind.value_or(QString()));
    deck->setUnitLabel(file.unitLabel);
    deck->setPromptFont(file.promptFont);
    deck->setImportedAt(now);
    return deck;
}

// The declared units, then one for every index that cards name and no
// declared unit has, in ascending order: the units the deck parser gives.
QList<DeckFile::Unit> unitsOf(const DeckFile& file) {
    QList<DeckFile::Unit> units = file.units.value_or(QList<DeckFile::Unit>());
    QSet<qint64> declared;
    for (const DeckFile::Unit& unit : units)
        declared.insert(unit.index);
    std::set<qint64> named;
    for (const DeckFile::Card& card : file.cards) {
        if (!declared.contains(card.unit))
            named.insert(card.unit);
    }
    for (const qint64 index : named)
        units.append({index, std::nullopt});
    return units;
}

// Units by index, labelled as the deck parser labels them. A repeated index
// in the file is kept as a unit of its own, as the store held it: matching
// consumes the stored units of an index in order.
void restoreUnits(Deck& deck, const DeckFile& file, QStringList& notes) {
    QHash<qint64, QList<Unit*>> stored;
    for (Unit* unit : deck.sortedUnits())
        stored[unit->index()].append(unit);
    QSet<qint64> seen;
    for (const DeckFile::Unit& unit : unitsOf(file)) {
        const QString label = DeckParser::unitLabel(unit.label, file.unitLabel, unit.index);
        if (seen.contains(unit.index))
            notes.append(QStringLiteral("Deck ") + quoted(file.name) + QStringLiteral(": unit ") +
                         QString::number(unit.index) +
                         QStringLiteral(" is listed more than once; each is restored."));
        seen.insert(unit.index);
        QList<Unit*>& matches = stored[unit.index];
        if (!matches.isEmpty()) {
            matches.takeFirst()->setLabel(label);
            continue;
        }
        auto* created = new Unit(unit.index, label, UnitStatus::future);
        deck.addUnit(created);
    }
}

struct CardCounts {
    qint64 added = 0;
    qint64 updated = 0;
};

CardCounts restoreCards(Deck& deck, const DeckFile& file, QStringList& notes) {
    QHash<QString, Card*> byId;
    for (Card* card : deck.cards())
        byId.insert(card->cardID(), card);
    QSet<QString> seen;
    CardCounts counts;
    for (const DeckFile::Card& card : file.cards) {
        const QStringList answers = answersOf(card);
        if (answers.isEmpty())
            notes.append(QStringLiteral("Deck ") + quoted(file.name) + QStringLiteral(": card ") +
                         quoted(card.id) +
                         QStringLiteral(" has no answer; it is restored without one."));
        if (seen.contains(card.id))
            notes.append(QStringLiteral("Deck ") + quoted(file.name) + QStringLiteral(": card ") +
                         quoted(card.id) +
                         QStringLiteral(" is listed more than once; the last one is kept."));
        seen.insert(card.id);
        Card* stored = byId.value(card.id);
        if (!stored) {
            stored = new Card(file.id, card.id, card.unit, card.prompt, answers, card.distractors,
                              card.hint, card.tags.value_or(QStringList()));
            deck.addCard(stored);
            byId.insert(card.id, stored);
            ++counts.added;
            continue;
        }
        stored->setUnitIndex(card.unit);
        stored->setPrompt(card.prompt);
        stored->setAcceptedAnswers(answers);
        stored->setDistractors(card.distractors);
        stored->setHint(card.hint);
        stored->setTags(card.tags.value_or(QStringList()));
        ++counts.updated;
    }
    return counts;
}

} // namespace

namespace BackupRestoreDecks {

void restoreDeck(const BackupFile::Deck& entry, ModelContext& context, EventLog& events,
                 const QDateTime& now, QStringList& notes) {
    const DeckFile& file = entry.file;
    if (file.version != DeckFile::currentVersion)
        throw UnsupportedVersionError(QStringLiteral("deck.json"), file.version,
                                      {DeckFile::currentVersion});
    if (file.id.trimmed().isEmpty()) {
        notes.append(QStringLiteral("Deck ") + quoted(file.name) +
                     QStringLiteral(" has no id and was skipped."));
        return;
    }
    Deck* deck = deckFor(file, context, now);
    deck->setGroups(file.groups.value_or(QList<DeckFileGroup>()));
    restoreUnits(*deck, file, notes);
    const CardCounts counts = restoreCards(*deck, file, notes);
    if (file.cards.isEmpty())
        notes.append(QStringLiteral("Deck ") + quoted(file.name) +
                     QStringLiteral(" has no cards; it is restored empty."));
    events.append(EventKind::deckImported, std::nullopt,
                  EventPayload::deckImported(file.id, counts.added, counts.updated), now);

    deck->setMixWeight(entry.mixWeight);
    deck->setEnabled(entry.enabled);
    deck->setAnswerMode(entry.answerMode);
    deck->setCurrentUnit(entry.currentUnit, now);
    bool currentNamesUnit = false;
    for (Unit* unit : deck->units()) {
        currentNamesUnit = currentNamesUnit || unit->index() == entry.currentUnit;
        const auto status = entry.unitStatuses.constFind(unit->index());
        if (status != entry.unitStatuses.cend())
            unit->setStatus(*status);
    }
    if (!currentNamesUnit && !deck->units().isEmpty())
        notes.append(QStringLiteral("Deck ") + quoted(file.name) + QStringLiteral(": current unit ") +
                     QString::number(entry.currentUnit) +
                     QStringLiteral(" names no unit; it is kept as it was."));

    for (Card* card : deck->cards()) {
        const auto stats = entry.cardStats.constFind(card->cardID());
        if (stats == entry.cardStats.cend())
            continue;
        card->setSeen(stats->seen);
        card->setCorrect(stats->correct);
        card->setMissed(stats->missed);
        card->setStreak(stats->streak);
        card->setLastMissedAt(stats->lastMissedAt);
        card->setLastCorrectAt(stats->lastCorrectAt);
        card->setFsrs(stats->fsrs);
    }
}

} // namespace BackupRestoreDecks
