#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>

// How Tessilor writes JSON. Object keys always come out in ascending order
// (QJsonObject keeps them sorted), so equal values give byte-identical output.
struct JsonEncoder {
    bool prettyPrinted = true;
    bool escapesSlashes = false;

    // Encodes an object or an array (the only top-level values Tessilor writes).
    // Throws EncodingError, located, for a number that is not finite.
    QByteArray encode(const QJsonValue& value) const;
};

// How Tessilor reads JSON bytes into a JSON tree; the typed reading happens in
// JsonObjectReader. Throws DecodingError when the bytes are not one JSON object
// or array.
struct JsonDecoder {
    QJsonValue parse(const QByteArray& bytes) const;
};

// The shared coding of every file the user sees and of the JSON kept inside
// records: ISO 8601 dates (see IsoDate), pretty-printed, sorted keys, slashes
// left as they are. A new encoder or decoder is made for each use, so no
// setting made by one caller leaks into another.
namespace JSONCoding {

JsonEncoder encoder();
JsonDecoder decoder();

// Dates inside JSON, in the one form (see IsoDate).
QJsonValue date(const QDateTime& instant);

// Each item's toJson(), in order.
template <typename T>
QJsonArray arrayOf(const QList<T>& items) {
    QJsonArray array;
    for (const T& item : items)
        array.append(item.toJson());
    return array;
}

} // namespace JSONCoding
