#pragma once

#include "core/Calendar.h"
#include "schedule/ResolvedOccurrence.h"
#include "schedule/ScheduleDraft.h"

#include <QList>
#include <QString>

#include <optional>

// The conflict resolver's words and colours, worked out from the draft and
// the pair on show. English, fixed US formats.
namespace ResolverText {

// "Conflict 2 of 5 · edits default to …", or the line for no conflict left.
QString subtitle(qint64 position, qint64 count);
// The summary panel: the date (shown bold) and the sentence after it.
QString summaryDate(const ResolvedOccurrence& first, const Calendar& calendar);
QString summarySentence(const ResolvedOccurrence& first, const ResolvedOccurrence& second,
                        const Calendar& calendar);
// "This Tuesday only" and "Every day" / "Every week".
QString thisOccurrenceOption(const ResolvedOccurrence& occurrence, const Calendar& calendar);
QString seriesOption(const ScheduleDraft& draft, const QString& sessionID);
// The card's tag ("from import", "edited", "existing") and its accent colour.
QString tag(bool imported, bool isImport);
QString accent(bool imported);
// One colour per dot: as many as the conflicts at opening, at least one.
QList<QString> dots(qint64 initialCount, qint64 listed, qint64 index);
// What a minutes field's text asks for: its digits read as a number, or
// `current` when that gives nothing usable (no digits, or more than five).
qint64 minutesFromText(const QString& text, qint64 current);

} // namespace ResolverText
