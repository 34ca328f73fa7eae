/*
 * Turns an instant into text by walking a pattern once from left to right. format() first takes
 * the date and wall time in the calendar's zone, then copies quoted text and non-letters and hands
 * each run of one letter to field(). There the letter picks the value, and the run's length sets
 * its width or style. An invalid instant gives an empty string before the pattern is looked at.
 */
#include "core/FixedFormat.h"

#include "core/Calendar.h"

#include <QtGlobal>

namespace {

QString number(int value, qsizetype minimumDigits) {
    // The width is a minimum: 5 with two digits gives "05", but 2025 with one digit stays "2025".
    return QString::number(value).rightJustified(minimumDigits, u'0');
}

QString monthName(const QLocale& locale, int month, qsizetype count, bool standAlone) {
    if (count <= 2)
        return number(month, count);
    // One or two letters were handled above as a number, so five or more letters end up as the
    // narrow name.
    const auto type = count == 3   ? QLocale::ShortFormat
                      : count == 4 ? QLocale::LongFormat
                                   : QLocale::NarrowFormat;
    return standAlone ? locale.standaloneMonthName(month, type) : locale.monthName(month, type);
}

QString weekdayName(const QLocale& locale, QDate date, qsizetype count) {
    const auto type = count == 4   ? QLocale::LongFormat
                      : count == 5 ? QLocale::NarrowFormat
                                   : QLocale::ShortFormat;
    // QLocale counts weekdays as QDate does, from Monday as 1, so the number must not pass through
    // Weekday.
    return locale.dayName(date.dayOfWeek(), type);
}

QString fraction(int milliseconds, qsizetype count) {
    // Three digits first, so 7 ms is "007" and its leading zeros survive. Shorter fields cut
    // instead of rounding (987 ms as "S" is "9"); longer ones add zeros on the right.
    QString digits = number(milliseconds, 3);
    if (count <= 3)
        return digits.left(count);
    return digits.leftJustified(count, u'0');
}

// One run of a pattern letter, such as "MMM".
QString field(const QLocale& locale, QDate date, QTime time, char16_t letter, qsizetype count) {
    switch (letter) {
    case u'y':
        return count == 2 ? number(date.year() % 100, 2) : number(date.year(), count);
    case u'M':
        return monthName(locale, date.month(), count, false);
    case u'L':
        return monthName(locale, date.month(), count, true);
    case u'd':
        return number(date.day(), count);
    case u'E':
        return weekdayName(locale, date, count);
    case u'a':
        return time.hour() < 12 ? locale.amText() : locale.pmText();
    case u'h':
        // Hours 0 and 12 both leave remainder 0 and must read as 12.
        return number(time.hour() % 12 == 0 ? 12 : time.hour() % 12, count);
    case u'H':
        return number(time.hour(), count);
    case u'K':
        return number(time.hour() % 12, count);
    case u'k':
        return number(time.hour() == 0 ? 24 : time.hour(), count);
    case u'm':
        return number(time.minute(), count);
    case u's':
        return number(time.second(), count);
    case u'S':
        return fraction(time.msec(), count);
    default:
        qWarning("FixedFormat: unsupported pattern letter '%c'", static_cast<char>(letter));
        return QString(count, QChar(letter));
    }
}

bool isAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

} // namespace

namespace FixedFormat {

QLocale locale() {
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

QString time(const QDateTime& instant, const Calendar& calendar) {
    return format(instant, calendar, u"h:mm a");
}

QString format(const QDateTime& instant, const Calendar& calendar, QStringView pattern) {
    if (!instant.isValid())
        return {};
    const QLocale english = locale();
    const QDate date = calendar.date(instant);
    const QTime wallTime = calendar.wallTime(instant);

    QString text;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const char16_t c = pattern[i].unicode();
        if (c == u'\'') {
            // Quoted text; a doubled quote, inside or outside, stands for one quote.
            if (i + 1 < pattern.size() && pattern[i + 1] == u'\'') {
                text += u'\'';
                i += 2;
                continue;
            }
            ++i;
            // Letters in here are plain text until a single quote closes the section; a pattern
            // that ends first closes it too. 'o''clock' gives o'clock.
            while (i < pattern.size()) {
                if (pattern[i] == u'\'') {
                    if (i + 1 < pattern.size() && pattern[i + 1] == u'\'') {
                        text += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += pattern[i];
                ++i;
            }
            continue;
        }
        if (!isAsciiLetter(c)) {
            text += pattern[i];
            ++i;
            continue;
        }
        qsizetype count = 1;
        // The whole run is one field, so "MMM" is a single month name and not three month numbers.
        while (i + count < pattern.size() && pattern[i + count] == c)
            ++count;
        text += field(english, date, wallTime, c, count);
        i += count;
    }
    return text;
}

} // namespace FixedFormat
