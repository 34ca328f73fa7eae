/*
 * Converts between instants and points in a day column. place() and offset() go through
 * wallHours(), while hourStart() maps a point back to an instant; clearTop() then shifts a placed
 * block below earlier ones.
 */
#include "ui/calendar/WeekLayout.h"

#include "core/Calendar.h"

#include <algorithm>
#include <cmath>

namespace WeekLayout {

namespace {

// Hours on the wall clock since the day's midnight; the next day's start is 24.
double wallHours(const QDateTime& instant, QDate day, const Calendar& calendar) {
    // A date before the day gives 24 as well, so place() cuts the interval to the day first.
    if (calendar.date(instant) != day)
        return 24;
    const QTime time = calendar.wallTime(instant);
    return time.msecsSinceStartOfDay() / 3'600'000.0;
}

} // namespace

std::optional<Placement> place(const QDateTime& from, const QDateTime& to, QDate day,
                               const Calendar& calendar) {
    if (!from.isValid() || !to.isValid() || !day.isValid())
        return std::nullopt;
    const QDateTime dayStart = calendar.startOfDay(day);
    const QDateTime dayEnd = calendar.startOfDay(day.addDays(1));
    const QDateTime start = std::max(from, dayStart);
    const QDateTime end = std::min(to, dayEnd);
    if (!(end > start))
        return std::nullopt;
    const double top = wallHours(start, day, calendar);
    // From 1:40 to 1:10 in the repeated hour, 1.17 is above 1.67; the 30 minutes passed make it
    // 2.17.
    double bottom = wallHours(end, day, calendar);
    // Within a repeated hour the clock goes back: keep the time that passed.
    if (bottom <= top)
        bottom = top + start.msecsTo(end) / 3'600'000.0;
    bottom = std::min(bottom, 24.0);
    // A 15-minute block would be 11 points high and is drawn with 18.
    const double height = std::max((bottom - top) * hourHeight, minimumHeight);
    return Placement{top * hourHeight, height};
}

double clearTop(double top, double height, const QDateTime& start, const QList<Drawn>& earlier) {
    double clear = top;
    for (const Drawn& drawn : earlier) {
        // A block from 9:00 to 9:10 is drawn from 396 to 414, so one starting at 9:10 moves from
        // 403.3 to 414.
        if (drawn.end <= start)
            clear = std::max(clear, drawn.bottom);
    }
    // The outer max keeps the limit at the day's end from pulling a block above its own top.
    return std::max(top, std::min(clear, dayHeight - height));
}

double offset(const QDateTime& instant, QDate day, const Calendar& calendar) {
    return wallHours(instant, day, calendar) * hourHeight;
}

std::optional<QDateTime> hourStart(QDate day, double y, const Calendar& calendar) {
    // Rejects NaN before the cast to int and keeps the hour within 0 to 23.
    if (!day.isValid() || !std::isfinite(y) || y < 0 || y >= dayHeight)
        return std::nullopt;
    const int hour = int(std::floor(y / hourHeight));
    const QDateTime start = calendar.instant(day, QTime(hour, 0));
    if (!start.isValid())
        return std::nullopt;
    return start;
}

} // namespace WeekLayout
