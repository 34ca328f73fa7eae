/*
 * Converts between instants and one fixed text form. write() floors to the second and prints UTC
 * fields padded with zeros. read() checks the length, then the separators, then the ranges, and
 * only then builds a wall time and removes its offset. Text that fails a check gives no value.
 */
#include "core/IsoDate.h"


namespace IsoDate {
namespace {

constexpr qint64 msPerSecond = 1000;

// Reads `count` ASCII digits at `pos`; -1 when any is not a digit.
int digits(QStringView text, qsizetype pos, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[pos + i].unicode();
        // Testing each character keeps out signs, spaces and digits of other scripts.
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

bool is(QStringView text, qsizetype pos, char16_t c) {
    // Neither this nor digits() checks bounds, so read() must settle the text's length before
    // calling them.
    return text[pos].unicode() == c;
}

} // namespace

QString write(const QDateTime& instant) {
    qint64 ms = instant.toMSecsSinceEpoch();
    // Floor to the whole second, also before 1970.
    qint64 remainder = ms % msPerSecond;
    // The remainder takes the sign of ms: for -1500 it is -500, which becomes 500, and -1500 - 500
    // gives -2000, the second below.
    if (remainder < 0)
        remainder += msPerSecond;
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(ms - remainder, Qt::UTC);
    const QDate d = utc.date();
    const QTime t = utc.time();
    return QStringLiteral("%1-%2-%3T%4:%5:%6Z")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'));
}

std::optional<QDateTime> read(QStringView text) {
    // "YYYY-MM-DDThh:mm:ss" is 19 characters; then "Z" (20) or "+hh:mm" (25).
    if (text.size() != 20 && text.size() != 25)
        return std::nullopt;
    if (!is(text, 4, u'-') || !is(text, 7, u'-') || !is(text, 10, u'T') || !is(text, 13, u':') ||
        !is(text, 16, u':'))
        return std::nullopt;
    const int year = digits(text, 0, 4);
    const int month = digits(text, 5, 2);
    const int day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2);
    const int minute = digits(text, 14, 2);
    const int second = digits(text, 17, 2);
    // A field that is not numeric arrives as -1 and fails here. Month and day need no upper limit
    // yet, since QDate::isValid() below knows the month lengths and leap years.
    if (year < 1 || month < 0 || day < 0 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
        return std::nullopt;
    if (!QDate::isValid(year, month, day))
        return std::nullopt;

    int offsetSeconds = 0;
    if (text.size() == 20) {
        if (!is(text, 19, u'Z'))
            return std::nullopt;
    } else {
        const bool plus = is(text, 19, u'+');
        if ((!plus && !is(text, 19, u'-')) || !is(text, 22, u':'))
            return std::nullopt;
        const int offHours = digits(text, 20, 2);
        const int offMinutes = digits(text, 23, 2);
        if (offHours < 0 || offHours > 23 || offMinutes < 0 || offMinutes > 59)
            return std::nullopt;
        // The sign covers hours and minutes together: "-03:30" is -12600 seconds.
        offsetSeconds = (offHours * 3600 + offMinutes * 60) * (plus ? 1 : -1);
    }
    const QDateTime wall(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
    // Local time is UTC plus the offset, so the offset is subtracted: 14:00 at "+02:00" is 12:00
    // UTC.
    return wall.addSecs(-offsetSeconds);
}

QDateTime distantPast() {
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

} // namespace IsoDate
