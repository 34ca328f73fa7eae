/*
 * Answers QML's date questions by building a Calendar from the zone pin, and for texts a
 * LocalFormat from the locale pin, on each call, then leaving the arithmetic to PickerDates. Its
 * only state is the three pins and a revision counter. A pin that really changes goes through
 * bump, whose one signal serves all the properties. Instants travel as QDateTime; only the grid's
 * days travel as text, written by monthGrid and read back by selectDay.
 */
#include "ui/pickers/PickerCalendar.h"

#include "core/Calendar.h"
#include "core/LocalFormat.h"
#include "ui/pickers/PickerDates.h"

#include <QTimeZone>
#include <QVariantMap>

namespace {

// Used for both writing and parsing a cell's day. If the two differed, a picked day would not
// parse and the selection would stay put.
const QString kDayFormat = QStringLiteral("yyyy-MM-dd");

} // namespace

PickerCalendar::PickerCalendar(QObject* parent) : QObject(parent) {}

void PickerCalendar::setZoneId(const QString& zoneId) {
    if (zoneId == zoneId_)
        return;
    zoneId_ = zoneId;
    bump();
}

void PickerCalendar::setLocaleName(const QString& localeName) {
    if (localeName == localeName_)
        return;
    localeName_ = localeName;
    bump();
}

void PickerCalendar::setFixedNow(const QDateTime& now) {
    // Validity is compared too, as it alone decides whether now() uses the pin.
    if (now == fixedNow_ && now.isValid() == fixedNow_.isValid())
        return;
    fixedNow_ = now;
    bump();
}

void PickerCalendar::bump() {
    // The counter moves before the signal, so bindings that re-read it find a new value.
    ++revision_;
    emit revisionChanged();
}

Calendar PickerCalendar::calendar() const {
    if (!zoneId_.isEmpty()) {
        // An unknown id gives an invalid zone, not an error, and falls through to the system's
        // calendar.
        const QTimeZone zone(zoneId_.toUtf8());
        if (zone.isValid())
            return Calendar(zone);
    }
    return Calendar::system();
}

LocalFormat PickerCalendar::format() const {
    return localeName_.isEmpty() ? LocalFormat::user() : LocalFormat(QLocale(localeName_));
}

QDateTime PickerCalendar::now() const {
    // Both branches return UTC, whatever zone the pin was given in.
    return fixedNow_.isValid() ? fixedNow_.toUTC() : QDateTime::currentDateTimeUtc();
}

QVariantList PickerCalendar::monthGrid(const QDateTime& month, const QDateTime& selected) const {
    const Calendar cal = calendar();
    // Only the shown month falls back to now; `selected` is used as it comes.
    const QDateTime shown = month.isValid() ? month : now();
    const QDate shownDay = cal.date(shown);
    const QDate selectedDay = cal.date(selected);
    const QDate today = cal.date(now());
    QVariantList cells;
    cells.reserve(PickerDates::kGridDays);
    // The grid runs into neighbouring months. For March 2026 it spans March 1 to April 11, so
    // number 1 appears twice and only `inMonth` tells the two apart.
    for (const QDate& day : PickerDates::monthGridDays(shown, cal)) {
        cells.append(QVariantMap{
            {QStringLiteral("day"), day.toString(kDayFormat)},
            {QStringLiteral("number"), day.day()},
            {QStringLiteral("inMonth"),
             day.year() == shownDay.year() && day.month() == shownDay.month()},
            {QStringLiteral("selected"), day == selectedDay},
            {QStringLiteral("today"), day == today},
        });
    }
    return cells;
}

QDateTime PickerCalendar::selectDay(const QString& day, const QDateTime& current) const {
    // Text that does not parse becomes an invalid date, for which PickerDates::selectDay returns
    // `current` unchanged.
    return PickerDates::selectDay(QDate::fromString(day, kDayFormat), current, calendar());
}

QDateTime PickerCalendar::selectToday(const QDateTime& current) const {
    const Calendar cal = calendar();
    return PickerDates::selectDay(cal.date(now()), current, cal);
}

QDateTime PickerCalendar::moveDays(const QDateTime& current, int days) const {
    const Calendar cal = calendar();
    // Only the day falls back to now. An invalid `current` is still passed on, so the result then
    // lies at the start of the day. Whole calendar days are added, not 24-hour steps, which keeps
    // the wall time across a clock change.
    const QDate day = cal.date(current.isValid() ? current : now());
    return PickerDates::selectDay(day.addDays(days), current, cal);
}

QDateTime PickerCalendar::shiftMonth(const QDateTime& month, int delta) const {
    return PickerDates::shiftMonth(month, delta, calendar());
}

bool PickerCalendar::sameMonth(const QDateTime& a, const QDateTime& b) const {
    const Calendar cal = calendar();
    const QDate first = cal.date(a);
    const QDate second = cal.date(b);
    // Without the validity checks two invalid dates would match, since both read year 0 and month
    // 0.
    return first.isValid() && second.isValid() && first.year() == second.year() &&
           first.month() == second.month();
}

int PickerCalendar::hour(const QDateTime& date) const {
    return calendar().components(date).hour;
}

int PickerCalendar::minute(const QDateTime& date) const {
    return calendar().components(date).minute;
}

int PickerCalendar::hourOnDial(const QDateTime& date) const {
    // Gives the 12-hour value only; which half of the day it is must be taken from hour().
    return PickerDates::Dial::hourOnDial(hour(date));
}

QVariantList PickerCalendar::minuteValues(const QDateTime& date) const {
    QVariantList values;
    for (const int value : PickerDates::Dial::minuteValues(minute(date)))
        values.append(value);
    return values;
}

QDateTime PickerCalendar::setTime(const QDateTime& date, int hour, int minute) const {
    return PickerDates::setTime(date, hour, minute, calendar());
}

QDateTime PickerCalendar::tapHour(const QDateTime& date, int dialHour) const {
    const Calendar cal = calendar();
    const Calendar::Components reading = cal.components(date);
    // The old reading supplies the minute and the half of the day: at 15:20 a tap on 4 gives 4 +
    // 12, so 16:20. One Calendar serves the reading and the writing, so both use the same zone.
    return PickerDates::setTime(date, PickerDates::Dial::hourForDialTap(dialHour, reading.hour),
                                reading.minute, cal);
}

QDateTime PickerCalendar::tapMinute(const QDateTime& date, int minute) const {
    const Calendar cal = calendar();
    // The hour is kept, but the seconds become 0, as in every write through setTime.
    return PickerDates::setTime(date, cal.components(date).hour, minute, cal);
}

QDateTime PickerCalendar::tapHalf(const QDateTime& date, bool pm) const {
    const Calendar cal = calendar();
    const Calendar::Components reading = cal.components(date);
    // The dial hour stays and only the half moves: 21:05 with `pm` false gives 21 % 12 + 0, so
    // 09:05.
    return PickerDates::setTime(date, PickerDates::Dial::hourForHalf(pm, reading.hour),
                                reading.minute, cal);
}

QString PickerCalendar::monthTitle(const QDateTime& month) const {
    // The calendar goes along because the month an instant falls in depends on the zone.
    return format().date(month, calendar(), LocalFormat::monthYear);
}

QString PickerCalendar::dateText(const QDateTime& date) const {
    return format().date(date, calendar(), LocalFormat::weekdayMonthDayYear);
}

QString PickerCalendar::dayText(const QDateTime& date) const {
    return format().date(date, calendar(), LocalFormat::weekdayMonthDay);
}

QString PickerCalendar::timeText(const QDateTime& date) const {
    return format().time(date, calendar());
}
