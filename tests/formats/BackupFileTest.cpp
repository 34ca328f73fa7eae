/*
 * Exercises the backup document from both ends: what the reader accepts or refuses, and whether
 * bytes printed piece by piece equal the shared JSON encoder's. The reader tests mostly build a
 * valid document with minimalDocument, alter its JSON by hand and send it through decode, so a
 * refusal can be traced to the altered value. The writer tests take JSONCoding::encoder() over
 * toJson() as the reference for encoded(), in failures as well as in bytes. The error type tells
 * the cases apart: DecodingError for a malformed document, UnsupportedVersionError for a
 * well-formed one of another version, EncodingError for a number JSON can't hold.
 */
#include "formats/BackupFile.h"

#include "core/DecodingError.h"
#include "core/EncodingError.h"
#include "core/JSONCoding.h"
#include "formats/UnsupportedVersionError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The three optional lists are set to empty ones, not left unset, so callers can remove them or
// replace them with null and see the difference.
QJsonObject minimalDocument(int version = 2) {
    BackupFile file;
    file.version = version;
    file.createdAt = QDateTime(QDate(2026, 3, 14), QTime(9, 5), Qt::UTC);
    file.occurrences.emplace();
    file.overrides.emplace();
    file.drafts.emplace();
    return file.toJson();
}

// Serialises the object to text first, so the whole reader runs, syntax parsing included, and not
// just the step from object to struct.
BackupFile decode(const QJsonObject& json) {
    return BackupFile::decode(QJsonDocument(json).toJson());
}

TEST(BackupFile, OnlyVersionsOneAndTwoAreRead) {
    for (const int version : {1, 2})
        EXPECT_EQ(decode(minimalDocument(version)).version, version);
    // These are the nearest neighbours of the accepted range, 2 + 1 and 1 - 1, so an off-by-one in
    // either bound shows.
    for (const int version : {3, 0}) {
        try {
            decode(minimalDocument(version));
            // Reached only if decode returned normally. An exception of another type passes the
            // catch below and fails the test by itself.
            ADD_FAILURE() << version;
        } catch (const UnsupportedVersionError& error) {
            EXPECT_EQ(error.version(), version);
            EXPECT_EQ(error.errorDescription(), QStringLiteral("Unsupported backup.json version ") +
                                           QString::number(version) +
                                           "; this app reads versions 1 and 2.");
        }
    }
}

TEST(BackupFile, TheVersionIsCheckedOnlyOnceTheDocumentDecodes) {
    // This document has two faults, version 3 and no state. The missing key must win, which shows
    // that the version is judged after the rest has been decoded.
    QJsonObject newer = minimalDocument(3);
    newer.remove("state");
    QJsonObject unversioned = minimalDocument();
    unversioned.remove("version");
    for (const QJsonObject& json : {newer, unversioned}) {
        try {
            decode(json);
            ADD_FAILURE();
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::keyNotFound);
        }
    }
}

TEST(BackupFile, TheThreeLaterListsMayBeAbsentNullOrEmpty) {
    QJsonObject absent = minimalDocument(1);
    QJsonObject null = minimalDocument(1);
    for (const char* key : {"occurrences", "overrides", "drafts"}) {
        absent.remove(QLatin1String(key));
        // insert replaces the value already stored under the key, so the list becomes an explicit
        // null.
        null.insert(QLatin1String(key), QJsonValue::Null);
    }
    for (const QJsonObject& json : {absent, null}) {
        const BackupFile file = decode(json);
        // The optionals are tested for being set, not for having entries: a set but empty list
        // would count as true here and fail.
        EXPECT_FALSE(file.occurrences || file.overrides || file.drafts);
    }
    const BackupFile empty = decode(minimalDocument());
    // An unset optional never equals a list, so this passes only if the empty array came back as a
    // set, empty list.
    EXPECT_EQ(empty.occurrences, QList<BackupFile::OccurrenceEntry>());
}

