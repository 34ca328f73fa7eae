#pragma once

#include <QString>

// Durations as every screen and the report write them.
namespace DurationText {

// "45 min", "2 h", "1 h 30 min".
QString minutes(qint64 minutes);

// A wait in seconds as a whole number, the one rounding every screen shows it
// with: the nearest, halves away from zero (1.5 s is 2 s). A value that is not
// finite, negative or beyond any sensible wait gives 0.
qint64 wholeSeconds(double seconds);

} // namespace DurationText
