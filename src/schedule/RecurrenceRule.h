#pragma once

#include "values/Enumerations.h"

#include <QDateTime>
#include <QSet>

#include <optional>

// How a scheduled session repeats. The time of day of every occurrence comes
// from the session's own start, never from the rule.
struct RecurrenceRule {
    RecurrenceFrequency frequency = RecurrenceFrequency::daily;
    QSet<Weekday> weekdays; // the days of a weekly rule; a daily rule ignores them
    QDateTime start;        // no occurrence before this instant
    // The last calendar day an occurrence may fall on (the whole day counts);
    // none: the rule has no end.
    std::optional<QDateTime> end;

    friend bool operator==(const RecurrenceRule&, const RecurrenceRule&) = default;
};
