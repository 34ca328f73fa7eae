/*
 * Turns a date or a count of seconds into finished display strings; both time texts go through one
 * rounding helper, so they work from the same whole second.
 */
#include "ui/restday/RestDayText.h"

#include <cmath>

namespace RestDayText {

namespace {

qint64 wholeSecondsLeft(double remainingSeconds) {
    if (!(remainingSeconds > 0)) // NaN counts as none
        return 0;
    return qint64(std::ceil(remainingSeconds));
}

} // namespace

QString header(const QDateTime& now, const Calendar& calendar, const LocalFormat& format) {
    return format.date(now, calendar, LocalFormat::fullWeekdayMonthDay) + QStringLiteral(" \u00B7 Sabbath mode");
}

// 419.2 seconds round up to 420 and read "07:00", or "7:00" when final: only the minutes lose
// their padding.
QString countdown(double remainingSeconds, bool final) {
    const qint64 t = wholeSecondsLeft(remainingSeconds);
    const qint64 minutes = t / 60;
    const qint64 seconds = t % 60;
    return (final ? QString::number(minutes) : QStringLiteral("%1").arg(minutes, 2, 10, QChar(u'0')))
           + QStringLiteral(":") + QStringLiteral("%1").arg(seconds, 2, 10, QChar(u'0'));
}

// With 30 minutes granted and 899.5 seconds left, 900 / 60 is 15 and the text starts with
// "Fifteen"; at 899 the division gives 14, so it says 16.
QString graceMessage(qint64 graceMinutes, double remainingSeconds) {
    const qint64 gone = graceMinutes - wholeSecondsLeft(remainingSeconds) / 60;
    QString word;
    switch (gone) {
    case 15:
        word = QStringLiteral("Fifteen");
        break;
    case 30:
        word = QStringLiteral("Thirty");
        break;
    case 45:
        word = QStringLiteral("Forty-five");
        break;
    default:
        word = QString::number(gone);
    }
    return word + QStringLiteral(" minutes gone of your ") + QString::number(graceMinutes)
           + QStringLiteral(". Wrap up what you came for.");
}

} // namespace RestDayText
