#pragma once

#include "schedule/SessionOccurrence.h"
#include "values/SessionBlock.h"

#include <QList>
#include <QString>

// One dated occurrence with its override applied. `occurrence.scheduledStart`
// is the effective start, `occurrence.originalStart` (always set) the start
// the rule gives, and `occurrence.durationMinutes` the sum of `blocks`. Its
// identity is `occurrence.id()`, which a move does not change.
struct ResolvedOccurrence {
    SessionOccurrence occurrence;
    QString name;               // the override's, else the template's
    QList<SessionBlock> blocks; // the override's, else the template's
    bool isRecurring = false;   // the session has a rule
    bool isOverridden = false;  // an override exists for it, whatever it changes

    friend bool operator==(const ResolvedOccurrence&, const ResolvedOccurrence&) = default;
};
