#pragma once

#include "core/Calendar.h"
#include "core/LocalFormat.h"
#include "values/Enumerations.h"

#include <QString>

class Deck;

// The short texts the decks screen shows about a deck, its units and its
// cards' miss ratios. Read from the records each time; nothing is kept.
namespace DeckTexts {

// "Week 3 of 12" (the last unit's index, not the count), the unit's label
// alone for a one-unit deck, or "Week 3" when the current index names no unit.
QString positionText(const Deck& deck);
// "typed" or "multiple choice".
QString modeText(AnswerMode mode);
// "42 cards · 12 weeks in 3 groups · imported Sep 3", the date as the locale
// writes a month and day ("3. Sept." in German).
QString summary(const Deck& deck, qint64 cardCount, const Calendar& calendar,
                const LocalFormat& format);
// The label of the unit with this index, or "Week 4" when there is none.
QString unitTitle(const Deck& deck, qint64 unitIndex);
// "Wk 3", "Ch 2", "Mo 2" (long labels cut to two characters), "Set 2".
QString shortUnitLabel(const QString& unitLabel, qint64 unitIndex);
// "Week 3 in progress · 2 done · 9 not yet"; empty when no unit is current.
QString unitSummary(const Deck& deck);
// A tile's face: the label's first number (else its first three characters),
// with the group's initial in front for every group after the first.
QString tileText(const QString& unitLabel, const QString& groupLabel, int groupPosition);
// A miss ratio as "49%", halves away from zero.
QString missPercent(double ratio);
// The colour of a miss ratio's band.
QString missColour(double ratio);

} // namespace DeckTexts
