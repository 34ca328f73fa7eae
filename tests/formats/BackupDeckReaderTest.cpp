// The decks of backup.json read straight from the text: the same values as the
// full reader for plain forms, and the full reader (with its faults and their
// places) for everything else.
#include "formats/BackupDeckReader.h"

#include "core/DecodingError.h"

#include <QJsonDocument>
#include <variant>
#include <gtest/gtest.h>

namespace {

const QByteArray card =
    R"({"acceptedAnswers": ["love"], "answer": "I love", "distractors": ["I see"], "hint": "verb",
        "id": "c1", "prompt": "amo", "tags": ["verbs"], "unit": 1})";
// Has only id, prompt and unit, and the "plain" case expects it to be read directly, so a card
// without the other keys is still a plain form.
const QByteArray bareCard = R"({"id": "c2", "prompt": "video", "unit": 2})";
// The reals come as 5.25, 0.5, 4.5e-3 and as the bare 1 of elapsedDays, all of which the direct
// reader has to accept.
const QByteArray stats =
    R"({"correct": 2, "fsrs": {"difficulty": 5.25, "due": "2025-03-06T12:00:00Z", "elapsedDays": 1,
        "lapses": 1, "lastReview": "2025-03-03T11:59:00Z", "reps": 3, "scheduledDays": 0.5,
        "stability": 4.5e-3, "status": "review"}, "lastCorrectAt": "2025-03-03T11:59:00Z",
        "lastMissedAt": "2025-03-03T11:00:00Z", "missed": 1, "seen": 3, "streak": 1})";

// Builds a list of one deck around two pieces of raw JSON. Nothing is checked or escaped, so a
// case can pass in text that is malformed or of the wrong type.
QByteArray decks(const QByteArray& cards, const QByteArray& cardStats) {
    return R"([{"answerMode": "typed", "cardStats": )" + cardStats +
           R"(, "currentUnit": 1, "enabled": true, "file": {"cards": )" + cards +
           R"(, "id": "latin", "name": "Latin", "unitLabel": "Week", "units": [{"index": 1}],
           "version": 1}, "mixWeight": 1.5, "unitStatuses": {"1": "done"}}])";
}

// Puts the raw decks text into an otherwise valid backup, right after the opening brace. It is
// inserted as text because a QJsonObject would lose what the cases are about, such as repeated
// keys, escapes and the spelling of numbers. The comma at the end relies on other keys following.
QByteArray documentWith(const QByteArray& decksText) {
    BackupFile file;
    file.createdAt = QDateTime(QDate(2026, 3, 14), QTime(8, 0), Qt::UTC);
    QJsonObject json = file.toJson();
    json.remove("decks");
    QByteArray text = QJsonDocument(json).toJson(QJsonDocument::Compact);
    return text.insert(1, "\"decks\": " + decksText + ",");
}

// The decks, or the fault's path and message.
template <typename Read>
std::variant<QList<BackupFile::Deck>, QString> outcome(Read read) {
    try {
        return read().decks;
    } catch (const DecodingError& error) {
        // Path and message are joined, so comparing two outcomes compares both the place and the
        // wording of a fault.
        return error.codingPath() + " · " + error.message();
    }
}

TEST(BackupDeckReader, ReadsWhatTheFullReaderReadsAndLeavesItAnythingNotPlain) {
    struct Case {
        const char* name;
        QByteArray decks;
        // Whether the direct reader gives a result at all, which is not the same as the text being
        // valid. In "fault beside the cards" the weight is a string, yet a result is expected, and
        // the fault only shows when the whole document is decoded.
        bool direct;
    };
    const QByteArray twoStats = "{\"c1\": " + stats + ", \"c2\": " + stats + "}";
    // In "two decks", mid(1).chopped(1) strips both brackets from the first list, while the second
    // loses only its opening one. Its closing bracket then ends the joined list.
    const QList<Case> cases{
        {"plain", decks("[" + card + ", " + bareCard + "]", twoStats), true},
        {"no cards", decks("[]", "{}"), true},
        {"no decks", "[]", true},
        {"two decks", "[" + decks("[" + card + "]", "{}").mid(1).chopped(1) + ", " +
                          decks("[" + bareCard + "]", twoStats).mid(1), true},
        {"text beyond ASCII", decks(QByteArray(card).replace("amo", "amö"), "{}"), false},
        {"escaped text", decks(QByteArray(card).replace("amo", "a\\u006do"), "{}"), false},
        {"whole number as a real", decks(QByteArray(card).replace("\"unit\": 1", "\"unit\": 1.0"), "{}"), false},
        {"long whole number in a real",
         decks("[]", "{\"c1\": " + QByteArray(stats).replace("0.5", "12345678901234567") + "}"), true},
        {"null for an optional", decks(QByteArray(card).replace("\"verb\"", "null"), "{}"), false},
        {"unknown key", decks(QByteArray(card).replace("\"hint\"", "\"note\""), "{}"), false},
        {"repeated key", decks(QByteArray(card).replace("\"hint\": \"verb\"", "\"id\": \"x\""), "{}"), false},
        {"repeated card id", decks("[]", "{\"c1\": " + stats + ", \"c1\": " + stats + "}"), false},
        {"wrong type", decks(QByteArray(card).replace("\"unit\": 1", "\"unit\": \"1\""), "{}"), false},
        {"missing required key", decks("[" + QByteArray(bareCard).replace("\"unit\": 2", "\"u\": 2") + "]", "{}"), false},
        {"cards not a list", decks("{}", "{}"), false},
        {"bad date", decks("[]", "{\"c1\": " + QByteArray(stats).replace("11:00:00Z", "11:00Z") + "}"), false},
        {"fault beside the cards", QByteArray(decks("[]", "{}")).replace("1.5", "\"heavy\""), true},
        {"not JSON beside the cards", QByteArray(decks("[]", "{}")).replace("1.5", "1.5.5"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BackupDeckReader::read(c.decks).has_value(), c.direct) << c.name;
        const QByteArray document = documentWith(c.decks);
        // The reference: Qt parses the whole document, and fromJson reads the tree, without the
        // direct reader.
        const auto full = outcome([&] {
            QJsonParseError error{};
            const QJsonDocument json = QJsonDocument::fromJson(document, &error);
            // Qt reports syntax faults through `error` and does not throw. Without this check a
            // broken document would go on as an empty object.
            if (error.error != QJsonParseError::NoError)
                throw DecodingError(DecodingError::Kind::dataCorrupted, {}, "not JSON");
            return BackupFile::fromJson(json.object());
        });
        // The path under test: the same bytes through decode, which must agree whether or not the
        // direct reader took the decks.
        const auto streamed = outcome([&] { return BackupFile::decode(document); });
        // Both must fail or both succeed. The assertion comes before std::get, which would throw
        // if the streamed read had succeeded.
        if (std::holds_alternative<QString>(full)) {
            // Syntax faults are located by line in the stream; only that one fails.
            ASSERT_TRUE(std::holds_alternative<QString>(streamed)) << c.name;
            if (!std::get<QString>(full).endsWith("not JSON")) {
                EXPECT_EQ(std::get<QString>(streamed), std::get<QString>(full)) << c.name;
            }
        } else {
            // Compares the variants whole, so a fault from the stream alone also fails here, and
            // its text is printed.
            EXPECT_EQ(streamed, full) << c.name;
        }
    }
}

} // namespace
