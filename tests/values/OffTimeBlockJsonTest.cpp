/*
 * Checks the JSON form of off-time blocks, both as single objects and as an encoded list. Valid
 * blocks must come back equal, and faulty ones must fail with the right kind of DecodingError.
 */
#include "values/OffTimeBlockJson.h"

#include "core/DecodingError.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Text that does not parse becomes an empty object and would look like a missing key, so the cases
// must be valid JSON.
QJsonValue json(const char* text) {
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

} // namespace

TEST(OffTimeBlockJsonTest, WeekdaysAreWrittenAsNumbers) {
    const SettingsFile::OffTimeBlock block{
        {Weekday::monday, Weekday::sunday}, QStringLiteral("22:00"), QStringLiteral("06:30")};
    // Monday is 2 and Sunday is 1. The days keep their given order, while the keys come out
    // sorted.
    EXPECT_EQ(OffTimeBlockJson::encodeList({block}),
              QByteArray(R"([{"end":"06:30","start":"22:00","weekdays":[2,1]}])"));
    EXPECT_EQ(OffTimeBlockJson::fromJson(OffTimeBlockJson::toJson(block)), block);
    // A default block, with no weekdays and empty times, must survive as well.
    EXPECT_EQ(OffTimeBlockJson::decodeListOrEmpty(OffTimeBlockJson::encodeList({block, {}})),
              (QList<SettingsFile::OffTimeBlock>{block, {}}));
    EXPECT_EQ(OffTimeBlockJson::encodeList({}), QByteArray("[]"));
}

TEST(OffTimeBlockJsonTest, EveryKeyIsRequiredAndWeekdaysMustNameADay) {
    // 0 and 8 have the right type but lie outside 1 to 7, hence dataCorrupted; a day's name is a
    // typeMismatch.
    const struct {
        const char* text;
        DecodingError::Kind kind;
    } cases[] = {
        {R"({"weekdays":[2],"start":"10:00"})", DecodingError::Kind::keyNotFound},
        {R"({"weekdays":[2],"end":"11:00"})", DecodingError::Kind::keyNotFound},
        {R"({"start":"10:00","end":"11:00"})", DecodingError::Kind::keyNotFound},
        {R"({"weekdays":[0],"start":"10:00","end":"11:00"})", DecodingError::Kind::dataCorrupted},
        {R"({"weekdays":[8],"start":"10:00","end":"11:00"})", DecodingError::Kind::dataCorrupted},
        {R"({"weekdays":["monday"],"start":"10:00","end":"11:00"})",
         DecodingError::Kind::typeMismatch},
        {R"({"weekdays":[2],"start":1000,"end":"11:00"})", DecodingError::Kind::typeMismatch},
    };
    for (const auto& c : cases) {
        try {
            OffTimeBlockJson::fromJson(json(c.text));
            // Reached only when nothing was thrown; the remaining cases still run.
            ADD_FAILURE() << "decoded " << c.text;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.text;
        }
    }
}
