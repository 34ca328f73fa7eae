#pragma once

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>

// The decks' mix weights as whole percentages of questions, and back.
//
// Wherever a weight is read, a negative weight, NaN and a deck id missing from
// the map all count as 0. Sums and the leftover points are taken in ascending
// id order: ids are compared by Unicode code points after NFC normalisation
// (so "e\u0301" sorts as "é", and characters beyond U+FFFF after U+FFFD), with
// the un-normalised code points breaking ties between ids that normalise alike.
//
// Infinite weights (no caller passes them) are read as their limit: when any
// weight taking part is +infinity, the infinite decks split everything equally
// and every finite one gets 0; finite weights too large to add up are scaled
// down by the largest first. So neither function ever yields NaN, and shares
// still add up to 100.
namespace MixShare {

// Deck id → mixWeight.
using Weights = QHash<QString, double>;
// Deck id → whole percentage.
using Shares = QMap<QString, qint64>;

// Every deck the weights name maps to 0, except the active decks, which share
// exactly 100 (largest remainders get the leftover points; ties go to the id
// that sorts first) whenever their total weight is positive. When it is not,
// active ids that the weights do not name get no entry.
Shares shares(const Weights& weights, const QSet<QString>& activeDecks);

// New weights after the user sets `deckID` to `percent` (clamped to 0…100):
// the deck weighs the percentage and the other active decks share the rest in
// their current proportions (equally when they all weigh 0), so the active
// weights add up to 100. The only active deck always gets 100. A deck that is
// not active leaves the weights unchanged; entries of inactive decks are kept
// as they are, and active ids missing from `weights` are added.
Weights setShare(const QString& deckID, qint64 percent, const Weights& weights,
                 const QSet<QString>& activeDecks);

} // namespace MixShare
