/*
 * Checks the step from a deck file as read to the normalised ParsedDeck, and the errors raised
 * when a deck breaks a rule. The helpers build a small deck whose texts are padded with white
 * space, and each test changes just what it needs. Success is compared field by field, failure by
 * the exact message. parseData puts the reader in front of the parser, so its error type tells
 * which of the two stages refused the input.
 */
#include "formats/DeckParser.h"

#include "core/DecodingError.h"

#include <gtest/gtest.h>

namespace {

// The default prompt and answer make a valid card, so a test names only the parts it cares about.
DeckFile::Card card(const QString& id, qint64 unit, const QString& prompt = QStringLiteral("Q"),
                    const QString& answer = QStringLiteral("A")) {
    DeckFile::Card made;
    made.id = id;
    made.unit = unit;
    made.prompt = prompt;
    made.answer = answer;
    return made;
}

// Id, name and unit label are padded, so each deck built here also relies on the parser's
// trimming.
DeckFile deck(QList<DeckFile::Card> cards) {
    DeckFile file;
    file.id = QStringLiteral(" bio ");
    file.name = QStringLiteral(" Biology\n");
    file.unitLabel = QStringLiteral(" Week ");
    file.cards = std::move(cards);
    return file;
}

// The parse's failure, or the empty text when it passes.
QString failure(const DeckFile& file) {
    // Only DeckParseError is turned into text. Another exception would leave the helper and fail
    // the calling test.
    try {
        DeckParser::parse(file);
    } catch (const DeckParseError& error) {
        // Checked on each failure that passes through here, so what() and the description can't
        // drift apart for the errors tested.
        EXPECT_EQ(QString::fromStdString(error.what()), error.errorDescription());
        return error.errorDescription();
    }
    return {};
}

} // namespace

TEST(DeckParserTest, BuildsTheNormalisedDeck) {
    DeckFile file = deck({card(QStringLiteral(" c1 "), 2, QStringLiteral(" Q1 ")),
                          card(QStringLiteral("c2"), 5, QStringLiteral("Q2"))});
    file.kind = QStringLiteral(" kind ");
    file.promptFont = QStringLiteral(" Font ");
    file.answerMode = AnswerMode::multipleChoice;
    // Unit 5 is missing from this list and known only through the second card. The parsed deck
    // must add it, giving units 1, 2 and 5. A blank or missing label is made from the unit label
    // and the index, as in "Week 2".
    file.units = QList<DeckFile::Unit>{{1, QStringLiteral(" Cells ")}, {2, QStringLiteral("   ")}};
    // Accepted although the units list lacks 5, because a unit used by a card counts as known.
    file.currentUnit = 5;
    // Known units are 1, 2 and 5. The first group loses 3 and 99 but keeps both fives, the second
    // has nothing left and disappears, and the third survives with an empty label because unit 1
    // is known.
    file.groups = QList<DeckFile::Group>{{QStringLiteral(" G "), {3, 99, 5, 3, 5}},
                                         {QStringLiteral("Gone"), {4, 99}},
                                         {QStringLiteral("  "), {1}}};
    file.cards[0].hint = QStringLiteral(" hint ");
    file.cards[0].tags = QStringList{QStringLiteral(" t ")};
    // Distractors aren't trimmed: the empty text is dropped, but the single space stays, as the
    // expected card shows.
    file.cards[0].distractors = QStringList{QString(), QStringLiteral("x"), QStringLiteral(" ")};
    file.cards[1].distractors = QStringList{};

    const ParsedDeck parsed = DeckParser::parse(file);
    EXPECT_EQ(parsed.id, QStringLiteral("bio"));
    EXPECT_EQ(parsed.name, QStringLiteral("Biology"));
    EXPECT_EQ(parsed.unitLabel, QStringLiteral("Week"));
    // Kind and font keep their padding, unlike the id, name and unit label above. Trimming is
    // chosen field by field, and the hint and tags below are left alone too.
    EXPECT_EQ(parsed.kind, QStringLiteral(" kind "));
    EXPECT_EQ(parsed.promptFont, QStringLiteral(" Font "));
    EXPECT_EQ(parsed.answerMode, AnswerMode::multipleChoice);
    EXPECT_EQ(parsed.units, (QList<ParsedDeck::Unit>{{1, QStringLiteral("Cells")},
                                                     {2, QStringLiteral("Week 2")},
                                                     {5, QStringLiteral("Week 5")}}));
    EXPECT_EQ(parsed.currentUnitIndex, 5);
    EXPECT_EQ(parsed.groups,
              (QList<DeckFile::Group>{{QStringLiteral("G"), {5, 5}}, {QString(), {1}}}));
    // An assertion that ends the test on failure, since the lines below index both cards.
    ASSERT_EQ(parsed.cards.size(), 2);
    EXPECT_EQ(parsed.cards[0],
              (ParsedDeck::Card{QStringLiteral("c1"),
                                2,
                                QStringLiteral("Q1"),
                                {QStringLiteral("A")},
                                QStringList{QStringLiteral("x"), QStringLiteral(" ")},
                                QStringLiteral(" hint "),
                                {QStringLiteral(" t ")}}));
    // An empty distractor list stays a list; absent tags become an empty list.
    EXPECT_EQ(parsed.cards[1].distractors, QStringList{});
    EXPECT_TRUE(parsed.cards[1].tags.isEmpty());
    EXPECT_EQ(ParsedDeck().kind, QString());
}

