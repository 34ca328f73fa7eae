/*
 * Turns loosely typed JSON values into C++ values, and throws a DecodingError carrying the value's
 * path as soon as one does not fit. The free functions refuse null first, then check the JSON
 * type, then convert; a date goes through the string reader and then IsoDate. JsonObjectReader
 * holds one object with its path and hands the values under its keys to these functions, extending
 * the path as reading goes deeper.
 */
#include "core/JsonRead.h"

#include "core/IsoDate.h"

namespace JsonRead {
namespace {

[[noreturn]] void mismatch(const QString& path, const char* expected) {
    throw DecodingError(DecodingError::Kind::typeMismatch, path,
                        QStringLiteral("Expected %1.").arg(QLatin1StringView(expected)));
}

// Runs ahead of the type checks, so null and undefined report valueNotFound rather than
// typeMismatch.
void requireNotNull(const QJsonValue& value, const QString& path) {
    if (value.isNull() || value.isUndefined())
        throw DecodingError(DecodingError::Kind::valueNotFound, path,
                            QStringLiteral("Expected a value but found null."));
}

} // namespace

QString string(const QJsonValue& value, const QString& path) {
    requireNotNull(value, path);
    if (!value.isString())
        mismatch(path, "a string");
    return value.toString();
}

qint64 int64(const QJsonValue& value, const QString& path) {
    requireNotNull(value, path);
    if (!value.isDouble())
        mismatch(path, "a whole number");
    // toInteger gives the default for fractions and for numbers out of range.
    const qint64 whole = value.toInteger(0);
    if (whole == 0 && value.toDouble() != 0.0)
        mismatch(path, "a whole number");
    return whole;
}

double number(const QJsonValue& value, const QString& path) {
    requireNotNull(value, path);
    if (!value.isDouble())
        mismatch(path, "a number");
    return value.toDouble();
}

bool boolean(const QJsonValue& value, const QString& path) {
    requireNotNull(value, path);
    if (!value.isBool())
        mismatch(path, "true or false");
    return value.toBool();
}

QDateTime date(const QJsonValue& value, const QString& path) {
    const QString text = string(value, path);
    const std::optional<QDateTime> instant = IsoDate::read(text);
    if (!instant)
        throw DecodingError(DecodingError::Kind::dataCorrupted, path,
                            QStringLiteral("Expected a date like 2025-03-09T14:05:00Z."));
    return *instant;
}

QJsonArray array(const QJsonValue& value, const QString& path) {
    requireNotNull(value, path);
    if (!value.isArray())
        mismatch(path, "an array");
    return value.toArray();
}

QJsonObject object(const QJsonValue& value, const QString& path) {
    requireNotNull(value, path);
    if (!value.isObject())
        mismatch(path, "an object");
    return value.toObject();
}

// The first key stands without a dot: "" and "decks" give "decks", and adding "a" gives "decks.a".
QString keyPath(const QString& path, QStringView key) {
    if (path.isEmpty())
        return key.toString();
    return path + QLatin1Char('.') + key.toString();
}

QString indexPath(const QString& path, qsizetype index) {
    return path + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

} // namespace JsonRead

// object_ is declared before path_, so it is initialised first and still reads `path` before the
// move empties it.
JsonObjectReader::JsonObjectReader(const QJsonValue& value, QString path)
    : object_(JsonRead::object(value, path)), path_(std::move(path)) {}

bool JsonObjectReader::has(QStringView key) const {
    const QJsonValue value = object_.value(key);
    return !value.isUndefined() && !value.isNull();
}

// Tests contains() rather than the value, so a key holding null gets through and the typed reader
// reports valueNotFound for it.
QJsonValue JsonObjectReader::required(QStringView key) const {
    if (!object_.contains(key))
        throw DecodingError(DecodingError::Kind::keyNotFound, pathOf(key),
                            QStringLiteral("The key \"%1\" is missing.").arg(key));
    return object_.value(key);
}
