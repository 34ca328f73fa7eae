#pragma once

#include "core/DecodingError.h"
#include "core/StoredEnum.h"
#include "core/Weekday.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <type_traits>

// Strict typed reading of JSON values: a value of the wrong type, an
// enumeration text that names no case or a date that is not in the one ISO
// form throws DecodingError naming where it happened. `path` is the location
// of the value ("" for the top level, "blocks[2]", "decks.a.mixWeight").
namespace JsonRead {

QString string(const QJsonValue& value, const QString& path);
// Accepts JSON numbers with no fraction that fit in 64 bits.
qint64 int64(const QJsonValue& value, const QString& path);
double number(const QJsonValue& value, const QString& path);
bool boolean(const QJsonValue& value, const QString& path);
QDateTime date(const QJsonValue& value, const QString& path);
QJsonArray array(const QJsonValue& value, const QString& path);
QJsonObject object(const QJsonValue& value, const QString& path);

QString keyPath(const QString& path, QStringView key);
QString indexPath(const QString& path, qsizetype index);

template <typename E>
E enumeration(const QJsonValue& value, const QString& path) {
    std::optional<E> parsed;
    QString shown;
    if constexpr (std::is_same_v<E, Weekday>) {
        const qint64 number = int64(value, path);
        parsed = weekdayFromRaw(number);
        shown = QString::number(number);
    } else {
        shown = string(value, path);
        parsed = enumFromRaw<E>(shown);
    }
    if (!parsed)
        throw DecodingError(DecodingError::Kind::dataCorrupted, path,
                            QStringLiteral("\"%1\" is not one of the accepted values.").arg(shown));
    return *parsed;
}

// Reads every element of an array with `read(value, path)`.
template <typename Read>
auto list(const QJsonValue& value, const QString& path, Read read)
    -> QList<std::invoke_result_t<Read, const QJsonValue&, const QString&>> {
    const QJsonArray items = array(value, path);
    QList<std::invoke_result_t<Read, const QJsonValue&, const QString&>> result;
    result.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        result.append(read(items.at(i), indexPath(path, i)));
    return result;
}

} // namespace JsonRead

// One JSON object being read field by field. A missing key throws
// keyNotFound, a null where a value is required throws valueNotFound; the
// optional readers treat both as "no value". Keys it is not asked for are
// ignored.
class JsonObjectReader {
public:
    // Throws typeMismatch unless `value` is an object.
    explicit JsonObjectReader(const QJsonValue& value, QString path = {});

    const QJsonObject& json() const { return object_; }
    const QString& path() const { return path_; }
    QString pathOf(QStringView key) const { return JsonRead::keyPath(path_, key); }

    // Present and not null.
    bool has(QStringView key) const;
    // The value under a required key.
    QJsonValue required(QStringView key) const;

    QString string(QStringView key) const { return JsonRead::string(required(key), pathOf(key)); }
    qint64 int64(QStringView key) const { return JsonRead::int64(required(key), pathOf(key)); }
    double number(QStringView key) const { return JsonRead::number(required(key), pathOf(key)); }
    bool boolean(QStringView key) const { return JsonRead::boolean(required(key), pathOf(key)); }
    QDateTime date(QStringView key) const { return JsonRead::date(required(key), pathOf(key)); }
    JsonObjectReader object(QStringView key) const {
        return JsonObjectReader(required(key), pathOf(key));
    }
    template <typename E>
    E enumeration(QStringView key) const {
        return JsonRead::enumeration<E>(required(key), pathOf(key));
    }
    template <typename Read>
    auto list(QStringView key, Read read) const {
        return JsonRead::list(required(key), pathOf(key), read);
    }
    QList<QString> stringList(QStringView key) const { return list(key, JsonRead::string); }

    std::optional<QString> optionalString(QStringView key) const { return ifPresent(key, &JsonRead::string); }
    std::optional<qint64> optionalInt64(QStringView key) const { return ifPresent(key, &JsonRead::int64); }
    std::optional<double> optionalNumber(QStringView key) const { return ifPresent(key, &JsonRead::number); }
    std::optional<bool> optionalBoolean(QStringView key) const { return ifPresent(key, &JsonRead::boolean); }
    std::optional<QDateTime> optionalDate(QStringView key) const { return ifPresent(key, &JsonRead::date); }
    template <typename E>
    std::optional<E> optionalEnumeration(QStringView key) const {
        return ifPresent(key, &JsonRead::enumeration<E>);
    }

private:
    template <typename T>
    std::optional<T> ifPresent(QStringView key, T (*read)(const QJsonValue&, const QString&)) const {
        if (!has(key))
            return std::nullopt;
        return read(object_.value(key), pathOf(key));
    }

    QJsonObject object_;
    QString path_;
};
