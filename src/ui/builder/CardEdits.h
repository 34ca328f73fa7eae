#pragma once

#include "formats/DeckFile.h"

#include <QString>
#include <QStringList>

#include <optional>

// How the card editor's fields change a card. Every edit also tidies the
// card's answers (trimmed, no empty or repeated ones, the first in `answer`)
// and drops an empty list of wrong options.
namespace CardEdits {

// The pieces between commas, trimmed of spaces and tabs, empty ones dropped;
// order and repeats kept.
QStringList commaList(const QString& text);

// What one edit changes; an absent value keeps the card's own.
struct Change {
    std::optional<QString> prompt = std::nullopt;
    std::optional<QString> answers = std::nullopt; // comma-separated
    std::optional<qint64> unit = std::nullopt;
    std::optional<QString> distractors = std::nullopt; // comma-separated
    std::optional<QString> hint = std::nullopt;        // empty: none
};

DeckFile::Card edited(const DeckFile::Card& card, const Change& change);

// The card's answers as the editor shows them: "a, b, c".
QString answersText(const DeckFile::Card& card);

} // namespace CardEdits
