#include "schedule/CalendarMath.h"

#include "core/Calendar.h"
#include "core/FixedFormat.h"

namespace {

// A duration as the session texts word it: "45 min", "1 h", "1 h 30 min".
QString minutesText(qint64 n) {
    const qint64 hours = n / 60;
    const qint64 rest = n - 60 * hours;
    if (n < 60)
        return QStringLiteral("%1 min").arg(rest);
    if (rest == 0)
        return QStringLiteral("%1 h").arg(hours);
    return QStringLiteral("%1 h %2 min").arg(hours).arg(rest);
}

} // namespace

namespace CalendarMath {

QDateTime startOfWeek(const QDateTime& date, const Calendar& calendar) {
    const QDateTime monday = calendar.startOfWeek(date, firstWeekday);
    return monday.isValid() ? monday : calendar.startOfDay(date);
}

QList<QDateTime> weekDays(const QDateTime& weekStart, const Calendar& calendar) {
    QList<QDateTime> days;
    for (int i = 0; i < 7; ++i) {
        const QDateTime day = calendar.addDays(weekStart, i);
        if (day.isValid())
            days.append(day);
    }
    return days;
}

QList<QDateTime> monthGrid(const QDateTime& date, const Calendar& calendar) {
    const QDate day = calendar.date(date);
    if (!day.isValid())
        return {};
    const QDateTime firstOfMonth = calendar.startOfDay(QDate(day.year(), day.month(), 1));
    if (!firstOfMonth.isValid())
        return {};
    const QDateTime gridStart = startOfWeek(firstOfMonth, calendar);
    QList<QDateTime> days;
    for (int i = 0; i < gridLength; ++i) {
        const QDateTime gridDay = calendar.addDays(gridStart, i);
        if (gridDay.isValid())
            days.append(gridDay);
    }
    return days;
}

std::optional<Span> span(const QDateTime& from, const QDateTime& to, const QDateTime& day,
                         const Calendar& calendar) {
    const QDateTime columnStart = calendar.startOfDay(day);
    if (!columnStart.isValid() || !from.isValid() || !to.isValid())
        return std::nullopt;
    // Exactly 24 hours, not the next midnight.
    const QDateTime columnEnd = columnStart.addSecs(dayColumnSeconds);
    const QDateTime start = std::max(from, columnStart);
    const QDateTime end = std::min(to, columnEnd);
    if (end <= start)
        return std::nullopt;
    const auto hours = [](const QDateTime& a, const QDateTime& b) {
        return double(a.msecsTo(b)) / 3'600'000.0;
    };
    return Span{hours(columnStart, start) * hourHeight,
                std::max(hours(start, end) * hourHeight, minimumBlockHeight)};
}

QString weekTitle(const QDateTime& weekStart, const Calendar& calendar) {
    const QDateTime sixDaysOn = calendar.addDays(weekStart, 6);
    const QDateTime last = sixDaysOn.isValid() ? sixDaysOn : weekStart;
    return FixedFormat::format(weekStart, calendar, u"MMM d") + QStringLiteral(" to ") +
           FixedFormat::format(last, calendar, u"MMM d");
}

QString monthTitle(const QDateTime& date, const Calendar& calendar) {
    return FixedFormat::format(date, calendar, u"MMMM yyyy");
}

QString hourLabel(qint64 hour) {
    const qint64 h = (hour % 24 + 24) % 24;
    if (h == 0)
        return QStringLiteral("12 AM");
    if (h == 12)
        return QStringLiteral("12 PM");
    return h > 12 ? QStringLiteral("%1 PM").arg(h - 12) : QStringLiteral("%1 AM").arg(h);
}

QString timeLabel(const QDateTime& start, qint64 minutes, const Calendar& calendar) {
    return FixedFormat::format(start, calendar, u"H:mm") + QStringLiteral(" · ") +
           minutesText(minutes);
}

} // namespace CalendarMath
