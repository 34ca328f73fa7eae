#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>

#include <array>

class Calendar;

// The date arithmetic behind the month calendar and the time picker. Every
// pick keeps the other half of the date: a day keeps the time of day, a time
// keeps the day. Wall times are placed by the calendar's rules, so a time that
// a clock change skips becomes the end of the gap and a repeated time its
// first occurrence.
namespace PickerDates {

inline constexpr int kGridDays = 42;

// The six weeks a month grid shows for the month that holds `month` in the
// calendar's zone: from the Sunday on or before its first day, 42 days.
std::array<QDate, kGridDays> monthGridDays(const QDateTime& month, const Calendar& calendar);

// `day` at the wall-clock time (hour, minute, second) that `current` reads.
// Without a current date the day's start is taken.
QDateTime selectDay(QDate day, const QDateTime& current, const Calendar& calendar);

// `current`'s day at hour:minute:00. A time that cannot be placed leaves
// `current` as it was.
QDateTime setTime(const QDateTime& current, int hour, int minute, const Calendar& calendar);

// An instant `delta` months from `month` (the day is clamped to the target
// month); only its year and month matter to the grid.
QDateTime shiftMonth(const QDateTime& month, int delta, const Calendar& calendar);

// The time picker's dial, read from a 24-hour clock reading.
namespace Dial {

// The selected value of the hour column, 1 ... 12 (0 and 12 both read 12).
int hourOnDial(int hour);
// The minute column: 0, 5, ... 55, with `minute` itself in its place when it
// is not a multiple of five (a picked minute is never rounded).
QList<int> minuteValues(int minute);
// The 24-hour hour that tapping `dialHour` (1 ... 12) gives: the half of the day is kept.
int hourForDialTap(int dialHour, int currentHour);
// The 24-hour hour of the same dial hour before or after noon.
int hourForHalf(bool pm, int currentHour);

} // namespace Dial

} // namespace PickerDates
