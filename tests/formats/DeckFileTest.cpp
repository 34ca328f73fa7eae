/*
 * Checks how a deck file becomes bytes and is read back: the order of keys, the omission of unset
 * optionals, byte equality with the shared encoder and the input the reader refuses. fullDeck and
 * minimalDeck stand for the two extremes, optional fields set and unset, and the round trip runs
 * over both. The reader judges only shape and types, so an empty card list passes here. The last
 * test covers how a card's answer and accepted answers merge into one list.
 */
#include "formats/DeckFile.h"

#include "core/DecodingError.h"
#include "core/JSONCoding.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Sets only the three required fields. The optional ones stay unset, and tests add what they need.
DeckFile::Card card(const char* id, qint64 unit, const char* prompt) {
    DeckFile::Card made;
    made.id = QString::fromUtf8(id);
    made.unit = unit;
    made.prompt = QString::fromUtf8(prompt);
    return made;
}

// Every field set, so the written form shows every key.
DeckFile fullDeck() {
    DeckFile deck;
    deck.id = QStringLiteral("bio-101");
    deck.name = QStringLiteral("Biology 101");
    deck.kind = QStringLiteral("science");
    deck.unitLabel = QStringLiteral("Week");
    deck.promptFont = QStringLiteral("Gentium Plus");
    deck.answerMode = AnswerMode::multipleChoice;
    // The second unit has no label on purpose: a later check reads this entry back from the JSON
    // and expects index as its only key.
    deck.units = QList<DeckFile::Unit>{{1, QStringLiteral("Cells")}, {2, std::nullopt}};
    deck.currentUnit = 2;
    deck.groups = QList<DeckFile::Group>{{QStringLiteral("Midterm"), {1, 2}}};
    DeckFile::Card first = card("c1", 1, "Powerhouse of the cell?");
    first.answer = QStringLiteral("mitochondrion");
    first.acceptedAnswers = QStringList{QStringLiteral("mitochondria")};
    first.distractors = QStringList{QStringLiteral("nucleus"), QStringLiteral("ribosome"),
                                    QStringLiteral("vacuole")};
    first.hint = QStringLiteral("ATP");
    first.tags = QStringList{QStringLiteral("organelles")};
    deck.cards = {first, card("c2", 2, "Unit of heredity?")};
    return deck;
}

// Never sets a version, yet the written form has the key, so the value comes from the struct's
// default.
DeckFile minimalDeck() {
    DeckFile deck;
    deck.id = QStringLiteral("d");
    deck.name = QStringLiteral("D");
    deck.unitLabel = QStringLiteral("Week");
    deck.cards = {card("a", 1, "Q")};
    return deck;
}

// QJsonObject returns its keys sorted whatever order the text had. This therefore shows which keys
// are present, and the order in the bytes needs the separate indexOf checks.
QStringList keysOf(const QJsonObject& object) {
    return object.keys();
}

} // namespace

TEST(DeckFileTest, WritesSortedKeysAndReadsBackEqual) {
    for (const DeckFile& deck : {fullDeck(), minimalDeck()}) {
        const QByteArray bytes = deck.write();
        EXPECT_EQ(DeckFile::read(bytes), deck);
        // No text in either deck contains these letters, so a match could only be an unset
        // optional written as null instead of being left out.
        EXPECT_FALSE(bytes.contains("null"));
    }
    const QByteArray bytes = fullDeck().write();
    const QJsonObject root = QJsonDocument::fromJson(bytes).object();
    EXPECT_EQ(keysOf(root),
              (QStringList{"answerMode", "cards", "currentUnit", "groups", "id", "kind", "name",
                           "promptFont", "unitLabel", "units", "version"}));
    EXPECT_EQ(keysOf(root.value("cards").toArray().at(0).toObject()),
              (QStringList{"acceptedAnswers", "answer", "distractors", "hint", "id", "prompt",
                           "tags", "unit"}));
    // The written text itself lists the keys in that order.
    EXPECT_LT(bytes.indexOf("\"answerMode\""), bytes.indexOf("\"cards\""));
    // The closing quote is part of the search, so neither unitLabel nor a card's unit key can
    // match in place of units.
    EXPECT_LT(bytes.indexOf("\"units\""), bytes.indexOf("\"version\""));

    const QJsonObject minimal = minimalDeck().toJson();
    EXPECT_EQ(keysOf(minimal), (QStringList{"cards", "id", "name", "unitLabel", "version"}));
    EXPECT_EQ(keysOf(minimal.value("cards").toArray().at(0).toObject()),
              (QStringList{"id", "prompt", "unit"}));
    // A unit without a label is written without the key.
    EXPECT_EQ(keysOf(fullDeck().toJson().value("units").toArray().at(1).toObject()),
              QStringList{"index"});
}

