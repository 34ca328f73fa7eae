/*
 * Splits an instant into day and wall time with the caller's calendar, replaces one half and has
 * the calendar join them again. Where no valid instant results, the functions fall back to the
 * input or, in selectDay, to the day's start. Dial is plain integer arithmetic on clock readings,
 * and nothing here keeps state.
 */
#include "ui/pickers/PickerDates.h"

#include "core/Calendar.h"

#include <QTime>

#include <algorithm>

namespace PickerDates {

std::array<QDate, kGridDays> monthGridDays(const QDateTime& month, const Calendar& calendar) {
    std::array<QDate, kGridDays> days{};
    const QDate inMonth = calendar.date(month);
    // An invalid month yields 42 null dates, not a shorter grid.
    if (!inMonth.isValid())
        return days;
    const QDate first(inMonth.year(), inMonth.month(), 1);
    // Sunday counts as 1. April 1, 2026 is a Wednesday, 4, so 1 - 4 steps back three days to March
    // 29.
    const QDate start = first.addDays(1 - rawValue(weekdayOf(first)));
    for (int index = 0; index < kGridDays; ++index)
        days[static_cast<size_t>(index)] = start.addDays(index);
    return days;
}

QDateTime selectDay(QDate day, const QDateTime& current, const Calendar& calendar) {
    if (!day.isValid())
        return current;
    const QTime reading = calendar.wallTime(current);
    // Milliseconds are dropped; an unreadable time becomes midnight.
    const QTime kept = reading.isValid() ? QTime(reading.hour(), reading.minute(), reading.second())
                                         : QTime(0, 0);
    const QDateTime picked = calendar.instant(day, kept);
    return picked.isValid() ? picked : calendar.startOfDay(day);
}

QDateTime setTime(const QDateTime& current, int hour, int minute, const Calendar& calendar) {
    // An hour of 24 or a minute of 60 makes the time invalid, and `current` is returned.
    const QTime time(hour, minute, 0);
    const QDate day = calendar.date(current);
    if (!time.isValid() || !day.isValid())
        return current;
    const QDateTime picked = calendar.instant(day, time);
    return picked.isValid() ? picked : current;
}

QDateTime shiftMonth(const QDateTime& month, int delta, const Calendar& calendar) {
    const QDate day = calendar.date(month);
    if (!day.isValid())
        return month;
    // addMonths does the clamping: January 31, 2026 plus 1 gives February 28.
    const QDateTime shifted = calendar.instant(day.addMonths(delta), calendar.wallTime(month));
    return shifted.isValid() ? shifted : month;
}

namespace Dial {

int hourOnDial(int hour) {
    const int onDial = hour % 12;
    return onDial == 0 ? 12 : onDial;
}

QList<int> minuteValues(int minute) {
    QList<int> values;
    for (int value = 0; value < 60; value += 5)
        values.append(value);
    // For 17 the index is 17 / 5 + 1 = 4, right between 15 and 20. Minutes outside 0 to 59 are not
    // added.
    if (minute % 5 != 0 && minute >= 0 && minute < 60)
        values.insert(static_cast<qsizetype>(minute / 5 + 1), minute);
    return values;
}

int hourForDialTap(int dialHour, int currentHour) {
    // The remainder turns 12 into 0 first, so tapping 12 gives 0 in the morning and 12 after noon.
    return dialHour % 12 + (currentHour >= 12 ? 12 : 0);
}

int hourForHalf(bool pm, int currentHour) {
    return currentHour % 12 + (pm ? 12 : 0);
}

} // namespace Dial

} // namespace PickerDates
