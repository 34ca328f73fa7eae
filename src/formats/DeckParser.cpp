#include "formats/DeckParser.h"

#include "formats/CanonicalText.h"

#include <QSet>

#include <map>

namespace DeckParser {

ParsedDeck parse(const DeckFile& file) {
    if (file.version != DeckFile::currentVersion)
        throw DeckParseError::unsupportedVersion(file.version);

    ParsedDeck deck;
    deck.id = file.id.trimmed();
    deck.name = file.name.trimmed();
    deck.unitLabel = file.unitLabel.trimmed();
    if (deck.id.isEmpty())
        throw DeckParseError::missingField(QStringLiteral("id"));
    if (deck.name.isEmpty())
        throw DeckParseError::missingField(QStringLiteral("name"));
    if (deck.unitLabel.isEmpty())
        throw DeckParseError::missingField(QStringLiteral("unitLabel"));
    if (file.cards.isEmpty())
        throw DeckParseError::noCards();
    deck.kind = file.kind.value_or(QString());
    deck.promptFont = file.promptFont;
    deck.answerMode = file.answerMode;

    // Index to label (empty: none of its own yet); ordered, so the units come out sorted.
    std::map<qint64, QString> labels;
    if (file.units) {
        for (const DeckFile::Unit& unit : *file.units) {
            if (labels.count(unit.index))
                throw DeckParseError::duplicateUnit(unit.index);
            labels[unit.index] = unit.label.value_or(QString()).trimmed();
        }
    }

    QSet<QString> cardIds;
    cardIds.reserve(file.cards.size());
    deck.cards.reserve(file.cards.size());
    for (const DeckFile::Card& card : file.cards) {
        ParsedDeck::Card parsed;
        parsed.id = card.id.trimmed();
        if (parsed.id.isEmpty())
            throw DeckParseError::missingField(QStringLiteral("card id"));
        const QString idKey = canonicalText(parsed.id);
        if (cardIds.contains(idKey))
            throw DeckParseError::duplicateCardID(parsed.id);
        cardIds.insert(idKey);
        parsed.prompt = card.prompt.trimmed();
        if (parsed.prompt.isEmpty())
            throw DeckParseError::cardWithoutPrompt(parsed.id);
        parsed.acceptedAnswers = card.allAnswers();
        if (parsed.acceptedAnswers.isEmpty())
            throw DeckParseError::cardWithoutAnswer(parsed.id);
        if (card.distractors) {
            QStringList kept;
            for (const QString& text : *card.distractors) {
                if (!text.isEmpty())
                    kept.append(text);
            }
            parsed.distractors = kept;
        }
        parsed.unitIndex = card.unit;
        parsed.hint = card.hint;
        parsed.tags = card.tags.value_or(QStringList());
        labels.try_emplace(card.unit); // a card may name an undeclared unit
        deck.cards.append(std::move(parsed));
    }

    deck.units.reserve(qsizetype(labels.size()));
    for (const auto& [index, label] : labels)
        deck.units.append({index, unitLabel(label, deck.unitLabel, index)});

    if (file.currentUnit && !labels.count(*file.currentUnit))
        throw DeckParseError::unknownCurrentUnit(*file.currentUnit);
    deck.currentUnitIndex = file.currentUnit;

    if (file.groups) {
        for (const DeckFile::Group& group : *file.groups) {
            DeckFile::Group cleaned{group.label.trimmed(), {}};
            for (const qint64 index : group.unitIndices) {
                if (labels.count(index))
                    cleaned.unitIndices.append(index);
            }
            if (!cleaned.unitIndices.isEmpty())
                deck.groups.append(std::move(cleaned));
        }
    }
    return deck;
}

QString unitLabel(const std::optional<QString>& ownLabel, const QString& deckUnitLabel,
                  qint64 index) {
    const QString own = ownLabel.value_or(QString()).trimmed();
    if (!own.isEmpty())
        return own;
    return deckUnitLabel.trimmed() + QLatin1Char(' ') + QString::number(index);
}

ParsedDeck parseData(const QByteArray& data) {
    return parse(DeckFile::read(data));
}

} // namespace DeckParser
