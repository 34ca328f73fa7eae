#include "core/Calendar.h"

#include <algorithm>
#include <array>
#include <optional>

Weekday weekdayOf(QDate date) {
    return weekdayFromQt(date.dayOfWeek());
}

Weekday weekdayFromQt(int qtDayOfWeek) {
    return static_cast<Weekday>(qtDayOfWeek % 7 + 1);
}

int toQtDayOfWeek(Weekday weekday) {
    return weekday == Weekday::sunday ? Qt::Sunday : rawValue(weekday) - 1;
}

namespace {

// Every UTC offset in use lies well within this margin of zero.
constexpr qint64 kOffsetMarginMs = 15LL * 3600 * 1000;

// A wall-clock reading as milliseconds, counted as if it were UTC.
qint64 readingMs(QDate date, QTime time) {
    return QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
}

// An instant's wall-clock reading in a zone, as a UTC-spec value.
QDateTime readingOf(const QTimeZone& zone, const QDateTime& instant) {
    return instant.toUTC().addSecs(zone.offsetFromUtc(instant));
}

} // namespace

Calendar::Calendar(QTimeZone zone) : zone_(std::move(zone)) {}

Calendar Calendar::system() {
    return Calendar(QTimeZone::systemTimeZone());
}

int Calendar::offsetFromUtc(const QDateTime& instant) const {
    return zone_.offsetFromUtc(instant);
}

QDate Calendar::date(const QDateTime& instant) const {
    return instant.isValid() ? readingOf(zone_, instant).date() : QDate();
}

QTime Calendar::wallTime(const QDateTime& instant) const {
    return instant.isValid() ? readingOf(zone_, instant).time() : QTime();
}

QDateTime Calendar::instant(QDate date, QTime time) const {
    if (!date.isValid() || !time.isValid())
        return {};
    const qint64 reading = readingMs(date, time);
    const auto offsetMsAt = [this](qint64 utcMs) {
        return 1000LL * zone_.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(utcMs, Qt::UTC));
    };

    // The instant, if the reading exists, is reading - offset for an offset in
    // force near it. Try the offsets around it; when two fit (clocks fell
    // back), the earlier instant is the first occurrence.
    const std::array<qint64, 3> offsets{offsetMsAt(reading - kOffsetMarginMs), offsetMsAt(reading),
                                        offsetMsAt(reading + kOffsetMarginMs)};
    std::optional<qint64> first;
    for (const qint64 offset : offsets) {
        const qint64 candidate = reading - offset;
        if (offsetMsAt(candidate) == offset && (!first || candidate < *first))
            first = candidate;
    }
    if (first)
        return QDateTime::fromMSecsSinceEpoch(*first, Qt::UTC);

    // The reading falls in a gap (clocks jumped forward over it). The jump
    // happened between reading - larger offset (still before it) and
    // reading - smaller offset (already after it): find it to the millisecond.
    const auto [smallest, largest] = std::minmax_element(offsets.begin(), offsets.end());
    qint64 before = reading - *largest;
    qint64 after = reading - *smallest;
    const qint64 offsetAfter = offsetMsAt(after);
    if (offsetMsAt(before) == offsetAfter) // inconsistent zone data: take the plain offset
        return QDateTime::fromMSecsSinceEpoch(reading - offsets[1], Qt::UTC);
    while (after - before > 1) {
        const qint64 middle = before + (after - before) / 2;
        if (offsetMsAt(middle) == offsetAfter)
            after = middle;
        else
            before = middle;
    }
    return QDateTime::fromMSecsSinceEpoch(after, Qt::UTC);
}

QDateTime Calendar::startOfDay(QDate date) const {
    return instant(date, QTime(0, 0));
}

QDateTime Calendar::startOfDay(const QDateTime& instant) const {
    return startOfDay(date(instant));
}

qint64 Calendar::secondsSinceStartOfDay(const QDateTime& instant) const {
    if (!instant.isValid())
        return 0;
    return startOfDay(instant).secsTo(instant);
}

QDateTime Calendar::addDays(const QDateTime& instant, int days) const {
    if (!instant.isValid())
        return {};
    return this->instant(date(instant).addDays(days), wallTime(instant));
}

Weekday Calendar::weekday(const QDateTime& instant) const {
    return weekdayOf(date(instant));
}

QDateTime Calendar::startOfWeek(const QDateTime& instant, Weekday firstWeekday) const {
    const QDate day = date(instant);
    if (!day.isValid())
        return {};
    const int back = (rawValue(weekdayOf(day)) - rawValue(firstWeekday) + 7) % 7;
    return startOfDay(day.addDays(-back));
}

Calendar::Components Calendar::components(const QDateTime& instant) const {
    if (!instant.isValid())
        return {};
    const QDateTime reading = readingOf(zone_, instant);
    const QDate day = reading.date();
    const QTime time = reading.time();
    return {day.year(),    day.month(),   day.day(),       time.hour(),
            time.minute(), time.second(), rawValue(weekdayOf(day))};
}
