#include "schedule/Recurrence.h"

#include "core/Calendar.h"

#include <algorithm>

namespace Recurrence {

QList<SessionOccurrence> occurrences(const QString& sessionID, const QDateTime& start,
                                     qint64 durationMinutes,
                                     const std::optional<RecurrenceRule>& rule,
                                     const DateRange& range, const Calendar& calendar) {
    if (!rule) {
        if (range.contains(start))
            return {SessionOccurrence{sessionID, start, durationMinutes, std::nullopt}};
        return {};
    }
    if (!start.isValid() || !rule->start.isValid() || !range.lower.isValid() ||
        !range.upper.isValid())
        return {};

    // The time of day, in whole seconds, always from the session's start.
    const QTime wall = calendar.wallTime(start);
    const QTime timeOfDay(wall.hour(), wall.minute(), wall.second());

    const QDateTime firstInstant = std::max(range.lower, rule->start);
    QDateTime lastInstant = range.upper;
    if (rule->end && rule->end->isValid()) {
        // The last second of the end's day, also on days of 23 or 25 hours.
        const QDateTime nextDay = calendar.startOfDay(calendar.date(*rule->end).addDays(1));
        if (nextDay.isValid())
            lastInstant = std::min(lastInstant, nextDay.addSecs(-1));
    }

    // A day's start is not after the last instant exactly when the day is not
    // after the last instant's day, so the walk runs over dates.
    const QDate lastDay = calendar.date(lastInstant);
    QDate day = calendar.date(firstInstant);
    QList<SessionOccurrence> result;
    for (int visited = 0; visited < maximumDays && day.isValid() && day <= lastDay;
         ++visited, day = day.addDays(1)) {
        if (rule->frequency == RecurrenceFrequency::weekly &&
            !rule->weekdays.contains(weekdayOf(day)))
            continue;
        const QDateTime candidate = calendar.instant(day, timeOfDay);
        if (!candidate.isValid() || candidate < firstInstant || candidate > lastInstant)
            continue;
        result.append(SessionOccurrence{sessionID, candidate, durationMinutes, std::nullopt});
    }
    return result;
}

} // namespace Recurrence