TEST(BackupFile, DamagedValuesFailWithTheirPath) {
    QJsonObject deck = BackupFile::Deck{}.toJson();
    QJsonObject file = deck["file"].toObject();
    file["id"] = "d";
    // toObject() returned a copy, so the changed id reaches the deck only once the object is
    // stored back.
    deck["file"] = file;
    struct Case {
        const char* path;
        QJsonObject document;
    };
    // Starts from a fresh copy of the sound deck on each call, so damage from one case doesn't
    // carry over into the next.
    auto withDeck = [&](const char* key, const QJsonValue& value) {
        QJsonObject broken = deck;
        broken[QLatin1String(key)] = value;
        QJsonObject json = minimalDocument();
        json["decks"] = QJsonArray{broken};
        return json;
    };
    QJsonObject badBlob = minimalDocument();
    QJsonObject draft = BackupFile::DraftEntry{}.toJson();
    draft["fileData"] = "not base64!";
    badBlob["drafts"] = QJsonArray{draft};
    // Paths join keys with dots and put list positions in brackets. In the first case the value
    // "done" is fine and the key is at fault: unit statuses are keyed by integers, and "one" isn't
    // a number.
    const QList<Case> cases{
        {"decks[0].unitStatuses.one", withDeck("unitStatuses", QJsonObject{{"one", "done"}})},
        {"decks[0].answerMode", withDeck("answerMode", "spoken")},
        {"drafts[0].fileData", badBlob},
    };
    for (const Case& c : cases) {
        try {
            decode(c.document);
            ADD_FAILURE() << c.path;
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.codingPath().toStdString(), c.path);
        }
    }
    // The counterpart of the first case: the same shape with the key "12" decodes, and the key
    // becomes the integer 12.
    EXPECT_EQ(decode(withDeck("unitStatuses", QJsonObject{{"12", "done"}})).decks[0].unitStatuses,
              (QMap<qint64, UnitStatus>{{12, UnitStatus::done}}));
}

TEST(BackupFile, ASyntaxErrorNamesTheLineOfTheFault) {
    try {
        BackupFile::decode("{\n\"a\": tru\n}");
        ADD_FAILURE();
    } catch (const DecodingError& error) {
        EXPECT_TRUE(error.message().contains("near line 2")) << error.message().toStdString();
    }
}

TEST(BackupFile, EventsOfOtherVersionsAreCarriedAsStored) {
    const QDateTime t = QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);
    // Three degrees of strangeness: a payload this code encodes itself, valid JSON of a shape it
    // has no case for, and bytes that aren't JSON at all.
    const QList<QByteArray> stored{EventPayload::minutes(15).encoded(),
                                   "{\"focus\":{\"level\":2}}", "not json"};
    for (const QByteArray& bytes : stored) {
        const auto entry =
            BackupFile::EventEntry::fromStored("id", t, "focusMode", std::nullopt, bytes);
        const auto reread = BackupFile::EventEntry::fromJson(entry.toJson());
        EXPECT_EQ(reread, entry) << bytes.toStdString();
        // Compares raw bytes, which is stricter than equal JSON: a change of spacing or key order
        // in the stored payload would fail.
        EXPECT_EQ(reread.storedPayload(), bytes);
        EXPECT_EQ(reread.kind, QStringLiteral("focusMode"));
    }
    // A reader that knows nothing of the kept bytes still finds the payload.
    const auto minutes = BackupFile::EventEntry::fromStored("id", t, "sabbathGrace", std::nullopt,
                                                            EventPayload::minutes(5).encoded());
    EXPECT_EQ(minutes.toJson()["payload"].toObject(),
              QJsonObject({{"minutes", QJsonObject{{"_0", 5}}}}));
    EXPECT_FALSE(minutes.toJson().contains("payloadData"));
}

