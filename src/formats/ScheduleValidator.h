#pragma once

#include "formats/ImportValidation.h"
#include "values/ScheduleFile.h"

#include <QDateTime>
#include <QString>

class Calendar;

// The check behind the schedule import: reads pasted text loosely, names each
// problem by its place ("Template 2", "Template 2 block 3", "Session 4"),
// fills what may be left out (a rest block's label, session ids, a rule's
// start), applies the Sabbath rule when Sabbath mode is on and, when every
// entry is sound, reports the file's own sessions that overlap one another.
// It builds the schedule file itself and hands it back only when nothing is
// wrong. Overlaps with the sessions already stored are the import screen's
// concern.
namespace ScheduleValidator {

// `calendar` gives weekdays, the start of a day, the occurrences of rules and
// the times written in messages; local dates without a zone are read in its
// zone. `now` stands in for a start that cannot be read.
ImportValidation<ScheduleFile> validate(const QString& text, bool sabbathMode,
                                        const Calendar& calendar, const QDateTime& now);

// "2 templates · 1 session".
QString summary(qsizetype templateCount, qsizetype sessionCount);

} // namespace ScheduleValidator
