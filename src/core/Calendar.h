#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include "core/Weekday.h"

// Qt counts weekdays 1 = Monday ... 7 = Sunday; Tessilor's Weekday is 1 =
// Sunday ... 7 = Saturday. Convert only through these two functions.
Weekday weekdayOf(QDate date); // the date must be valid
Weekday weekdayFromQt(int qtDayOfWeek); // Qt::Monday ... Qt::Sunday
int toQtDayOfWeek(Weekday weekday);

// Calendar arithmetic in one time zone, with DST handled explicitly.
//
// Instants are QDateTime values of any time spec; every instant returned is in
// UTC (convert to the zone only to show it), and an invalid argument gives an
// invalid result. Dates and times of day are the wall-clock reading in the
// calendar's zone. The offsets come from QTimeZone's UTC-to-local data only:
// QDateTime's own local-to-UTC conversion is not relied on around DST changes.
//
// Wall time to instant (instant(), addDays(), startOfDay()):
// - A wall time that does not exist because clocks jump forward resolves to the
//   instant the jump happens, which reads as the end of the gap: in
//   Europe/Berlin on 2025-03-30, 02:00 to 02:59:59 all resolve to 03:00 CEST
//   (01:00 UTC).
// - A wall time that occurs twice because clocks fall back resolves to its
//   first occurrence, before the change: Europe/Berlin 2025-10-26 02:30 is
//   02:30 CEST (00:30 UTC), not 02:30 CET.
class Calendar {
public:
    explicit Calendar(QTimeZone zone);
    // The machine's zone as it is now.
    static Calendar system();

    const QTimeZone& timeZone() const { return zone_; }

    // The local date and time of day of an instant.
    QDate date(const QDateTime& instant) const;
    QTime wallTime(const QDateTime& instant) const;

    // The instant of a wall time on a date, resolved as described above.
    QDateTime instant(QDate date, QTime time) const;

    // The first instant of a date: its midnight, or the end of a gap that swallows midnight.
    QDateTime startOfDay(QDate date) const;
    QDateTime startOfDay(const QDateTime& instant) const;
    // Seconds elapsed since the start of the instant's day. This is not the
    // wall-clock reading: after a DST change that day they differ by the change.
    qint64 secondsSinceStartOfDay(const QDateTime& instant) const;

    // The same wall time `days` calendar days later (or earlier when negative).
    QDateTime addDays(const QDateTime& instant, int days) const;

    // The instant's local weekday; the instant must be valid.
    Weekday weekday(const QDateTime& instant) const;
    // The start of the day that begins the instant's week, weeks starting on `firstWeekday`.
    QDateTime startOfWeek(const QDateTime& instant, Weekday firstWeekday = Weekday::monday) const;

    struct Components {
        int year = 0;
        int month = 0;
        int day = 0;
        int hour = 0;
        int minute = 0;
        int second = 0;
        int weekday = 0; // 1 = Sunday ... 7 = Saturday
    };
    // The instant's local date and time, field by field.
    Components components(const QDateTime& instant) const;

    // The zone's offset from UTC at an instant, in seconds.
    int offsetFromUtc(const QDateTime& instant) const;

    friend bool operator==(const Calendar& a, const Calendar& b) { return a.zone_ == b.zone_; }

private:
    QTimeZone zone_;
};
