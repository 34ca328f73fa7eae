#include "model/Deck.h"

#include "db/ModelContext.h"
#include "db/StoreError.h"

#include "core/JSONCoding.h"
#include "core/JsonRead.h"
#include "model/Card.h"
#include "model/Unit.h"

#include <QJsonArray>
#include <QSet>

#include <algorithm>

const RecordSchema& Deck::schema() {
    static const RecordSchema entity{
        QStringLiteral("Deck"),
        {{QStringLiteral("id"), FieldType::text, false, {}, true},
         {QStringLiteral("name"), FieldType::text},
         {QStringLiteral("kind"), FieldType::text},
         {QStringLiteral("unitLabel"), FieldType::text},
         {QStringLiteral("promptFont"), FieldType::text, true},
         {QStringLiteral("currentUnitIndex"), FieldType::integer},
         {QStringLiteral("mixWeight"), FieldType::real},
         {QStringLiteral("enabled"), FieldType::boolean},
         {QStringLiteral("answerModeRaw"), FieldType::text},
         {QStringLiteral("importedAt"), FieldType::date},
         {QStringLiteral("updatedAt"), FieldType::date},
         {QStringLiteral("colorHex"), FieldType::text, false, defaultColorHex},
         {QStringLiteral("groupsData"), FieldType::bytes, true}},
        false,
        [] { return new Deck; }};
    return entity;
}

Deck::Deck() : Record(schema()) {}

Deck::Deck(const QString& id, const QString& name, const QString& kind, const QString& unitLabel,
           const std::optional<QString>& promptFont, qint64 currentUnitIndex, double mixWeight,
           bool enabled, AnswerMode answerMode, const QDateTime& importedAt)
    : Deck() {
    setId(id);
    setName(name);
    setKind(kind);
    setUnitLabel(unitLabel);
    setPromptFont(promptFont);
    setCurrentUnitIndex(currentUnitIndex);
    setMixWeight(mixWeight);
    setEnabled(enabled);
    setAnswerMode(answerMode);
    setImportedAt(importedAt);
    setUpdatedAt(importedAt);
}

QList<Unit*> Deck::units() const {
    return linkedRecordsAs<Unit>(Unit::schema(), Unit::fDeck);
}

void Deck::addUnit(Unit* unit) {
    unit->setDeck(this);
}

QList<Card*> Deck::cards() const {
    return linkedRecordsAs<Card>(Card::schema(), Card::fDeck);
}

void Deck::addCard(Card* card) {
    card->setDeck(this);
}

const QList<Card::DrawValues>& Deck::cardDrawValues() const {
    if (!cardDrawValues_) {
        if (!isInserted())
            throw StoreError::store(StoreError::invalidRecord,
                                    QStringLiteral("The deck is not in the store."));
        cardDrawValues_ = Card::drawValues(*context(), persistentId());
    }
    return *cardDrawValues_;
}

bool Deck::hasCardOutside(const QSet<qint64>& unitIndices) const {
    if (!isInserted())
        return false;
    if (cardOutside_ && cardOutside_->first == unitIndices)
        return cardOutside_->second;
    // One index range per gap between the given units: each asks for the
    // first card in it, so even a deck whose only askable card is its last
    // costs a few index seeks, not a walk over its cards.
    QList<qint64> sorted = unitIndices.values();
    std::sort(sorted.begin(), sorted.end());
    bool found = false;
    for (qsizetype gap = 0; gap <= sorted.size() && !found; ++gap) {
        FetchRequest request;
        request.where(QStringLiteral("deck"), persistentId());
        if (gap > 0)
            request.where(QStringLiteral("unitIndex"), FetchRequest::Op::greater, sorted[gap - 1]);
        if (gap < sorted.size())
            request.where(QStringLiteral("unitIndex"), FetchRequest::Op::less, sorted[gap]);
        found = context()->exists(Card::schema(), request);
    }
    cardOutside_ = qMakePair(unitIndices, found);
    return found;
}

void Deck::linkedRecordsChanged(const Relation& relation) {
    // Any change to one of its cards (added, removed, edited, or rolled back).
    if (relation.child == &Card::schema()) {
        cardDrawValues_.reset();
        cardOutside_.reset();
    }
}

AnswerMode Deck::answerMode() const {
    return enumFromRaw(answerModeRaw(), AnswerMode::typed);
}

void Deck::setAnswerMode(AnswerMode mode) {
    setAnswerModeRaw(rawValue(mode));
}

QList<DeckFileGroup> Deck::groups() const {
    const std::optional<QByteArray> data = groupsData();
    if (!data)
        return {};
    try {
        return JsonRead::list(JSONCoding::decoder().parse(*data), QString(),
                              &DeckFileGroup::fromJson);
    } catch (const DecodingError&) {
        return {};
    }
}

void Deck::setGroups(const QList<DeckFileGroup>& groups) {
    if (groups.isEmpty()) {
        setGroupsData(std::nullopt);
        return;
    }
    QJsonArray array;
    for (const DeckFileGroup& group : groups)
        array.append(group.toJson());
    setGroupsData(JSONCoding::encoder().encode(array));
}

QList<Unit*> Deck::sortedUnits() const {
    QList<Unit*> sorted = units();
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Unit* a, const Unit* b) { return a->index() < b->index(); });
    return sorted;
}

std::optional<qint64> Deck::previousUnitIndex() const {
    const QList<Unit*> sorted = sortedUnits();
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        if (sorted[i]->index() == currentUnitIndex())
            return i > 0 ? std::optional(sorted[i - 1]->index()) : std::nullopt;
    }
    return std::nullopt;
}

QList<DeckFileGroup> Deck::effectiveGroups() const {
    const QList<DeckFileGroup> stored = groups();
    QSet<qint64> grouped;
    for (const DeckFileGroup& group : stored) {
        for (qint64 index : group.unitIndices)
            grouped.insert(index);
    }
    QList<qint64> ungrouped;
    for (const Unit* unit : sortedUnits()) {
        if (!grouped.contains(unit->index()))
            ungrouped.append(unit->index());
    }
    if (stored.isEmpty())
        return {DeckFileGroup{QString(), ungrouped}};
    if (ungrouped.isEmpty())
        return stored;
    QList<DeckFileGroup> result = stored;
    result.append(DeckFileGroup{QStringLiteral("Other"), ungrouped});
    return result;
}

void Deck::setCurrentUnit(qint64 index, const QDateTime& now) {
    setCurrentUnitIndex(index);
    for (Unit* unit : units()) {
        const UnitStatus status = unit->index() < index    ? UnitStatus::done
                                  : unit->index() == index ? UnitStatus::inProgress
                                                           : UnitStatus::future;
        unit->setStatus(status);
    }
    setUpdatedAt(now);
}