TEST(BackupFile, PieceByPieceWritingGivesTheSharedEncodersBytes) {
    BackupFile file;
    file.createdAt = QDateTime(QDate(2026, 3, 14), QTime(9, 5), Qt::UTC);
    file.decks.append(BackupFile::Deck{});
    // A deck large enough to be printed member by member.
    BackupFile::Deck large;
    // Unit statuses run from 0 to 39 because number order and text order differ: 2 comes before 10
    // as a number but after "10" as an object key. The printed keys must follow the encoder's
    // order.
    for (int i = 0; i < 40; ++i) {
        const QString id = QStringLiteral("c%1/\u00e9").arg(i);
        large.file.cards.append({id, i % 3, "p\n\"q\"", "a", QStringList{"b"}, std::nullopt, "h", {}});
        large.cardStats.insert(id, {i, i, 0, 1, file.createdAt, std::nullopt, FSRSState::initial()});
        large.unitStatuses.insert(i, UnitStatus::done);
    }
    file.decks.append(large);
    file.reviewLogs = {BackupFile::ReviewLogEntry{"5:latin/c1", file.createdAt},
                       BackupFile::ReviewLogEntry{"5:latin/a/b", file.createdAt}};
    file.events = {BackupFile::EventEntry::fromStored("A", file.createdAt, "escHold", "why",
                                                      EventPayload().encoded())};
    file.reminderAcknowledgements.insert("r", {file.createdAt});
    // With overrides left unset and one draft added below, the document holds an optional list in
    // each of its states: unset, empty and filled.
    file.occurrences.emplace();
    file.drafts = QList<BackupFile::DraftEntry>{BackupFile::DraftEntry{}};
    EXPECT_EQ(file.encoded(), JSONCoding::encoder().encode(file.toJson()));
    // Reading the bytes and writing them again must change nothing, so a value lost or altered by
    // the reader shows up as a byte difference.
    EXPECT_EQ(BackupFile::decode(file.encoded()).encoded(), file.encoded());
}

// Cards and their statistics are printed straight as bytes: every form their
// texts, lists, numbers and dates can take comes out as the encoder prints it.
TEST(BackupFile, DeckCardsOfEveryFormAreWrittenAsTheSharedEncoderWritesThem) {
    const QDateTime at(QDate(2026, 3, 14), QTime(9, 5, 7, 250), Qt::UTC);
    const double numbers[]{0.0,    -0.0,   1.0,     0.1,      1.0 / 3,     -2.5,
                           1e-7,   4e15,   1e16,    9007199254740992.0,    9007199254740994.0,
                           1e21,   1.5e300, -123456789.0, -1.7e308};
    // The emoji and U+FFFD sort differently by encoding: in UTF-16 the emoji begins with D83D and
    // comes first, in UTF-8 it begins with F0 against EF and comes last. These ids are also the
    // keys of cardStats, so a writer sorting by the wrong form fails here.
    const QStringList ids{"a", "B", "é", "\U0001F600", "\uFFFD", "q\"b\\s/t\t\x01", "", "z/1"};
    BackupFile file;
    file.createdAt = at;
    BackupFile::Deck deck;
    deck.file.id = "d/ü";
    deck.file.name = "Deck \"x\"";
    deck.file.units = QList<DeckFile::Unit>{{1, std::nullopt}, {2, "Zwei"}};
    for (qsizetype i = 0; i < ids.size(); ++i) {
        DeckFile::Card card{ids[i], i, "p\n" + ids[i], std::nullopt, std::nullopt,
                            std::nullopt, std::nullopt, std::nullopt};
        // Even cards carry the optional fields and odd ones leave them unset. Among the even ones,
        // 0 and 4 get an empty acceptedAnswers list, 2 and 6 one with two entries.
        if (i % 2 == 0) {
            card.answer = "a" + ids[i];
            card.acceptedAnswers = i % 4 == 0 ? QStringList{} : QStringList{"x", ids[i]};
            card.distractors = QStringList{ids[i]};
            card.hint = "";
            card.tags = QStringList{"t", "u"};
        }
        deck.file.cards.append(card);
        FSRSState fsrs = i % 3 == 0 ? FSRSState::initial() : FSRSState{};
        fsrs.status = "review";
        fsrs.due = at.addDays(i);
        // The offsets 0, 4, 8 and 12 give the four fields of one card different numbers. The
        // modulo wraps over 15 entries, so card 3 takes entries 3, 7, 11 and 0.
        fsrs.stability = numbers[i % std::size(numbers)];
        fsrs.difficulty = numbers[(i + 4) % std::size(numbers)];
        fsrs.elapsedDays = numbers[(i + 8) % std::size(numbers)];
        fsrs.scheduledDays = numbers[(i + 12) % std::size(numbers)];
        fsrs.reps = -i;
        if (i % 2)
            fsrs.lastReview = at;
        // The two conditions cover all pairings of the optional dates: card 0 has neither, card 1
        // both, card 2 only the second and card 3 only the first. Going back 3000 years gives a
        // date before year 1.
        deck.cardStats.insert(ids[i], {i, 2 * i, -1, 123456789012345,
                                       i % 2 ? std::optional(at) : std::nullopt,
                                       i % 3 ? std::optional(at.addYears(-3000)) : std::nullopt,
                                       fsrs});
    }
    file.decks = {deck, BackupFile::Deck{}};
    // Every number once in every place.
    for (qsizetype n = 0; n < qsizetype(std::size(numbers)); ++n) {
        // The eight cards above bring each field only eight of the fifteen numbers, so here one
        // deck per number puts it in all four fields.
        BackupFile::Deck more;
        DeckFile::Card card;
        card.id = "c";
        more.file.cards.append(card);
        FSRSState fsrs;
        fsrs.stability = fsrs.difficulty = fsrs.elapsedDays = fsrs.scheduledDays = numbers[n];
        more.cardStats.insert("c", {0, 0, 0, 0, std::nullopt, std::nullopt, fsrs});
        file.decks.append(more);
    }
    EXPECT_EQ(file.encoded(), JSONCoding::encoder().encode(file.toJson()));
}

