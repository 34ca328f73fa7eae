#pragma once

#include "schedule/ResolvedOccurrence.h"
#include "schedule/ScheduleDraft.h"

#include <QDateTime>
#include <QList>

// The three changes the conflict resolver makes to a schedule draft, for one
// occurrence, either for that occurrence alone or for its whole series. A
// one-off session is always changed itself, whatever the scope says.
namespace ResolverEdits {

enum class Scope { thisOccurrence = 0, wholeSeries = 1 };

// A new start. For a whole series the shift is measured from the
// occurrence's original start, so its slot lands on `start`; an occurrence
// moved on its own is put there too. Returns the re-keyed override keys of a
// series move (none otherwise).
QList<ScheduleDraft::KeyPair> setStart(ScheduleDraft& draft, const ResolvedOccurrence& occurrence,
                                       Scope scope, const QDateTime& start);

// The block at `position` of the occurrence's shown blocks gets `minutes`
// (at least 1). For a whole series the session's own template changes, and an
// occurrence with a block list of its own changes with it. A position out of
// range changes nothing.
void setBlockMinutes(ScheduleDraft& draft, const ResolvedOccurrence& occurrence, Scope scope,
                     qsizetype position, qint64 minutes);

// Cancels the occurrence, or drops the whole session with its overrides (its
// template stays).
void remove(ScheduleDraft& draft, const ResolvedOccurrence& occurrence, Scope scope);

// Whole minutes from the later start to the earlier end; 0 when they do not
// overlap or overlap by less than a minute.
qint64 overlapMinutes(const ResolvedOccurrence& first, const ResolvedOccurrence& second);

} // namespace ResolverEdits
