#pragma once

#include <QDate>
#include <QDateTime>

#include <optional>

class Calendar;

// Where things sit in a day column of the week grid. The column has 24 rows
// of 44 points labelled by the wall clock, so an interval is placed by its
// wall-clock times: on a day of 23 or 25 hours a block still lines up with
// the hour labels, and the day runs to the start of the next calendar day.
namespace WeekLayout {

inline constexpr double hourHeight = 44;
inline constexpr double dayHeight = 24 * hourHeight;
inline constexpr double minimumHeight = 18;
inline constexpr double twoLineHeight = 62;

struct Placement {
    double top = 0;
    double height = 0;

    friend bool operator==(const Placement&, const Placement&) = default;
};

// The part of [from, to) that lies on `day`, from the day's start to the next
// day's start; none when nothing of it is left. At least 18 points high.
std::optional<Placement> place(const QDateTime& from, const QDateTime& to, QDate day,
                               const Calendar& calendar);
// Where an instant of `day` sits, in points below the day's top.
double offset(const QDateTime& instant, QDate day, const Calendar& calendar);
// The start of the hour row at `y` points on `day` (a missing hour gives the
// end of the gap, a repeated one its first occurrence); none outside the day.
std::optional<QDateTime> hourStart(QDate day, double y, const Calendar& calendar);

} // namespace WeekLayout
