#pragma once

#include "formats/ImportProblem.h"
#include "values/Enumerations.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTimeZone>

#include <optional>

// Loose reading of an already parsed import file, for the checks that must
// name every fault rather than stop at the first: each reader gives nothing
// (or drops an element) where the strict readers would throw.
namespace LenientRead {

// The value under `key`, which may be null; nothing when the key is absent.
std::optional<QJsonValue> value(const QJsonObject& object, QStringView key);

// The elements that are strings, in order; everything else is dropped.
QStringList strings(const QJsonArray& list);
// Every string fully trimmed, in order.
QStringList fullyTrimmedAll(const QStringList& list);
// The strings that are not empty, in order.
QStringList nonEmpty(const QStringList& list);

// A number without a fraction, or a string of an optional sign and digits
// (blanks around it allowed), within the signed 64-bit range. 7, 7.0 and "7"
// read as 7; 7.5, "7.5", "seven", "", null and anything absent read as nothing.
std::optional<qint64> wholeNumber(const std::optional<QJsonValue>& value);

// A date string in one of the forms people and AI assistants write: ISO 8601
// with "Z" or an offset (with or without a fraction of a second, which is
// dropped), or a local
// wall time "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm" or "yyyy-MM-dd"
// (midnight) in `zone`. Anything else gives nothing.
std::optional<QDateTime> parseDate(const std::optional<QJsonValue>& value,
                                   const QTimeZone& zone = QTimeZone::systemTimeZone());

// The two-letter day codes "SU" … "SA" and their weekdays.
const QHash<QString, Weekday>& dayCodes();
// Each element that is a day: a whole number 1…7, or a string whose first two
// letters (any case) are a day code. Order and repeats are kept; anything else
// is skipped, so a caller compares lengths to know whether all were days.
QList<Weekday> weekdays(const QJsonArray& list);

// A value as a message quotes it: a string in double quotes as it stands,
// null as the word null, numbers in decimal, other values in plain JSON.
QString describe(const QJsonValue& value);

// The problem of a top-level "version" that is present but not the number 1,
// as every file check words it.
std::optional<ImportProblem> versionProblem(const QJsonObject& object);
// The same, with an absent value shown as "missing" in double quotes.
QString describeOrMissing(const std::optional<QJsonValue>& value);

} // namespace LenientRead
