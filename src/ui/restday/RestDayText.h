#pragma once

#include "core/Calendar.h"
#include "core/LocalFormat.h"

#include <QDateTime>
#include <QString>

// The texts of the rest-day screen and of the grace reminder card.
namespace RestDayText {

// "Sunday, March 9 · Sabbath mode": the day of `now` with its weekday and
// month in full, without the year, as the locale writes them ("Sonntag,
// 9. März" in German).
QString header(const QDateTime& now, const Calendar& calendar, const LocalFormat& format);

// The time left, rounded up to whole seconds: "07:00" on a regular card,
// "5:00" on the final one. Nothing below zero.
QString countdown(double remainingSeconds, bool final);

// "Fifteen minutes gone of your 30. Wrap up what you came for." The minutes
// left are those the countdown shows, so the two never disagree.
QString graceMessage(qint64 graceMinutes, double remainingSeconds);

} // namespace RestDayText
