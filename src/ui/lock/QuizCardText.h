#pragma once

#include <QString>

#include <optional>

class Card;
class Deck;

// The small rules of the question card's texts.
namespace QuizCardText {

// "Deck · Unit": the deck's name (empty without a deck), " · ", and the
// label of the card's unit, or the deck's unit word and the number when no
// unit of the deck has that index (empty without a deck or a card).
QString headerLabel(const Deck* deck, const Card* card);

// A prompt of 15 or more user-perceived characters, or with a space, is a
// sentence (drawn smaller, hint above); anything shorter is a word.
bool isSentence(const QString& prompt);
qsizetype perceivedLength(const QString& text);

// The clock time of the promise: from just after the first "until " to just
// before the first " (" after it. None when either marker is missing.
struct Span {
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const Span&, const Span&) = default;
};
std::optional<Span> promiseBoldSpan(const QString& promise);

} // namespace QuizCardText
