#pragma once

#include "values/Enumerations.h"
#include "values/FSRSState.h"

#include <QDateTime>

// What the quiz needs from a spaced-repetition scheduler: the state after an
// answer, and how likely the card is to be recalled now.
class SpacedRepetition {
public:
    virtual ~SpacedRepetition() = default;

    // The state after one review with `result` at `at`.
    virtual FSRSState schedule(const FSRSState& state, ReviewResult result,
                               const QDateTime& at) const = 0;
    // The probability, 0 to 1, that the card is recalled at `at`.
    virtual double retrievability(const FSRSState& state, const QDateTime& at) const = 0;

protected:
    SpacedRepetition() = default;
    SpacedRepetition(const SpacedRepetition&) = default;
    SpacedRepetition& operator=(const SpacedRepetition&) = default;
};
