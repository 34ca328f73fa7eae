/*
 * Checks how JsonObjectReader and the JsonRead functions turn JSON values into typed ones. Reads
 * that succeed return the value, or an empty optional for an optional field that is null or
 * absent. Reads that fail throw a DecodingError, whose kind separates a wrong type, a null, a
 * missing key and unreadable content, and whose path names the place.
 */
#include "core/JsonRead.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// Runs a read that is expected to throw and returns the kind of its error. If nothing is thrown,
// the failure is recorded first, so the value returned after it only satisfies the signature and
// cannot make a case pass. Other exception types pass through to gtest.
DecodingError::Kind kindOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const DecodingError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "no decoding error";
    return DecodingError::Kind::dataCorrupted;
}

TEST(JsonRead, ReadsRequiredAndOptionalFields) {
    const QJsonObject json{{"name", "Bio"},
                           {"count", 3},
                           {"weight", 2.5},
                           {"on", true},
                           {"when", "2025-03-09T14:05:00Z"},
                           {"nothing", QJsonValue::Null},
                           {"tags", QJsonArray{"a", "b"}}};
    const JsonObjectReader r(json);
    EXPECT_EQ(r.string(u"name"), "Bio");
    // One stored 3 can be read both as an integer and as a floating-point number.
    EXPECT_EQ(r.int64(u"count"), 3);
    EXPECT_EQ(r.number(u"count"), 3.0);
    EXPECT_EQ(r.number(u"weight"), 2.5);
    EXPECT_TRUE(r.boolean(u"on"));
    EXPECT_EQ(r.date(u"when"), QDateTime(QDate(2025, 3, 9), QTime(14, 5), Qt::UTC));
    EXPECT_EQ(r.stringList(u"tags"), (QList<QString>{"a", "b"}));
    EXPECT_FALSE(r.optionalString(u"nothing").has_value());
    EXPECT_FALSE(r.optionalString(u"absent").has_value());
    EXPECT_EQ(r.optionalInt64(u"count"), 3);
}

TEST(JsonRead, FailuresNameTheirKindAndPlace) {
    const QJsonObject json{{"n", 1.5}, {"s", 1}, {"z", QJsonValue::Null}, {"d", "2025-03-09"},
                           {"list", QJsonArray{"a", 2}}};
    // The second argument is the path of the object itself and becomes the prefix of the paths in
    // its errors.
    const JsonObjectReader r(json, "deck");
    using K = DecodingError::Kind;
    EXPECT_EQ(kindOf([&] { r.int64(u"n"); }), K::typeMismatch);
    EXPECT_EQ(kindOf([&] { r.string(u"s"); }), K::typeMismatch);
    // Optional covers null and absent fields; a value of the wrong type is still an error.
    EXPECT_EQ(kindOf([&] { r.optionalString(u"s"); }), K::typeMismatch);
    EXPECT_EQ(kindOf([&] { r.string(u"z"); }), K::valueNotFound);
    EXPECT_EQ(kindOf([&] { r.string(u"missing"); }), K::keyNotFound);
    EXPECT_EQ(kindOf([&] { r.date(u"d"); }), K::dataCorrupted);
    EXPECT_EQ(kindOf([&] { JsonObjectReader(QJsonValue(QJsonArray{})); }), K::typeMismatch);
    try {
        r.stringList(u"list");
        FAIL();
    } catch (const DecodingError& error) {
        // Element 0 is a string and passes; element 1 is the number 2, so the error names the
        // element and not just the list.
        EXPECT_EQ(error.codingPath(), "deck.list[1]");
    }
}

TEST(JsonRead, WholeNumbersOnlyForIntegers) {
    // The magnitude is 2^53 + 1, one past the range where doubles hold every integer, so the value
    // must not pass through a double.
    EXPECT_EQ(JsonRead::int64(QJsonValue(qint64(-9007199254740993)), {}), -9007199254740993);
    EXPECT_EQ(JsonRead::int64(QJsonValue(0), {}), 0);
    EXPECT_EQ(JsonRead::int64(QJsonValue(4.0), {}), 4);
    EXPECT_THROW(JsonRead::int64(QJsonValue(0.5), {}), DecodingError);
    // 1e300 is a whole number but far outside the 64-bit range, so it is refused as 0.5 is.
    EXPECT_THROW(JsonRead::int64(QJsonValue(1e300), {}), DecodingError);
    EXPECT_THROW(JsonRead::int64(QJsonValue("3"), {}), DecodingError);
    EXPECT_THROW(JsonRead::boolean(QJsonValue(1), {}), DecodingError);
}

} // namespace