TEST(DeckParserTest, KeepsRepeatedGroupEntriesAndKnownOnes) {
    DeckFile file = deck({});
    // No units list is set, so units 1 to 5 are known from the cards alone. In the group, 99 is
    // removed and both entries of 3 remain.
    for (qint64 unit = 1; unit <= 5; ++unit)
        file.cards.append(card(QString::number(unit), unit, QString::number(unit)));
    file.groups = QList<DeckFile::Group>{{QStringLiteral("G"), {3, 99, 3}}};
    EXPECT_EQ(DeckParser::parse(file).groups,
              (QList<DeckFile::Group>{{QStringLiteral("G"), {3, 3}}}));
}

TEST(DeckParserTest, ReportsTheFirstFaultWithItsText) {
    struct Case {
        const char* name;
        DeckFile file;
        QString text;
    };
    // Takes the deck by value and returns the changed copy, so the shared good deck stays intact
    // for the other cases.
    const auto with = [](DeckFile file, auto change) {
        change(file);
        return file;
    };
    const DeckFile good = deck({card(QStringLiteral("a"), 1)});
    // Where a deck has two faults, the expected text fixes the order of the checks: a blank id is
    // reported before the lack of cards. Messages quote trimmed ids, as with "x" from " x ".
    // Composed and decomposed é count as the same id, and the message shows the second card's
    // spelling.
    const Case cases[] = {
        {"version", with(good, [](DeckFile& f) { f.version = 2; }),
         QStringLiteral("Unsupported deck.json version 2; this app reads version 1.")},
        {"id before cards", with(deck({}), [](DeckFile& f) { f.id = QStringLiteral("  "); }),
         QStringLiteral("The deck is missing id.")},
        {"name", with(good, [](DeckFile& f) { f.name = QString(); }),
         QStringLiteral("The deck is missing name.")},
        {"unit label", with(good, [](DeckFile& f) { f.unitLabel = QStringLiteral("\t"); }),
         QStringLiteral("The deck is missing unitLabel.")},
        {"no cards", deck({}), QStringLiteral("The deck has no cards.")},
        {"duplicate unit",
         with(good,
              [](DeckFile& f) {
                  // The good deck's only card is in unit 1, so the clash comes from the list
                  // itself, and differing labels don't excuse it.
                  f.units =
                      QList<DeckFile::Unit>{{2, QStringLiteral("A")}, {2, QStringLiteral("B")}};
              }),
         QStringLiteral("Unit 2 is listed more than once.")},
        {"card id", deck({card(QStringLiteral(" "), 1)}),
         QStringLiteral("The deck is missing card id.")},
        {"duplicate card id",
         deck({card(QStringLiteral("a"), 1, QStringLiteral("Q1")),
               card(QStringLiteral(" a "), 1, QStringLiteral("Q2"))}),
         QStringLiteral("Card id \"a\" appears more than once.")},
        {"composed id",
         deck({card(QStringLiteral("caf\u00e9"), 1), card(QStringLiteral("cafe\u0301"), 1)}),
         QStringLiteral("Card id \"cafe\u0301\" appears more than once.")},
        {"prompt", deck({card(QStringLiteral(" x "), 1, QStringLiteral(" \n "))}),
         QStringLiteral("Card \"x\" has an empty prompt.")},
        {"answer",
         with(deck({card(QStringLiteral(" x "), 1, QStringLiteral("Q"), QString())}),
              [](DeckFile& f) {
                  // The list is set and has two entries, but both are blank. Together with the
                  // empty answer, that counts as having none.
                  f.cards[0].acceptedAnswers = QStringList{QString(), QStringLiteral(" ")};
              }),
         QStringLiteral("Card \"x\" has neither an answer nor acceptedAnswers.")},
        {"current unit",
         with(good,
              [](DeckFile& f) {
                  // The known units are 1 and 2, from the list and the card together, so 4 matches
                  // neither source.
                  f.currentUnit = 4;
                  f.units = QList<DeckFile::Unit>{{1, std::nullopt}, {2, std::nullopt}};
              }),
         QStringLiteral("currentUnit 4 is not a unit in this deck.")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failure(c.file), c.text) << c.name;

    // Ids differing in case are different ids.
    EXPECT_EQ(failure(deck({card(QStringLiteral("a"), 1), card(QStringLiteral("A"), 1)})),
              QString());
}

TEST(DeckParserTest, ParseDataReadsThenParses) {
    // This card has no answer key. One usable accepted answer is enough to pass.
    EXPECT_EQ(DeckParser::parseData(R"({"version": 1, "id": "d", "name": "D", "unitLabel": "W",
        "cards": [{"id": "a", "unit": 1, "prompt": "Q", "acceptedAnswers": ["x"]}]})")
                  .cards.at(0)
                  .acceptedAnswers,
              QStringList{QStringLiteral("x")});
    EXPECT_THROW(DeckParser::parseData("not json"), DecodingError);
    EXPECT_THROW(DeckParser::parseData(R"({"version": 1})"), DecodingError);
    // This text is well-formed, so reading succeeds and the parser refuses it. The two inputs
    // above already fail while being read and give a DecodingError.
    EXPECT_THROW(DeckParser::parseData(R"({"version": 3, "id": "d", "name": "D",
        "unitLabel": "W", "cards": []})"),
                 DeckParseError);
}

TEST(DeckParserTest, ErrorsCompareByCaseAndPayload) {
    EXPECT_EQ(DeckParseError::duplicateUnit(2), DeckParseError::duplicateUnit(2));
    // Both errors carry the number 2, so only the kind of error can make them differ. The next
    // check turns this round: same kind, different field name.
    EXPECT_FALSE(DeckParseError::duplicateUnit(2) == DeckParseError::unknownCurrentUnit(2));
    EXPECT_FALSE(DeckParseError::missingField(QStringLiteral("id")) ==
                 DeckParseError::missingField(QStringLiteral("name")));
}
