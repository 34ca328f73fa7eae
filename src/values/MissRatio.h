#pragma once

#include <QList>

// How often a card was missed lately, from 0 to 1. Every recorded answer
// counts, weighted by recency: the newest weighs 1 and the weight halves every
// `halfLife` answers further back. The decks screen, the question selection
// and the weekly report all use this one rule.
namespace MissRatio {

// Counted in answers.
inline constexpr double halfLife = 15.0;

// `history` is oldest first, newest last; true marks a miss. An empty history
// or a half-life that is not greater than 0 (NaN included) gives 0.
double ratio(const QList<bool>& history, double halfLifeAnswers);

} // namespace MissRatio
