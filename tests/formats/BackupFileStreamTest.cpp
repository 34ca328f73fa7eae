// The long histories of backup.json: written as bytes, read element by
// element from a stream, whatever the layout and wherever a read block ends.
#include "formats/BackupFile.h"

#include "core/DecodingError.h"
#include "core/JSONCoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

QDateTime utcAt(int year, int month, int day, int hour = 8, int minute = 0, int second = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

// 08:00 UTC. Other tests write the same instant as 09:00+01:00 to check that offsets are applied.
const QDateTime t = utcAt(2026, 3, 14);

// Takes the payload as bytes through fromStored, so an entry can carry a payload that is not even
// JSON.
BackupFile::EventEntry stored(QString id, QString kind, std::optional<QString> reason,
                              const QByteArray& payload, QDateTime at = t) {
    return BackupFile::EventEntry::fromStored(std::move(id), std::move(at), std::move(kind),
                                              std::move(reason), payload);
}

// A backup whose histories hold every form a text, number, date and payload
// can take.
BackupFile awkwardHistories() {
    BackupFile file;
    file.createdAt = t;
    // Gives the optional an empty value, which is not the same as leaving it unset.
    file.occurrences.emplace();
    using R = BackupFile::ReviewLogEntry;
    // Several entries sit on an edge. Half a second before 1970 is -500 ms, which a division that
    // rounds towards zero would turn into second 0 instead of -1. Years 1 and 9999 are the ends of
    // four-digit years. 123456789012345678 is beyond 2^53 and would change if it passed through a
    // double.
    file.reviewLogs = {
        R{"5:latin/c1", t, ReviewResult::correct, 1500, ReviewContext::interrupt},
        R{"3:déc/ü", t, ReviewResult::missed, 0, ReviewContext::session},
        R{"q\"b\\s/t\t\x01", utcAt(1969, 12, 31, 23, 59, 59).addMSecs(500), ReviewResult::missed,
          -5, ReviewContext::manual},
        R{"", utcAt(1, 1, 1, 0), ReviewResult::correct, 123456789012345678, ReviewContext::manual},
        R{"k", utcAt(9999, 12, 31, 23, 59, 59), ReviewResult::correct, 7, ReviewContext::manual},
    };
    // Many events share this id, so a reader that merged entries by id would lose some and fail
    // the comparisons.
    const QString uuid = "0A1B2C3D-0000-4000-8000-00000000000F";
    file.events = {
        stored(uuid, "escHold", std::nullopt, EventPayload().encoded()),
        stored(uuid, "appNotRunning", "Grund ü \"x\"",
               EventPayload::appNotRunning(t.addDays(-2), t).encoded()),
        stored("A", "cardAnswered", std::nullopt,
               EventPayload::cardAnswered("a/b", "d\\e", ReviewResult::missed, 2100,
                                          ReviewContext::session)
                   .encoded()),
        stored(uuid, "deckImported", "", EventPayload::deckImported("d", 3, 0).encoded()),
        stored(uuid, "reminderAcknowledged", std::nullopt, EventPayload::reminder("r").encoded()),
        stored(uuid, "sessionStarted", std::nullopt, EventPayload::session("s@1").encoded()),
        stored(uuid, "blockEnded", std::nullopt,
               EventPayload::block("s@1", 2, BlockOutcome::expired, 25, 20).encoded()),
        stored(uuid, "sabbathGrace", std::nullopt, EventPayload::minutes(-3).encoded()),
        // Kept as stored: a kind and payloads this version does not write.
        stored(uuid, "focusMode", std::nullopt, "{\"focus\":{\"level\":2}}"),
        stored(uuid, "escHold", std::nullopt, "{\"minutes\": {\"_0\": 5}}"),
        stored(uuid, "escHold", std::nullopt, "not json"),
        stored(uuid, "appNotRunning", std::nullopt,
               "{\"appNotRunning\":{\"from\":\"2026-01-01T08:00:00+01:00\",\"to\":"
               "\"2026-01-01T09:00:00Z\"}}"),
        stored(uuid, "sabbathGrace", std::nullopt, "{\"minutes\":{\"_0\":5,\"more\":1}}"),
    };
    return file;
}

TEST(BackupFileStream, HistoriesOfEveryFormAreWrittenAsTheSharedEncoderWritesThem) {
    const BackupFile file = awkwardHistories();
    const QByteArray bytes = file.encoded();
    // The histories are written straight to bytes, and the shared encoder working from the JSON
    // tree sets the standard. Spacing, key order and escapes all have to agree byte for byte.
    EXPECT_EQ(bytes, JSONCoding::encoder().encode(file.toJson()));
    // Read back in blocks of every size, the entries and their bytes are the same.
    for (const qint64 block : {1, 7, 4096}) {
        const BackupFile read = BackupFile::decode(bytes, block);
        EXPECT_EQ(read.encoded(), bytes) << block;
        EXPECT_EQ(read.events, file.events) << block;
        // Stops the test when the sizes differ, because the loop below indexes both lists by one
        // count.
        ASSERT_EQ(read.reviewLogs.size(), file.reviewLogs.size());
        for (qsizetype i = 0; i < read.reviewLogs.size(); ++i)
            EXPECT_EQ(read.reviewLogs[i].cardId, file.reviewLogs[i].cardId) << i;
    }
}

TEST(BackupFileStream, AnyLayoutAndKeyOrderReadsTheSame) {
    const BackupFile file = awkwardHistories();
    const QByteArray pretty = file.encoded();
    const QByteArray compact = QJsonDocument(file.toJson()).toJson(QJsonDocument::Compact);
    // The compact text has none of the encoder's layout, so getting the pretty bytes back shows
    // that the layout is not carried over from the input.
    EXPECT_EQ(BackupFile::decode(compact, 5).encoded(), pretty);

    // Hand-written elements: other key order, unknown keys, escapes, null.
    QJsonObject json = file.toJson();
    // Both lists are taken out so that the hand-written ones put in below are the only ones under
    // these keys.
    json.remove("reviewLogs");
    json.remove("events");
    QByteArray text = QJsonDocument(json).toJson(QJsonDocument::Compact);
    // The time is 09:00 at +01:00, which is `t`, and the card id spells "A/b" with two escapes.
    // The unknown key "extra" holds a brace inside a string, which must not be taken for the end
    // of the element.
    const QByteArray reviews =
        R"("reviewLogs":[{"timestamp":"2026-03-14T09:00:00+01:00","result":"missed","extra":[1,{"a":"}"}],)"
        R"("responseMs":4,"context":"manual","cardId":"\u0041\/b"}],)";
    // The null reason has to read as no reason, the same as a missing one.
    const QByteArray events =
        R"("events":[{"timestamp":"2026-03-14T08:00:00Z","reason":null,"kind":"escHold","id":"x",)"
        R"("payload":{"minutes":{"_0":5}}}],)";
    // Goes in right after the opening brace; each piece brings its own trailing comma to join it
    // to the keys that follow.
    text.insert(1, reviews + events);
    const BackupFile read = BackupFile::decode(text, 3);
    ASSERT_EQ(read.reviewLogs.size(), 1);
    EXPECT_EQ(read.reviewLogs[0], (BackupFile::ReviewLogEntry{"A/b", t, ReviewResult::missed, 4,
                                                               ReviewContext::manual}));
    ASSERT_EQ(read.events.size(), 1);
    EXPECT_EQ(read.events[0], stored("x", "escHold", std::nullopt, EventPayload::minutes(5).encoded()));
}

