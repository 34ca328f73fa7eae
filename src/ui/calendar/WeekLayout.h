#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>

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
// A block already drawn in a day column: when its time ends, and where its
// drawing does.
struct Drawn {
    QDateTime end;
    double bottom = 0;
};
// The top of a block starting at `start` and placed at `top`, moved down clear
// of the drawings of the blocks in `earlier` that ended by its start: drawn at
// least 18 points high, a short block would otherwise lie under the next one
// a few minutes later, its title hidden. Blocks that overlap in time are left
// where their times put them. Never below the day's end less `height`.
double clearTop(double top, double height, const QDateTime& start, const QList<Drawn>& earlier);
// Where an instant of `day` sits, in points below the day's top.
double offset(const QDateTime& instant, QDate day, const Calendar& calendar);
// The start of the hour row at `y` points on `day` (a missing hour gives the
// end of the gap, a repeated one its first occurrence); none outside the day.
std::optional<QDateTime> hourStart(QDate day, double y, const Calendar& calendar);

} // namespace WeekLayout