// The document printed piece by piece refuses what the encoder refuses, at
// the same place, whichever printer meets it.
TEST(BackupFile, ANumberThatIsNotFiniteFailsTheEncodingAtItsPlace) {
    const double inf = std::numeric_limits<double>::infinity();
    BackupFile cardFile;
    // A sound deck goes first so that the faulty one has index 1, and a path that always said
    // decks[0] would be caught.
    cardFile.decks.append(BackupFile::Deck{});
    BackupFile::Deck deck;
    deck.file.cards.append(DeckFile::Card{});
    deck.file.cards[0].id = "c";
    FSRSState fsrs;
    fsrs.elapsedDays = -inf;
    deck.cardStats.insert("c", {0, 0, 0, 0, std::nullopt, std::nullopt, fsrs});
    cardFile.decks.append(deck);
    BackupFile weightFile;
    weightFile.decks.append(BackupFile::Deck{});
    weightFile.decks[0].mixWeight = inf;
    BackupFile pauseFile;
    pauseFile.occurrences = QList<BackupFile::OccurrenceEntry>{{}, {}};
    (*pauseFile.occurrences)[1].pausedSeconds = std::nan("");
    BackupFile settingsFile;
    settingsFile.settings.typingIdleSeconds = inf;
    // The cases hold references, so the four files above must outlive the array.
    const struct {
        const BackupFile& file;
        const char* path;
    } cases[] = {
        {cardFile, "decks[1].cardStats.c.fsrs.elapsedDays"},
        {weightFile, "decks[0].mixWeight"},
        {pauseFile, "occurrences[1].pausedSeconds"},
        {settingsFile, "settings.typingIdleSeconds"},
    };
    for (const auto& c : cases) {
        // Each file is encoded twice, piece by piece and then as one whole value. Both ways must
        // throw and name the same path.
        for (const bool wholeValue : {false, true}) {
            try {
                if (wholeValue)
                    JSONCoding::encoder().encode(c.file.toJson());
                else
                    c.file.encoded();
                ADD_FAILURE() << c.path << ": encoded";
            } catch (const EncodingError& error) {
                EXPECT_EQ(error.codingPath(), QLatin1String(c.path)) << wholeValue;
            }
        }
    }
}

} // namespace
