/*
 * Builds the sentences and labels that tell the user what an answer will do to the buffer, how far
 * off a date is and when a missed card returns. The functions keep no state: the current time, the
 * rung and the minutes table are passed in, and BufferTier turns rungs into minutes. The caller's
 * pending flag says whether the lock's first answer is still open, and so whether the ladder can
 * still move; the lines for a right and a wrong answer both depend on it.
 */
#include "quiz/QuizText.h"

#include "core/Calendar.h"
#include "core/CountText.h"
#include "core/FixedFormat.h"
#include "quiz/BufferTier.h"

#include <algorithm>

namespace {

QString minutesOf(qint64 rung, const QList<qint64>& tierMinutes) {
    return QString::number(BufferTier{rung}.minutes(tierMinutes));
}

} // namespace

namespace QuizText {

QString promise(const QDateTime& now, qint64 rung, const QList<qint64>& tierMinutes, bool pending,
                const TimeFormatter& formatter) {
    // While the first answer is pending, a right one climbs a rung first.
    const qint64 target = pending ? std::min(rung + 1, BufferTier::highest) : rung;
    const QDateTime freeUntil = BufferTier{target}.nextInterrupt(now, tierMinutes);
    // An empty formatter falls back to the clock time in the system calendar.
    const QString until = formatter ? formatter(freeUntil) : time(freeUntil, Calendar::system());

    QString line = QStringLiteral("Get it right and you are free until ") + until;
    if (!pending)
        return line + QStringLiteral(" (%1 min buffer)").arg(minutesOf(rung, tierMinutes));
    if (target != rung)
        return line + QStringLiteral(" (%1 min buffer, rises to %2)")
                          .arg(minutesOf(rung, tierMinutes), minutesOf(target, tierMinutes));
    // Reached only when the climb was capped, so the rung is already the highest.
    return line + QStringLiteral(" (%1 min buffer, the ceiling)")
                      .arg(minutesOf(BufferTier::highest, tierMinutes));
}

QString missLine(qint64 rung, const QList<qint64>& tierMinutes, bool pending) {
    if (!pending)
        return QStringLiteral("You still need one right answer to unlock");
    // Rung 3 would drop to 2; the lowest rung stays where it is and gets the floor wording.
    const qint64 lower = std::max(rung - 1, BufferTier::lowest);
    if (lower != rung)
        return QStringLiteral("Miss it and the buffer drops to %1 min")
            .arg(minutesOf(lower, tierMinutes));
    return QStringLiteral("Miss it and the buffer stays at %1 min, the floor")
        .arg(minutesOf(BufferTier::lowest, tierMinutes));
}

std::optional<QString> droppedLine(qint64 rungBefore, qint64 rungNow,
                                   const QList<qint64>& tierMinutes) {
    if (rungBefore == rungNow)
        return std::nullopt;
    return QStringLiteral("Buffer time dropped to %1 min (was %2)")
        .arg(minutesOf(rungNow, tierMinutes), minutesOf(rungBefore, tierMinutes));
}

// Units are cut, not rounded: 59 min 59 s gives 59 minutes. A date equal to now is not overdue;
// one a millisecond earlier is.
QString dueLabel(const QDateTime& date, const QDateTime& now, bool dueWording) {
    const qint64 milliseconds = now.msecsTo(date);
    if (milliseconds < 0)
        return QStringLiteral("overdue");
    const qint64 minutes = milliseconds / 60'000;
    const qint64 hours = minutes / 60;
    const qint64 days = milliseconds / 86'400'000;

    if (dueWording) {
        // Hours and minutes only: 50 hours read "due in 50 h 0 min".
        if (minutes > 59)
            return QStringLiteral("due in %1 h %2 min").arg(hours).arg(minutes % 60);
        return QStringLiteral("due in %1 min").arg(minutes);
    }
    // The largest whole unit wins and the rest is dropped, so 47 hours count as 1 day and 23 h 59
    // min read "in 23 h".
    if (days >= 1)
        return QStringLiteral("in ") + CountText::counted(days, u"day");
    if (minutes > 59)
        return QStringLiteral("in %1 h").arg(hours);
    // Under a minute this reads "in 1 min", where the due wording above says "due in 0 min".
    return QStringLiteral("in %1 min").arg(std::max<qint64>(minutes, 1));
}

QString dateTime(const QDateTime& date, const Calendar& calendar) {
    return FixedFormat::format(date, calendar, u"EEE, MMM d") + QStringLiteral(" \u00B7 ") +
           FixedFormat::format(date, calendar, u"h:mm a");
}

QString time(const QDateTime& date, const Calendar& calendar) {
    return FixedFormat::time(date, calendar);
}

QString comesBack(qint64 count) {
    return QStringLiteral("Return continues \u00B7 this card comes back after ") +
           CountText::counted(count, u"other");
}

} // namespace QuizText
