#pragma once

#include <QString>

// Reading what was typed into a rung's minutes field when the edit ends.
namespace TierMinutesInput {

struct Outcome {
    enum class Kind {
        commit, // store `minutes`
        keep,   // the number typed is the current one: nothing to do
        reset,  // nothing readable: show the current minutes again
        refuse, // not whole minutes: show the current minutes and `message`
    };
    Kind kind = Kind::reset;
    qint64 minutes = 0;
    QString message;
};

// Digits are read with everything else dropped ("25 min" is 25, "1,000" is
// 1000), but a sign or a decimal point is refused, so "2.5" never becomes 25
// and "-5" never becomes 5. Fewer than 1 minute, a number too large for
// 64 bits or digits of another script read as nothing.
Outcome read(const QString& text, qint64 current);

} // namespace TierMinutesInput