// write prints the cards itself; its bytes must stay the shared encoder's,
// which drafts and exported files have always held.
TEST(DeckFileTest, WritesTheSharedEncodersBytes) {
    // Units and groups are set but empty here, while minimalDeck leaves them unset. Without cards,
    // the writer also has to print a list with no elements.
    DeckFile empty = minimalDeck();
    empty.cards.clear();
    empty.units = QList<DeckFile::Unit>{};
    empty.groups = QList<DeckFile::Group>{};

    DeckFile odd = fullDeck();
    // Gathers the edge forms of lists and numbers in one card: a negative unit, an empty prompt,
    // empty lists, and a list whose single entry is a null string.
    DeckFile::Card lists = card("l", -3, "");
    lists.acceptedAnswers = QStringList{};
    lists.distractors = QStringList{QString()};
    lists.tags = QStringList{};
    // The unit is 2^53 + 1, which a double can't represent: passed through one, it would end in 2
    // instead of 3. The prompt mixes a slash, characters of two, three and four UTF-8 bytes, and
    // control characters.
    DeckFile::Card texts = card("t\"1\\", 9007199254740993, "a/b \u00e9\u4e2d \U0001F600\n\t\x01\x1f\x7f");
    texts.answer = QStringLiteral("\u2028 <b>&amp;</b> \\u0041");
    // Half a surrogate pair has no valid UTF-8 form, so the card printer must treat it just as the
    // encoder does.
    texts.hint = QString::fromUtf16(u"lone \xD800 surrogate");
    odd.cards = {lists, texts};
    odd.name = QStringLiteral("D\u00e9ck \"quoted\"");

    for (const DeckFile& deck : {fullDeck(), minimalDeck(), empty, odd})
        EXPECT_EQ(deck.write(), JSONCoding::encoder().encode(deck.toJson()));
}

TEST(DeckFileTest, ReadsNullOptionalsAsAbsentAndIgnoresUnknownKeys) {
    // Unknown keys appear at both levels, a number in the deck and an array in the card, and
    // neither may disturb the known fields.
    const DeckFile deck = DeckFile::read(R"({
        "version": 2, "id": "d", "name": "D", "unitLabel": "Week", "kind": null,
        "answerMode": null, "units": null, "groups": null, "currentUnit": null, "extra": 5,
        "cards": [{"id": "a", "unit": 1, "prompt": "Q", "answer": null, "tags": null, "x": []}]
    })");
    EXPECT_EQ(deck.version, 2); // the parser, not the reader, refuses other versions
    EXPECT_FALSE(deck.kind);
    EXPECT_FALSE(deck.answerMode);
    EXPECT_FALSE(deck.units);
    EXPECT_FALSE(deck.currentUnit);
    EXPECT_FALSE(deck.cards.at(0).answer);
    EXPECT_FALSE(deck.cards.at(0).tags);
    EXPECT_TRUE(deck.cards.at(0).allAnswers().isEmpty());
}