TEST(BackupFileStream, FaultsAreReportedWithTheirLineOrPath) {
    const QByteArray good =
        R"({"cardId": "a", "context": "manual", "responseMs": 1, "result": "correct", "timestamp": "2026-01-01T00:00:00Z"})";
    const auto document = [&](const QByteArray& second) {
        QJsonObject json = awkwardHistories().toJson();
        json.remove("reviewLogs");
        QByteArray text = QJsonDocument(json).toJson(QJsonDocument::Compact);
        text.insert(1, "\n\"reviewLogs\": [\n" + good + ",\n" + second + "\n],\n");
        return text;
    };
    struct Case {
        const char* name;
        QByteArray text;
        // Faults of syntax are known by line, and faults of content by path. The check below tells
        // them apart by the leading "near".
        const char* expected; // a line note or a path
    };
    QByteArray truncated = document(good);
    truncated.truncate(truncated.indexOf("\"result\"", truncated.indexOf("],")) );
    const QList<Case> cases{
        {"bad literal", document(QByteArray(good).replace("1,", "tru,")), "near line 4"},
        {"missing comma", document(good + " " + good), "near line 4"},
        {"unterminated string", document("{\"cardId\": \"a"), "near line"},
        {"truncated", truncated, "near line"},
        {"garbage after the end", document(good) + " x", "near line"},
        {"wrong result", document(QByteArray(good).replace("correct", "maybe")), "reviewLogs[1].result"},
        {"no timestamp", document(QByteArray(good).replace("timestamp", "time")), "reviewLogs[1].timestamp"},
        {"not an object", document("5"), "reviewLogs[1]"},
    };
    for (const Case& c : cases) {
        // The place of a fault must not depend on how the text was cut into blocks, so each case
        // runs with the smallest block and an ordinary one.
        for (const qint64 block : {1, 4096}) {
            try {
                BackupFile::decode(c.text, block);
                // Reached only when decode accepts the damaged text.
                ADD_FAILURE() << c.name;
            } catch (const DecodingError& error) {
                const QString where = QString::fromLatin1(c.expected);
                // A line note may stand anywhere in the message, but a path has to match exactly,
                // so "reviewLogs" alone would not pass for "reviewLogs[1].result".
                EXPECT_TRUE(where.startsWith("near") ? error.message().contains(where)
                                                     : error.codingPath() == where)
                    << c.name << ": " << error.message().toStdString();
            }
        }
    }
}

