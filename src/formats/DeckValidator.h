#pragma once

#include "formats/DeckFile.h"
#include "values/Enumerations.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// The deck builder's check of a deck file pasted from an AI assistant. It reads
// the text loosely, names every problem by its place with a message that says
// how to fix it, and builds the DeckFile only when nothing is wrong. It never
// fails and changes nothing.
namespace DeckValidator {

struct Problem {
    QString location; // "Top level", "Unit 2", "Card 5"
    QString message;

    friend bool operator==(const Problem&, const Problem&) = default;

    QJsonObject toJson() const;
    // Throws DecodingError.
    static Problem fromJson(const QJsonValue& value, const QString& path = {});
};

struct Result {
    QList<Problem> problems; // in the order found
    qint64 cardCount = 0;
    qint64 unitCount = 0;
    std::optional<DeckFile> file; // only when there is no problem

    bool passed() const { return problems.isEmpty() && file.has_value(); }

    friend bool operator==(const Result&, const Result&) = default;
};

// `id`, `title`, `unitLabel` and `answerMode` are the builder's current
// choices; the text's own values win where it has them.
Result validate(const QString& text, const QString& id, const QString& title,
                const QString& unitLabel, AnswerMode answerMode);

// An identifier made from a title: case and accents folded away, runs of
// letters and digits joined by "-" ("Week 1: Ça va!" gives "week-1-ca-va").
// A title with no letter or digit gives "deck-" and the seconds of `now`
// since 1970.
QString slug(const QString& text, const QDateTime& now);

} // namespace DeckValidator