TEST(DeckFileTest, RefusesMissingAndMistypedValues) {
    // Each text has one fault, so no other check can hide the one being tested. An empty card list
    // isn't a fault, as the passing read at the end shows. Wrong types aren't converted either:
    // "3" is no unit, 1.5 no version, and a bare string no list of answers.
    const char* cases[] = {
        R"({"id": "d", "name": "D", "unitLabel": "W", "cards": []})",                // no version
        R"({"version": 1, "name": "D", "unitLabel": "W", "cards": []})",             // no id
        R"({"version": 1, "id": null, "name": "D", "unitLabel": "W", "cards": []})", // null id
        R"({"version": 1, "id": "d", "name": "D", "cards": []})",                    // no unitLabel
        R"({"version": 1, "id": "d", "name": "D", "unitLabel": "W"})",               // no cards
        R"({"version": 1.5, "id": "d", "name": "D", "unitLabel": "W", "cards": []})",
        R"({"version": 1, "id": "d", "name": "D", "unitLabel": "W", "cards": [],
            "answerMode": "text"})",
        R"({"version": 1, "id": "d", "name": "D", "unitLabel": "W", "cards": [],
            "answerMode": "Typed"})",
        R"({"version": 1, "id": "d", "name": "D", "unitLabel": "W", "cards": [],
            "units": [{"label": "x"}]})",
        R"({"version": 1, "id": "d", "name": "D", "unitLabel": "W", "cards": [],
            "groups": [{"label": "x"}]})",
        R"({"version": 1, "id": "d", "name": "D", "unitLabel": "W",
            "cards": [{"id": "a", "prompt": "Q"}]})",
        R"({"version": 1, "id": "d", "name": "D", "unitLabel": "W",
            "cards": [{"id": "a", "unit": "3", "prompt": "Q"}]})",
        R"({"version": 1, "id": "d", "name": "D", "unitLabel": "W",
            "cards": [{"id": "a", "unit": 1, "prompt": "Q", "acceptedAnswers": "x"}]})",
        R"({"version": 1, "id": "d", "name": "D", "unitLabel": "W",
            "cards": [{"id": "a", "unit": 1, "prompt": "Q", "tags": [1]}]})",
        R"([1, 2])",
        R"({"version": 1,)",
    };
    for (const char* text : cases)
        EXPECT_THROW(DeckFile::read(text), DecodingError) << text;

    // The answer mode is optional; a missing one reads as absent.
    EXPECT_FALSE(DeckFile::read(R"({"version": 1, "id": "d", "name": "D", "unitLabel": "W",
                                    "cards": []})")
                     .answerMode);
}

TEST(DeckFileTest, AllAnswersTrimsDropsEmptiesAndKeepsFirstOfEachText) {
    DeckFile::Card c = card("a", 1, "Q");
    c.answer = QStringLiteral("  ");
    c.acceptedAnswers = QStringList{"a", " a", "b", "A"};
    // The blank answer is trimmed to nothing and dropped. Of the rest, " a" trims to "a" and
    // repeats the first entry, while "A" stays because comparison respects case.
    EXPECT_EQ(c.allAnswers(), (QStringList{"a", "b", "A"}));

    // The answer comes first; line breaks count as white space; é composed
    // and decomposed is one text.
    c.answer = QStringLiteral("\n caf\u00e9 \t");
    c.acceptedAnswers = QStringList{QStringLiteral("cafe\u0301"), QStringLiteral("tea"), QString()};
    // The answer was seen first, so its composed spelling is the one kept. The null string at the
    // end of the accepted answers is dropped like a blank one.
    EXPECT_EQ(c.allAnswers(), (QStringList{QStringLiteral("caf\u00e9"), QStringLiteral("tea")}));

    // With both fields unset the result is an empty list and no error.
    c.answer.reset();
    c.acceptedAnswers.reset();
    EXPECT_TRUE(c.allAnswers().isEmpty());
}