// Large blocks are read in parts on several threads; small ones element by
// element. Both must give the same histories, and the same first fault.
TEST(BackupFileStream, LargeHistoriesReadInPartsAsTheyReadWhole) {
    BackupFile file;
    file.createdAt = t;
    const BackupFile awkward = awkwardHistories();
    // The steps 997 and 991 reach every awkward form. For the five reviews, i = 0, 997, 1994, 2991
    // and 3988 pick entries 0, 2, 4, 1 and 3; the thirteen multiples of 991 below 12,000 each pick
    // a different one of the thirteen events.
    for (int i = 0; i < 12'000; ++i) {
        // Every so often a form that only the full reader takes.
        file.reviewLogs.append(i % 997 == 0 ? awkward.reviewLogs[i % awkward.reviewLogs.size()]
                                            : BackupFile::ReviewLogEntry{
                                                  "5:deck/c" + QString::number(i % 300), t.addSecs(i),
                                                  ReviewResult::missed, i, ReviewContext::session});
        file.events.append(i % 991 == 0 ? awkward.events[i % awkward.events.size()]
                                        : stored(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                                                 "cardAnswered", std::nullopt,
                                                 EventPayload::cardAnswered(QString::number(i), "deck",
                                                                            ReviewResult::correct, i,
                                                                            ReviewContext::interrupt)
                                                     .encoded(),
                                                 t.addSecs(i)));
    }
    const QByteArray bytes = file.encoded();
    // At more than 4 MiB the text fills several blocks of 1 MiB. With a smaller file the reading
    // in parts might hardly be exercised.
    ASSERT_GT(bytes.size(), 4 << 20);
    // 1 MiB is meant to be large enough for reading in parts; the 64 KiB below is meant to stay
    // under that threshold. If the threshold in the reader moves, these two sizes have to move
    // with it.
    const qint64 inParts = 1 << 20;
    const qint64 elementByElement = 64 << 10;
    const BackupFile read = BackupFile::decode(bytes, inParts);
    EXPECT_EQ(read.reviewLogs, BackupFile::decode(bytes, elementByElement).reviewLogs);
    EXPECT_EQ(read.events, file.events);
    EXPECT_EQ(read.encoded(), bytes);

    // A fault far into a list: the same place either way.
    const auto fault = [&](QByteArray text, qint64 block) {
        try {
            BackupFile::decode(text, block);
        } catch (const DecodingError& error) {
            return error.codingPath() + " " + error.message();
        }
        return QString("no fault");
    };
    QByteArray wrongCase = bytes;
    // Still valid JSON, but with an unknown result. Taking the last match puts it far into the
    // list, where an index counted from the start of a part would differ from one counted from the
    // start of the list.
    wrongCase.replace(wrongCase.lastIndexOf("\"missed\""), 8, "\"mised\"");
    QByteArray badSyntax = bytes;
    // Drops the colon after the key, which makes this a fault of syntax and not of content.
    badSyntax.replace(badSyntax.lastIndexOf("\"responseMs\": 1"), 16, "\"responseMs\" 1");
    for (const QByteArray& damaged : {wrongCase, badSyntax}) {
        const QString expected = fault(damaged, elementByElement);
        // Without this, two readers that both missed the damage would agree and pass.
        EXPECT_NE(expected, "no fault");
        EXPECT_EQ(fault(damaged, inParts), expected);
    }
}

TEST(BackupFileStream, TheTopLevelMustBeOneObjectWithListsWhereListsBelong) {
    QJsonObject listAsObject = awkwardHistories().toJson();
    // Still a good JSON document, but with an object under a key that must hold a list.
    listAsObject["events"] = QJsonObject();
    struct Case {
        const char* name;
        QByteArray text;
        DecodingError::Kind kind;
        const char* path;
    };
    // The array is well-formed JSON, so it counts as a wrong type and not as corrupt data. For the
    // object in place of a list, the path names the key.
    const QList<Case> cases{
        {"array", "[1, 2]", DecodingError::Kind::typeMismatch, ""},
        {"empty", "", DecodingError::Kind::dataCorrupted, ""},
        {"object for a list", QJsonDocument(listAsObject).toJson(), DecodingError::Kind::typeMismatch,
         "events"},
    };
    for (const Case& c : cases) {
        try {
            BackupFile::decode(c.text);
            ADD_FAILURE() << c.name;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.name;
            EXPECT_EQ(error.codingPath(), QString::fromLatin1(c.path)) << c.name;
        }
    }
}

} // namespace
