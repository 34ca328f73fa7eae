#include "formats/LenientRead.h"

#include "formats/ImportText.h"
#include "core/Calendar.h"
#include "core/IsoDate.h"

#include <QDate>
#include <QJsonDocument>
#include <QTime>

#include <cmath>

namespace LenientRead {
namespace {

// `count` ASCII digits at `pos`, or -1.
int digitsAt(QStringView text, qsizetype pos, qsizetype count) {
    if (pos + count > text.size())
        return -1;
    int value = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const char16_t c = text[pos + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

bool charAt(QStringView text, qsizetype pos, char16_t c) {
    return pos < text.size() && text[pos].unicode() == c;
}

// ISO 8601 with a fraction of a second: "…T23:59:00.5+02:00". Tessilor keeps
// instants to the whole second (as every file writes them), so the fraction
// is read and dropped.
std::optional<QDateTime> isoWithFraction(QStringView text) {
    constexpr qsizetype secondsEnd = 19;
    if (!charAt(text, secondsEnd, u'.'))
        return std::nullopt;
    qsizetype end = secondsEnd + 1;
    while (end < text.size() && digitsAt(text, end, 1) >= 0)
        ++end;
    if (end == secondsEnd + 1)
        return std::nullopt;
    return IsoDate::read(text.first(secondsEnd).toString() + text.sliced(end).toString());
}

// "yyyy-MM-dd", optionally followed by "THH:mm" or "THH:mm:ss", as a wall time
// in `zone`.
std::optional<QDateTime> localWallTime(QStringView text, const QTimeZone& zone) {
    if (text.size() != 10 && text.size() != 16 && text.size() != 19)
        return std::nullopt;
    if (!charAt(text, 4, u'-') || !charAt(text, 7, u'-'))
        return std::nullopt;
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    if (year < 1 || month < 0 || day < 0 || !QDate::isValid(year, month, day))
        return std::nullopt;
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (text.size() > 10) {
        if (!charAt(text, 10, u'T') || !charAt(text, 13, u':'))
            return std::nullopt;
        hour = digitsAt(text, 11, 2);
        minute = digitsAt(text, 14, 2);
        if (text.size() == 19) {
            if (!charAt(text, 16, u':'))
                return std::nullopt;
            second = digitsAt(text, 17, 2);
        }
    }
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    // A wall time in a daylight-saving gap reads as the end of the gap, a
    // repeated one as its first occurrence, as everywhere in Tessilor.
    const QDateTime instant =
        Calendar(zone).instant(QDate(year, month, day), QTime(hour, minute, second));
    if (!instant.isValid())
        return std::nullopt;
    return instant;
}

bool isAsciiDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

} // namespace

std::optional<QJsonValue> value(const QJsonObject& object, QStringView key) {
    const auto found = object.constFind(key);
    if (found == object.constEnd())
        return std::nullopt;
    return found.value();
}

QStringList strings(const QJsonArray& list) {
    QStringList result;
    for (const QJsonValue& element : list) {
        if (element.isString())
            result.append(element.toString());
    }
    return result;
}

QStringList fullyTrimmedAll(const QStringList& list) {
    QStringList result;
    result.reserve(list.size());
    for (const QString& text : list)
        result.append(ImportText::fullyTrimmed(text));
    return result;
}

QStringList nonEmpty(const QStringList& list) {
    QStringList result;
    for (const QString& text : list) {
        if (!text.isEmpty())
            result.append(text);
    }
    return result;
}

std::optional<qint64> wholeNumber(const std::optional<QJsonValue>& value) {
    if (!value)
        return std::nullopt;
    if (value->isDouble()) {
        const double number = value->toDouble();
        if (!std::isfinite(number) || std::round(number) != number)
            return std::nullopt;
        // toInteger falls back to its argument when the value does not fit in
        // 64 bits; two different fallbacks tell that apart from a real value.
        const qint64 whole = value->toInteger(0);
        if (whole != value->toInteger(1))
            return std::nullopt;
        return whole;
    }
    if (value->isString()) {
        const QString text = ImportText::blankTrimmed(value->toString());
        qsizetype start = 0;
        if (text.startsWith(u'+') || text.startsWith(u'-'))
            start = 1;
        if (start == text.size())
            return std::nullopt;
        for (qsizetype i = start; i < text.size(); ++i) {
            if (!isAsciiDigit(text[i]))
                return std::nullopt;
        }
        bool ok = false;
        // Qt's conversion does not take a leading "+".
        const qint64 whole = (text.startsWith(u'+') ? text.sliced(1) : text).toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        return whole;
    }
    return std::nullopt;
}

std::optional<QDateTime> parseDate(const std::optional<QJsonValue>& value, const QTimeZone& zone) {
    if (!value || !value->isString())
        return std::nullopt;
    const QString text = ImportText::blankTrimmed(value->toString());
    if (std::optional<QDateTime> instant = IsoDate::read(text))
        return instant;
    if (std::optional<QDateTime> instant = isoWithFraction(text))
        return instant;
    return localWallTime(text, zone);
}

const QHash<QString, Weekday>& dayCodes() {
    static const QHash<QString, Weekday> codes{
        {QStringLiteral("SU"), Weekday::sunday},   {QStringLiteral("MO"), Weekday::monday},
        {QStringLiteral("TU"), Weekday::tuesday},  {QStringLiteral("WE"), Weekday::wednesday},
        {QStringLiteral("TH"), Weekday::thursday}, {QStringLiteral("FR"), Weekday::friday},
        {QStringLiteral("SA"), Weekday::saturday},
    };
    return codes;
}

QList<Weekday> weekdays(const QJsonArray& list) {
    QList<Weekday> result;
    for (const QJsonValue& element : list) {
        if (const std::optional<qint64> number = wholeNumber(element)) {
            // A number outside 1…7 is skipped, not tried as a day name.
            if (const std::optional<Weekday> day = weekdayFromRaw(*number))
                result.append(*day);
            continue;
        }
        if (!element.isString())
            continue;
        const auto code = dayCodes().constFind(element.toString().toUpper().left(2));
        if (code != dayCodes().constEnd())
            result.append(code.value());
    }
    return result;
}

QString describe(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return u'"' + value.toString() + u'"';
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        if (const std::optional<qint64> whole = wholeNumber(value))
            return QString::number(*whole);
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return QString();
}

QString describeOrMissing(const std::optional<QJsonValue>& value) {
    if (!value)
        return QStringLiteral("\"missing\"");
    return describe(*value);
}

std::optional<ImportProblem> versionProblem(const QJsonObject& object) {
    const std::optional<QJsonValue> version = value(object, u"version");
    if (!version || (version->isDouble() && version->toDouble() == 1.0))
        return std::nullopt;
    return ImportProblem::atTopLevel(QStringLiteral("\"version\": ") + describe(*version) +
                                     QStringLiteral(" · must be 1"));
}

} // namespace LenientRead
