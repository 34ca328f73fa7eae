/*
 * Checks the text of event kinds and the JSON form of the payloads stored with events. A payload
 * is built by a factory function, turned into bytes by encoded() and read by decoded(), which
 * throws a DecodingError, or by decodedOrNone(), which answers none() instead. The tests pin the
 * exact bytes first, then the round trip, then what reading tolerates and refuses, and last what
 * equality means. Changing an expected literal here means that bytes written in the earlier form
 * may no longer read the same.
 */
#include "values/EventPayload.h"
#include "core/DecodingError.h"
#include "core/JsonRead.h"
#include "values/EventKind.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

// Times are in UTC so that they match the "Z" times in the JSON literals digit for digit.
QDateTime utc(int hour, int minute, int second, int ms = 0) {
    return QDateTime(QDate(2025, 3, 9), QTime(hour, minute, second, ms), Qt::UTC);
}

// A std::string compares with the literals by content and is printed as readable text when a check
// fails.
std::string show(const QByteArray& bytes) {
    return bytes.toStdString();
}

} // namespace

// --- EventKind ---------------------------------------------------------------

TEST(EventKindTest, ReadsOnlyTheExactRawText) {
    // Only the whole text in its exact capitals names a kind; a space on either side, a mere
    // beginning or a null string gives no value.
    const struct {
        QString text;
        std::optional<EventKind> kind;
    } cases[] = {
        {QStringLiteral("cardAnswered"), EventKind::cardAnswered},
        {QStringLiteral("lockDeferredNoPermission"), EventKind::lockDeferredNoPermission},
        {QStringLiteral("CardAnswered"), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral(" cardAnswered"), std::nullopt},
        {QStringLiteral("cardAnswered "), std::nullopt},
        {QStringLiteral("card"), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eventKindFromRaw(c.text), c.kind) << c.text.toStdString();
}

TEST(EventKindTest, AllCasesRoundTripThroughTheirRawText) {
    const auto cases = allCases<EventKind>();
    // The count is fixed so that adding or removing a kind must be acknowledged here. It is
    // asserted first, because front() and back() need a list that is not empty.
    ASSERT_EQ(cases.size(), 22u);
    EXPECT_EQ(cases.front(), EventKind::interruptEngaged);
    EXPECT_EQ(cases.back(), EventKind::deckImported);
    EXPECT_EQ(rawValue(EventKind::override), QStringLiteral("override"));
    EXPECT_EQ(rawValue(EventKind::sabbathGrace), QStringLiteral("sabbathGrace"));
    for (const EventKind kind : cases)
        EXPECT_EQ(eventKindFromRaw(rawValue(kind)), kind) << rawValue(kind).toStdString();
}

TEST(EventKindTest, JsonTextNamingNoKindIsDataCorrupted) {
    EXPECT_EQ(JsonRead::enumeration<EventKind>(QJsonValue(QStringLiteral("pauseEnded")), {}),
              EventKind::pauseEnded);
    // Text that names no kind throws, unlike eventKindFromRaw, which returns an empty optional;
    // the path given by the caller is carried in the error.
    try {
        JsonRead::enumeration<EventKind>(QJsonValue(QStringLiteral("Pause")),
                                         QStringLiteral("kind"));
        FAIL() << "expected a decoding error";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(error.codingPath(), QStringLiteral("kind"));
    }
}

// --- EventPayload: the bytes written -------------------------------------------

TEST(EventPayloadTest, WritesCompactSortedJsonWithEscapedSlashes) {
    // The outer object has one key, the case, and its value holds the fields. The keys are sorted,
    // so "context" comes before "deckID" although the factory takes the deck earlier. The number
    // of minutes has no name of its own and is stored under "_0". A slash in an ID is written as
    // "\/".
    const struct {
        EventPayload payload;
        const char* json;
    } cases[] = {
        {EventPayload::none(), R"({"none":{}})"},
        {EventPayload::minutes(15), R"({"minutes":{"_0":15}})"},
        {EventPayload::session(QStringLiteral("S")), R"({"session":{"sessionID":"S"}})"},
        {EventPayload::session(QStringLiteral("a/b@1741529100")),
         R"({"session":{"sessionID":"a\/b@1741529100"}})"},
        {EventPayload::reminder(QStringLiteral("r1")), R"({"reminder":{"reminderID":"r1"}})"},
        {EventPayload::cardAnswered(QStringLiteral("c1"), QStringLiteral("d1"),
                                    ReviewResult::missed, 2500, ReviewContext::session),
         R"({"cardAnswered":{"cardID":"c1","context":"session","deckID":"d1","responseMs":2500,"result":"missed"}})"},
        {EventPayload::deckImported(QStringLiteral("d1"), 3, 4),
         R"({"deckImported":{"cardsAdded":3,"cardsUpdated":4,"deckID":"d1"}})"},
        {EventPayload::block(QStringLiteral("s@60"), 1, BlockOutcome::overridden, 25, 20),
         R"({"block":{"actualMinutes":20,"blockIndex":1,"outcome":"overridden","plannedMinutes":25,"sessionID":"s@60"}})"},
        // The fraction of a second is dropped, not rounded.
        {EventPayload::appNotRunning(utc(14, 5, 0, 999), utc(15, 0, 0)),
         R"({"appNotRunning":{"from":"2025-03-09T14:05:00Z","to":"2025-03-09T15:00:00Z"}})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(show(c.payload.encoded()), c.json);
}

TEST(EventPayloadTest, CodersAreMadeOnceAndAreNotTheFileCoders) {
    // Equal addresses show that each call returns the same coder instead of building a new one.
    EXPECT_EQ(&EventPayload::encoder(), &EventPayload::encoder());
    EXPECT_EQ(&EventPayload::decoder(), &EventPayload::decoder());
    // The literals in the test above depend on both settings: compact output and escaped slashes.
    EXPECT_FALSE(EventPayload::encoder().prettyPrinted);
    EXPECT_TRUE(EventPayload::encoder().escapesSlashes);
}

// --- EventPayload: reading back ------------------------------------------------

TEST(EventPayloadTest, EveryCaseRoundTrips) {
    // This is 9007199254740993, which a double cannot hold: read by way of one it would come back
    // as 9007199254740992. The round trip therefore shows that integers keep all 64 bits.
    const qint64 beyondDoublePrecision = (qint64(1) << 53) + 1;
    // The values sit at the edges: zero, a negative count, the largest qint64, a slash and a
    // letter outside ASCII.
    const EventPayload payloads[] = {
        EventPayload::none(),
        EventPayload::appNotRunning(utc(1, 2, 3), utc(4, 5, 6)),
        EventPayload::cardAnswered(QStringLiteral("c/1"), QStringLiteral("dé"),
                                   ReviewResult::correct, 0, ReviewContext::manual),
        EventPayload::deckImported(QStringLiteral("d"), beyondDoublePrecision, -1),
        EventPayload::reminder(QStringLiteral("r")),
        EventPayload::session(QStringLiteral("a/b@-5")),
        EventPayload::block(QStringLiteral("s@0"), 2, BlockOutcome::expired, 50, 0),
        EventPayload::minutes(std::numeric_limits<qint64>::max()),
    };
    for (const EventPayload& payload : payloads) {
        const QByteArray bytes = payload.encoded();
        EXPECT_EQ(EventPayload::decoded(bytes), payload) << show(bytes);
    }
}

TEST(EventPayloadTest, FractionalSecondsDoNotSurviveTheRoundTrip) {
    // Writing drops the 250 ms, so the payload reads back as 9:00:00 exactly. It then differs from
    // the original, which shows that equality does look at milliseconds.
    const EventPayload original = EventPayload::appNotRunning(utc(9, 0, 0, 250), utc(9, 30, 0));
    const EventPayload read = EventPayload::decoded(original.encoded());
    EXPECT_NE(read, original);
    EXPECT_EQ(read, EventPayload::appNotRunning(utc(9, 0, 0), utc(9, 30, 0)));
}

TEST(EventPayloadTest, IgnoresMembersThatNameNoCaseOrField) {
    // Unknown keys are skipped both beside the case and among its fields. "Session" with a capital
    // is such a key, so it does not count as a second case next to "session". In the last row
    // 15:05 at +01:00 is 14:05 in UTC.
    const struct {
        const char* json;
        EventPayload payload;
    } cases[] = {
        {R"({"none":{},"extra":1})", EventPayload::none()},
        {R"({"none":{"sessionID":"s"}})", EventPayload::none()},
        {R"({"minutes":{"_0":5,"minutes":7}})", EventPayload::minutes(5)},
        {R"({"Session":{},"session":{"sessionID":"s"}})",
         EventPayload::session(QStringLiteral("s"))},
        // Dates with an offset name the same instant.
        {R"({"appNotRunning":{"from":"2025-03-09T15:05:00+01:00","to":"2025-03-09T15:00:00Z"}})",
         EventPayload::appNotRunning(utc(14, 5, 0), utc(15, 0, 0))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EventPayload::decoded(c.json), c.payload) << c.json;
}

TEST(EventPayloadTest, RejectsMalformedPayloads) {
    using K = DecodingError::Kind;
    const QString keyCount = QStringLiteral("Invalid number of keys found, expected one.");
    // The kind of error tells what went wrong. Anything but exactly one known case key is a
    // typeMismatch, as is a value of the wrong type, 1.5 for an integer included. Null in place of
    // the fields is valueNotFound and an absent field keyNotFound. Text of the right type with an
    // unusable value, such as "done" for an outcome or a date with fractional seconds, is
    // dataCorrupted, and so is input that is not JSON.
    const struct {
        const char* json;
        K kind;
        QString description; // checked when not empty
    } cases[] = {
        {R"({"unknown":{}})", K::typeMismatch, keyCount},
        {R"({})", K::typeMismatch, keyCount},
        {R"({"none":{},"minutes":{"_0":1}})", K::typeMismatch, keyCount},
        {R"({"None":{}})", K::typeMismatch, keyCount},
        {R"({"none":null})", K::valueNotFound, {}},
        {R"({"none":3})", K::typeMismatch, {}},
        {R"({"none":[]})", K::typeMismatch, {}},
        {R"({"minutes":{"0":5}})", K::keyNotFound, {}},
        {R"({"minutes":{"_0":1.5}})", K::typeMismatch, {}},
        {R"({"session":{"sessionID":5}})", K::typeMismatch, {}},
        {R"({"cardAnswered":{"cardID":"c","context":"session","deckID":"d","responseMs":1,"result":"Correct"}})",
         K::dataCorrupted,
         {}},
        {R"({"block":{"actualMinutes":1,"blockIndex":0,"outcome":"done","plannedMinutes":1,"sessionID":"s"}})",
         K::dataCorrupted,
         {}},
        {R"({"appNotRunning":{"from":"2025-03-09T14:05:00.5Z","to":"2025-03-09T15:00:00Z"}})",
         K::dataCorrupted,
         {}},
        {R"({"deckImported":{"cardsAdded":1,"deckID":"d"}})", K::keyNotFound, {}},
        {R"([{"none":{}}])", K::typeMismatch, {}},
        {R"(none)", K::dataCorrupted, {}},
    };
    for (const auto& c : cases) {
        try {
            EventPayload::decoded(c.json);
            // Unlike FAIL, this does not leave the test, so the remaining rows still run.
            ADD_FAILURE() << "decoded " << c.json;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.json;
            // Only the rows about the number of keys give a description; the others leave it empty
            // and are checked by kind alone.
            if (!c.description.isEmpty()) {
                EXPECT_EQ(error.description(), c.description) << c.json;
            }
        }
        // The same input must not throw here: whatever the error, the reader gets none().
        EXPECT_EQ(EventPayload::decodedOrNone(c.json), EventPayload::none()) << c.json;
    }
}

TEST(EventPayloadTest, DecodedOrNoneKeepsPayloadsThatDecode) {
    // The rows above expect none() throughout, so they would also pass if every payload were
    // thrown away; this one shows that a good payload is kept.
    EXPECT_EQ(EventPayload::decodedOrNone(R"({"minutes":{"_0":15}})"), EventPayload::minutes(15));
    // Empty bytes are not JSON, and they too read as none().
    EXPECT_EQ(EventPayload::decodedOrNone({}), EventPayload::none());
}

// --- EventPayload: equality ----------------------------------------------------

TEST(EventPayloadTest, EqualOnlyForTheSameCaseWithEqualFields) {
    const QDateTime instant = utc(14, 0, 0);
    // The offset is 3600 seconds, so 14:00 in UTC becomes 15:00 there. Both name the same instant,
    // and payloads compare instants, not the clock time or the zone.
    const QDateTime sameInstantElsewhere = instant.toTimeZone(QTimeZone(3600));
    EXPECT_EQ(EventPayload::appNotRunning(instant, instant),
              EventPayload::appNotRunning(sameInstantElsewhere, instant));
    EXPECT_EQ(EventPayload::none(), EventPayload());

    // The card payloads below each differ from this one in a single field: the result, the time
    // (11 for 10) or the deck ("e" for "d"). A comparison that left out one of these fields would
    // fail on its row.
    const EventPayload card =
        EventPayload::cardAnswered(QStringLiteral("c"), QStringLiteral("d"), ReviewResult::correct,
                                   10, ReviewContext::interrupt);
    const EventPayload different[] = {
        EventPayload::none(),
        EventPayload::cardAnswered(QStringLiteral("c"), QStringLiteral("d"), ReviewResult::missed,
                                   10, ReviewContext::interrupt),
        EventPayload::cardAnswered(QStringLiteral("c"), QStringLiteral("d"), ReviewResult::correct,
                                   11, ReviewContext::interrupt),
        EventPayload::cardAnswered(QStringLiteral("c"), QStringLiteral("e"), ReviewResult::correct,
                                   10, ReviewContext::interrupt),
    };
    for (const EventPayload& other : different)
        EXPECT_NE(card, other) << show(other.encoded());
    // The same field value under different cases is still different.
    EXPECT_NE(EventPayload::session(QStringLiteral("x")),
              EventPayload::reminder(QStringLiteral("x")));
}

TEST(EventPayloadTest, ExposesTheCaseAndItsFields) {
    const EventPayload payload =
        EventPayload::block(QStringLiteral("s@1"), 3, BlockOutcome::completed, 25, 24);
    EXPECT_EQ(payload.which(), EventPayload::Case::block);
    // as() gives a pointer to the fields of the case held and null for another case. The assertion
    // stops the test before the next line would follow a null pointer.
    ASSERT_NE(payload.as<EventPayload::Block>(), nullptr);
    EXPECT_EQ(payload.as<EventPayload::Block>()->actualMinutes, 24);
    EXPECT_EQ(payload.as<EventPayload::Session>(), nullptr);
    // A payload built directly from the struct of its case equals the one from the factory
    // function.
    EXPECT_EQ(EventPayload(EventPayload::Minutes{4}), EventPayload::minutes(4));
}
