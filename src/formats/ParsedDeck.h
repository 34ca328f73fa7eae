#pragma once

#include "formats/DeckFile.h"
#include "values/Enumerations.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A deck file made complete and coherent by DeckParser: what the deck
// importer applies to the store.
struct ParsedDeck {
    struct Unit {
        qint64 index = 0;
        QString label; // its own label, or the unit label and the index

        friend bool operator==(const Unit&, const Unit&) = default;
    };

    struct Card {
        QString id; // trimmed
        qint64 unitIndex = 0;
        QString prompt;              // trimmed
        QStringList acceptedAnswers; // never empty; the first is shown on a miss
        std::optional<QStringList> distractors;
        std::optional<QString> hint;
        QStringList tags;

        friend bool operator==(const Card&, const Card&) = default;
    };

    QString id;
    QString name;
    QString kind; // empty when the file has none
    QString unitLabel;
    std::optional<QString> promptFont;
    std::optional<AnswerMode> answerMode;
    QList<Unit> units; // every unit the deck uses, by ascending index
    std::optional<qint64> currentUnitIndex;
    QList<DeckFile::Group> groups;
    QList<Card> cards; // in the file's order

    friend bool operator==(const ParsedDeck&, const ParsedDeck&) = default;
};
