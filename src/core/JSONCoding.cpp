/*
 * Writes JSON values as bytes and parses bytes back. encode() checks the whole value for numbers
 * JSON cannot hold before it produces text, then formats it, trims the final newline and escapes
 * slashes last, on the finished bytes. parse() reports malformed input as a DecodingError with an
 * empty path, because no value has been reached yet. The functions in JSONCoding hand out default
 * coders and give dates as IsoDate strings.
 */
#include "core/JSONCoding.h"

#include "core/DecodingError.h"
#include "core/EncodingError.h"
#include "core/IsoDate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>

namespace {

// Qt never escapes "/", and outside strings JSON has no "/", so every slash in
// the output is inside a string and can be escaped in one pass.
QByteArray escapeSlashes(const QByteArray& json) {
    QByteArray out;
    // Each slash grows by one byte, so this reserves the exact final size.
    out.reserve(json.size() + json.count('/'));
    for (char c : json) {
        if (c == '/')
            out.append('\\');
        out.append(c);
    }
    return out;
}

// Qt would write such a number as null, which reads back as something else.
void checkFinite(const QJsonValue& value) {
    if (value.isDouble()) {
        // The error starts with an empty path, and each level it passes adds its own step. An
        // infinite mixWeight in the first of "decks" becomes "mixWeight", then "[0].mixWeight",
        // then "decks[0].mixWeight".
        if (!std::isfinite(value.toDouble()))
            throw EncodingError();
    } else if (value.isArray()) {
        qsizetype index = 0;
        for (const QJsonValue& element : value.toArray()) {
            try {
                checkFinite(element);
            } catch (const EncodingError& error) {
                throw error.at(index);
            }
            ++index;
        }
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            try {
                checkFinite(it.value());
            } catch (const EncodingError& error) {
                throw error.under(it.key());
            }
        }
    }
}

} // namespace

QByteArray JsonEncoder::encode(const QJsonValue& value) const {
    checkFinite(value);
    const QJsonDocument::JsonFormat format =
        prettyPrinted ? QJsonDocument::Indented : QJsonDocument::Compact;
    QByteArray json;
    // QJsonDocument takes only an object or an array at the top, so any other value is wrapped in
    // a one-element array and the brackets are cut off: "[5]" becomes "5". That form must stay
    // compact, since indenting would leave line breaks around the value.
    if (value.isObject())
        json = QJsonDocument(value.toObject()).toJson(format);
    else if (value.isArray())
        json = QJsonDocument(value.toArray()).toJson(format);
    else
        json = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).sliced(1).chopped(1);
    // Qt ends indented output with a newline, which is not part of the value.
    if (prettyPrinted && json.endsWith('\n'))
        json.chop(1);
    return escapesSlashes ? escapeSlashes(json) : json;
}

QJsonValue JsonDecoder::parse(const QByteArray& bytes) const {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw DecodingError(DecodingError::Kind::dataCorrupted, QString(),
                            QStringLiteral("The data is not valid JSON: %1 at offset %2.")
                                .arg(error.errorString())
                                .arg(error.offset));
    // A document that parsed without error has an object or an array at the top, so the last
    // return handles arrays.
    if (doc.isObject())
        return doc.object();
    return doc.array();
}

namespace JSONCoding {

JsonEncoder encoder() {
    return JsonEncoder{};
}

JsonDecoder decoder() {
    return JsonDecoder{};
}

QJsonValue date(const QDateTime& instant) {
    return IsoDate::write(instant);
}

} // namespace JSONCoding
