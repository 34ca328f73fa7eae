#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringView>

class Calendar;

// Dates and times written with fixed patterns in US English, whatever the
// machine's locale: the clock times and dates of Tessilor's own texts.
//
// Patterns use the Unicode (CLDR/ICU) date pattern letters, as the app's texts
// are written ("h:mm a", "EEE, MMM d", "MMMM yyyy", "H:mm"), not Qt's
// ("AP", "ddd"): they are read here, not handed to QDateTime::toString.
// Supported fields:
//   y yy yyyy   year (yy: two digits)         M MM MMM MMMM  month (L: stand-alone)
//   d dd        day of the month              E EEE EEEE     weekday (short, short, full)
//   a           AM / PM                       h hh           hour 1-12
//   H HH        hour 0-23                     K KK / k kk    hour 0-11 / 1-24
//   m mm        minute                        s ss           second
//   S SS SSS    fraction of the second
// Text in single quotes is copied ('' is a quote); other letters are not
// supported and are copied with a warning. Numbers use ASCII digits.
namespace FixedFormat {

// en_US.
QLocale locale();

// The instant's local time of day as "h:mm a": 9:05 AM, 2:05 PM.
QString time(const QDateTime& instant, const Calendar& calendar);

// The instant's local date and time written with a Unicode date pattern.
QString format(const QDateTime& instant, const Calendar& calendar, QStringView pattern);

} // namespace FixedFormat
