#pragma once

#include "values/Enumerations.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Calendar;

// The date arithmetic and fixed English texts of the month and week calendar
// and the statistics screen. Weeks start on Monday whatever the locale says;
// every function works in the time zone of the calendar it is given.
namespace CalendarMath {

inline constexpr Weekday firstWeekday = Weekday::monday;
inline constexpr int gridLength = 42;            // days: six whole weeks
inline constexpr double hourHeight = 44;         // points per hour of the week grid
inline constexpr double minimumBlockHeight = 18; // points
inline constexpr qint64 dayColumnSeconds = 86'400;

// Where an interval sits in one day's column of the week grid, in points.
struct Span {
    double top = 0;
    double height = 0;

    friend bool operator==(const Span&, const Span&) = default;
};

// 00:00 of the Monday on or before the date.
QDateTime startOfWeek(const QDateTime& date, const Calendar& calendar);
// The week start plus 0 ... 6 calendar days; a day that cannot be formed is left out.
QList<QDateTime> weekDays(const QDateTime& weekStart, const Calendar& calendar);
// The 42 days from the Monday on or before the first of the date's month.
QList<QDateTime> monthGrid(const QDateTime& date, const Calendar& calendar);
// The interval clipped to the column of `day` (its start and the 86,400
// seconds after it, also on days of 23 or 25 hours): top and height at 44
// points an hour, the height at least 18; none when nothing of it is left.
std::optional<Span> span(const QDateTime& from, const QDateTime& to, const QDateTime& day,
                         const Calendar& calendar);

// "Mar 2 to Mar 8".
QString weekTitle(const QDateTime& weekStart, const Calendar& calendar);
// "March 2026".
QString monthTitle(const QDateTime& date, const Calendar& calendar);
// The week grid's hour labels: 0 "12 AM", 13 "1 PM"; any hour counts modulo
// 24, negative ones too (-1 is "11 PM").
QString hourLabel(qint64 hour);
// "9:05 · 1 h 30 min": the start on the 24-hour clock and the duration.
QString timeLabel(const QDateTime& start, qint64 minutes, const Calendar& calendar);

} // namespace CalendarMath
