/*
 * Checks how a SessionBlock is written to JSON and read back, and the two values derived from its
 * kind and minutes. Reading is strict about required keys, types and the spelling of kinds, but
 * lenient about unknown keys and absent notes. A failure is a DecodingError that carries its kind
 * and the path to the offending key.
 */
#include "values/SessionBlock.h"

#include "core/DecodingError.h"
#include "core/JSONCoding.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

QJsonValue parse(const char* text) {
    return JSONCoding::decoder().parse(QByteArray(text));
}

// A valid block with every field set except notes, so that tests can add notes or spoil one key at
// a time.
SessionBlock workBlock() {
    SessionBlock block;
    block.index = 2;
    block.label = QStringLiteral("Deep work");
    block.activity = QStringLiteral("Thesis, chapter 3");
    block.kind = BlockKind::work;
    block.minutes = 50;
    block.allowedApps = {QStringLiteral("com.apple.dt.Xcode"),
                         QStringLiteral("org.gnome.Terminal")};
    block.allowedSites = {QStringLiteral("*.wikipedia.org/wiki/*")};
    return block;
}

// Goes through encoded bytes and not just the JSON object, so a value that the text form would
// change shows up as a difference.
SessionBlock roundTrip(const SessionBlock& block) {
    return SessionBlock::fromJson(
        JSONCoding::decoder().parse(JSONCoding::encoder().encode(block.toJson())));
}

} // namespace

TEST(SessionBlockTest, RoundTripsWithAndWithoutNotes) {
    SessionBlock plain = workBlock();
    // Absent notes leave the key out instead of writing null, which makes seven keys in place of
    // eight.
    EXPECT_FALSE(plain.toJson().contains(QStringLiteral("notes")));
    EXPECT_EQ(plain.toJson().size(), 7);
    EXPECT_EQ(roundTrip(plain), plain);

    SessionBlock rest = workBlock();
    rest.kind = BlockKind::rest;
    rest.notes = QStringLiteral("Walk, no screens");
    rest.allowedApps.clear();
    EXPECT_EQ(rest.toJson().value(QStringLiteral("notes")).toString(), *rest.notes);
    EXPECT_EQ(rest.toJson().value(QStringLiteral("kind")).toString(), QStringLiteral("rest"));
    EXPECT_EQ(roundTrip(rest), rest);
}

TEST(SessionBlockTest, ReadsTheWrittenForm) {
    // The unknown key somethingElse must not make the reading fail.
    const SessionBlock block = SessionBlock::fromJson(parse(R"({
        "index": 0, "label": "Warm-up", "activity": "Flashcards", "kind": "work",
        "minutes": 15, "notes": "Slow start", "allowedApps": [], "allowedSites": ["a.org"],
        "somethingElse": true
    })"));
    EXPECT_EQ(block.index, 0);
    EXPECT_EQ(block.label, QStringLiteral("Warm-up"));
    EXPECT_EQ(block.activity, QStringLiteral("Flashcards"));
    EXPECT_EQ(block.kind, BlockKind::work);
    EXPECT_EQ(block.minutes, 15);
    EXPECT_EQ(block.notes, QStringLiteral("Slow start"));
    EXPECT_TRUE(block.allowedApps.isEmpty());
    EXPECT_EQ(block.allowedSites, QStringList{QStringLiteral("a.org")});
}

TEST(SessionBlockTest, RejectsMissingKeysAndUnknownKinds) {
    struct Case {
        const char* change; // key removed, or key replaced by a bad value
        // An undefined value serves as the mark for removal; a null would be a real JSON value and
        // could be inserted.
        QJsonValue bad;     // undefined: remove the key
        DecodingError::Kind kind;
    };
    // Kinds are matched exactly, so "Work" is as corrupt as "break": the type is right but the
    // value is not. A number written as a string is a type mismatch and is not converted. Notes
    // may be absent, yet if present they must be a string.
    const Case cases[] = {
        {"index", QJsonValue::Undefined, DecodingError::Kind::keyNotFound},
        {"label", QJsonValue::Undefined, DecodingError::Kind::keyNotFound},
        {"activity", QJsonValue::Undefined, DecodingError::Kind::keyNotFound},
        {"kind", QJsonValue::Undefined, DecodingError::Kind::keyNotFound},
        {"minutes", QJsonValue::Undefined, DecodingError::Kind::keyNotFound},
        {"allowedApps", QJsonValue::Undefined, DecodingError::Kind::keyNotFound},
        {"allowedSites", QJsonValue::Undefined, DecodingError::Kind::keyNotFound},
        {"kind", QStringLiteral("break"), DecodingError::Kind::dataCorrupted},
        {"kind", QStringLiteral("Work"), DecodingError::Kind::dataCorrupted},
        {"minutes", QStringLiteral("50"), DecodingError::Kind::typeMismatch},
        {"allowedSites", QJsonArray{1}, DecodingError::Kind::typeMismatch},
        {"notes", 3, DecodingError::Kind::typeMismatch},
    };
    for (const Case& c : cases) {
        const QString key = QString::fromLatin1(c.change);
        // Each case starts from a fresh valid object, so the one change is the only possible cause
        // of the error.
        QJsonObject json = workBlock().toJson();
        if (c.bad.isUndefined())
            json.remove(key);
        else
            json.insert(key, c.bad);
        try {
            SessionBlock::fromJson(json, QStringLiteral("blocks[1]"));
            // Reached only if nothing was thrown; without it a block that decodes would pass the
            // test unnoticed.
            ADD_FAILURE() << "decoded despite a bad " << c.change;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.change;
            // The path begins with the prefix given by the caller. Only its start is compared,
            // which leaves room for a more precise place inside the key, such as an element of
            // allowedSites.
            EXPECT_TRUE(error.codingPath().startsWith(QStringLiteral("blocks[1].") + key))
                << qPrintable(error.codingPath());
        }
    }
}

// An explicit null counts as an absent key, whereas the number 3 in the cases above is refused.
TEST(SessionBlockTest, NullNotesReadAsNone) {
    QJsonObject json = workBlock().toJson();
    json.insert(QStringLiteral("notes"), QJsonValue::Null);
    EXPECT_EQ(SessionBlock::fromJson(json).notes, std::nullopt);
}

TEST(SessionBlockTest, ALongRestIsAQuarterOfAnHourOrMore) {
    struct Case {
        BlockKind kind;
        qint64 minutes;
        bool isLongRest;
    };
    // The limit of 15 is inclusive, and length alone is not enough: 60 minutes of work are no long
    // rest.
    for (const Case& c : {Case{BlockKind::rest, 15, true}, Case{BlockKind::rest, 14, false},
                          Case{BlockKind::work, 60, false}}) {
        SessionBlock block;
        block.kind = c.kind;
        block.minutes = c.minutes;
        EXPECT_EQ(block.isLongRest(), c.isLongRest) << c.minutes;
        // Planned time is minutes times 60 whatever the kind, so 15 minutes give 900 seconds.
        EXPECT_DOUBLE_EQ(block.plannedSeconds(), double(c.minutes) * 60);
    }
}
