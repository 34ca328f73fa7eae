/*
 * Checks the JSON text that JSONCoding's encoder produces and what its decoder accepts. The
 * default encoder writes indented output with sorted keys and plain slashes, so equal values give
 * identical bytes; two public switches change indentation and slash escaping on one encoder at a
 * time. Round trips through the decoder show that numbers keep their value. Numbers that are not
 * finite end in an EncodingError carrying their path, and malformed bytes in a DecodingError.
 */
#include "core/JSONCoding.h"

#include "core/DecodingError.h"
#include "core/EncodingError.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The keys go in with zeta first and come out in alphabetical order, at the nested level too. The
// comparison is byte for byte, so it also fixes the four-space indent and the absence of a final
// newline.
TEST(JSONCoding, PrettySortedSlashesKept) {
    const QJsonObject value{{"zeta", 1},
                            {"address", "https://example.org/a/b"},
                            {"when", JSONCoding::date(QDateTime(QDate(2025, 3, 9), QTime(14, 5), Qt::UTC))},
                            {"nested", QJsonObject{{"b", true}, {"a", QJsonArray{1, 2}}}}};
    const QByteArray json = JSONCoding::encoder().encode(value);
    EXPECT_EQ(json, "{\n"
                    "    \"address\": \"https://example.org/a/b\",\n"
                    "    \"nested\": {\n"
                    "        \"a\": [\n"
                    "            1,\n"
                    "            2\n"
                    "        ],\n"
                    "        \"b\": true\n"
                    "    },\n"
                    "    \"when\": \"2025-03-09T14:05:00Z\",\n"
                    "    \"zeta\": 1\n"
                    "}");
}

TEST(JSONCoding, EqualValuesGiveIdenticalBytesWhateverTheInsertionOrder) {
    QJsonObject a;
    a["b"] = 2;
    a["a"] = 1;
    QJsonObject b;
    b["a"] = 1;
    b["b"] = 2;
    EXPECT_EQ(JSONCoding::encoder().encode(a), JSONCoding::encoder().encode(b));
}

// Each call returns an encoder of its own, so switches set on the first must not appear on one
// obtained later.
TEST(JSONCoding, EncodersAreIndependent) {
    JsonEncoder first = JSONCoding::encoder();
    first.prettyPrinted = false;
    first.escapesSlashes = true;
    const JsonEncoder second = JSONCoding::encoder();
    EXPECT_TRUE(second.prettyPrinted);
    EXPECT_FALSE(second.escapesSlashes);
    EXPECT_EQ(first.encode(QJsonObject{{"u", "a/b"}}), R"({"u":"a\/b"})");
}

TEST(JSONCoding, CompactEscapingLeavesEscapedCharactersIntact) {
    const JsonEncoder compact{.prettyPrinted = false, .escapesSlashes = true};
    // The value is a, backslash, slash, quote, b. Each of the three special characters gets its
    // own backslash, and the one written for the backslash must not be taken for the escape of the
    // slash after it.
    EXPECT_EQ(compact.encode(QJsonObject{{"s", "a\\/\"b"}}), R"({"s":"a\\\/\"b"})");
    EXPECT_EQ(JSONCoding::decoder().parse(compact.encode(QJsonObject{{"s", "x/y"}})).toObject()["s"].toString(),
              "x/y");
}

TEST(JSONCoding, IntegersAndDoublesKeepTheirValue) {
    // 9007199254740993 is 2^53 + 1, which a double cannot hold; a detour through double would give
    // back 9007199254740992.
    const QJsonObject value{{"big", qint64(9007199254740993)}, {"d", 0.1}, {"neg", -3}};
    const QJsonObject back = JSONCoding::decoder().parse(JSONCoding::encoder().encode(value)).toObject();
    EXPECT_EQ(back["big"].toInteger(), 9007199254740993);
    EXPECT_EQ(back["d"].toDouble(), 0.1);
    EXPECT_EQ(back["neg"].toInteger(), -3);
}

// Qt would write such a number as null; the encoder refuses it and says where.
TEST(JSONCoding, ANumberThatIsNotFiniteFailsTheEncodingAtItsPlace) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        QJsonValue value;
        const char* path;
    } cases[] = {
        {QJsonObject{{"a", 1}, {"w", -inf}}, "w"},
        {QJsonArray{1.5, QJsonObject{{"x", QJsonArray{0, std::nan("")}}}}, "[1].x[1]"},
        {QJsonObject{{"deck", QJsonObject{{"list", QJsonArray{inf}}}}}, "deck.list[0]"},
        {QJsonValue(inf), ""},
    };
    // Keys in the path are joined by dots and array positions stand in brackets, counted from 0.
    // In the second case the NaN is element 1 of the list under x, inside element 1 of the outer
    // array, hence [1].x[1]. A bare infinity has no enclosing container, so its path is empty.
    for (const auto& c : cases) {
        try {
            JSONCoding::encoder().encode(c.value);
            ADD_FAILURE() << c.path << ": encoded";
        } catch (const EncodingError& error) {
            EXPECT_EQ(error.codingPath(), QLatin1String(c.path));
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QLatin1String(c.path))) << error.what();
        }
    }
}

TEST(JSONCoding, DecoderRejectsInvalidJson) {
    // In order: no input, an unclosed object, a key without a value, and a literal cut short.
    for (const QByteArray& bytes : {QByteArray(""), QByteArray("{"), QByteArray("{\"a\":}"), QByteArray("nul")}) {
        EXPECT_THROW(JSONCoding::decoder().parse(bytes), DecodingError) << bytes.toStdString();
    }
}

} // namespace
