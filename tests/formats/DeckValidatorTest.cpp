/*
 * Feeds deck JSON to DeckValidator::validate through the check helper and compares the returned
 * problems, counts and built DeckFile with literal expectations. Problem lists are compared whole,
 * so a change in wording, order or number of problems fails a test. The deckText helper wraps card
 * text in a passing root object, while top and at build the expected problems. DeckParser is run
 * on some of the same input to show that the two agree, and slug and the JSON form of a problem
 * have tests of their own. The tests share no state and can run in any order.
 */
#include "formats/DeckValidator.h"

#include "formats/DeckParser.h"
#include "core/DecodingError.h"
#include "core/JSONCoding.h"

#include <gtest/gtest.h>

namespace DeckValidator {
// GoogleTest finds PrintTo by argument-dependent lookup, so the overloads sit in this namespace
// and not in the unnamed one below. Without them a failed comparison would be hard to read.
inline void PrintTo(const Problem& problem, std::ostream* out) {
    *out << '{' << problem.location.toStdString() << ": " << problem.message.toStdString() << '}';
}
// Prints whether a file exists but not what it holds, so two results that differ only inside the
// file look the same in a failure message.
inline void PrintTo(const Result& result, std::ostream* out) {
    *out << result.cardCount << " cards, " << result.unitCount << " units, "
         << (result.file ? "a file" : "no file");
    for (const Problem& problem : result.problems)
        PrintTo(problem, out);
}
} // namespace DeckValidator

namespace {

using DeckValidator::Problem;
using Problems = QList<Problem>;

// Supplies the builder's own choices, which validate uses where the text has no value of its own.
// "builder-id", "Builder" and "Week" in an expected file therefore come from here and not from the
// JSON.
DeckValidator::Result check(const QString& text, AnswerMode mode = AnswerMode::typed,
                            const QString& unitLabel = QStringLiteral("Week")) {
    return DeckValidator::validate(text, QStringLiteral("builder-id"), QStringLiteral("Builder"),
                                   unitLabel, mode);
}

// A deck around these cards (a JSON list's inner text) and extra root keys.
QString deckText(const QString& cards, const QString& extra = QString()) {
    // The extra keys bring their own comma, so an empty extra leaves no doubled comma behind. For
    // example "answerMode": "typed" becomes "answerMode": "typed", just before "cards". Both
    // arguments go into one arg call, which keeps a %1 inside the card text from being replaced in
    // a second pass.
    return QStringLiteral(R"({"name": "Bio", "unitLabel": "Week", %1 "cards": [%2]})")
        .arg(extra.isEmpty() ? QString() : extra + QLatin1Char(','), cards);
}

// Problems of the root object share this one location. fromUtf8 is needed because the messages
// contain the non-ASCII middle dot.
Problem top(const char* message) {
    return {QStringLiteral("Top level"), QString::fromUtf8(message)};
}

// Locations count from 1, so "Card 2" is the second entry of the list and has nothing to do with
// the card's id.
Problem at(const char* location, const char* message) {
    return {QString::fromUtf8(location), QString::fromUtf8(message)};
}

} // namespace

TEST(DeckValidatorTest, TextThatIsNoObjectGivesOneProblemAndNoCounts) {
    // A fence with nothing in it counts as empty, just like blanks. Text with a brace at the front
    // gets the comma or bracket hint, while prose gets the hint about what surrounds the object. A
    // list is valid JSON, so it gets a message about its kind and no line number.
    const std::pair<const char*, const char*> cases[] = {
        {"", "Nothing to check yet · paste the JSON the AI returned"},
        {"  \n\t ", "Nothing to check yet · paste the JSON the AI returned"},
        {"```json\n```", "Nothing to check yet · paste the JSON the AI returned"},
        {"[1, 2]", "The file must be one JSON object with \"cards\", not a list or a string"},
        {"{\"cards\": [],}",
         "Not valid JSON · a comma, quote or bracket is missing or extra · the problem is near "
         "line 1; ask the AI to return the whole file again as valid JSON"},
        {"just words", "Not valid JSON · the file has to start with { and end with }; paste "
                       "exactly what the AI returned, nothing before or after · the problem is "
                       "near line 1"},
    };
    for (const auto& [text, message] : cases) {
        const DeckValidator::Result result = check(QString::fromUtf8(text));
        // Comparing the full Result also fixes that both counts stay 0 and that no file is built
        // when there is no root object.
        EXPECT_EQ(result, (DeckValidator::Result{{top(message)}, 0, 0, std::nullopt})) << text;
        EXPECT_FALSE(result.passed());
    }
}

TEST(DeckValidatorTest, AGoodDeckBuildsItsFile) {
    // The input mixes values that are kept, trimmed, converted and dropped, wrapped in prose and a
    // fence that must be removed first. None of the odd entries may cause a problem.
    const QString text = QStringLiteral(R"(Here is your deck:
```json
{"version": 1, "id": " bio-101 ", "name": " Biology ", "unitLabel": " Chapter ",
 "kind": " science ", "promptFont": "Gentium Plus", "answerMode": "typed", "currentUnit": 9,
 "units": [{"index": 2, "label": " Genes "}, {"index": 1}],
 "groups": [{"label": " All ", "unitIndices": [2, "1", 1.5, "x"]}, {"label": "No units",
   "unitIndices": []}, {"unitIndices": [1]}],
 "cards": [
   {"id": 7, "unit": 1, "prompt": " Cell? ", "answer": " cell ",
    "acceptedAnswers": [" cells ", "", 3, "cells"], "hint": " small ", "tags": ["a", "", 1]},
   {"unitIndex": "2", "prompt": "Gene?", "acceptedAnswers": ["gene", "genes"],
    "distractors": ["x", " "]}
 ]}
```
Good luck!)");
    const DeckValidator::Result result = check(text);
    // This has to be an ASSERT, because the test dereferences result.file below. value(0) gives a
    // default Problem for an empty list, so building the failure message does not index out of
    // range.
    ASSERT_TRUE(result.passed()) << result.problems.value(0).message.toStdString();
    EXPECT_EQ(result.cardCount, 2);
    EXPECT_EQ(result.unitCount, 2);

    DeckFile expected;
    // The id keeps its outer blanks, as do the kind, the hint and the labels of units and groups.
    // The name, the deck's unit label, prompts and answers are trimmed.
    expected.id = QStringLiteral(" bio-101 ");
    expected.name = QStringLiteral("Biology");
    expected.kind = QStringLiteral(" science ");
    expected.unitLabel = QStringLiteral("Chapter");
    expected.promptFont = QStringLiteral("Gentium Plus");
    expected.answerMode = AnswerMode::typed;
    // Units are sorted by index although the text lists 2 before 1. A listed unit without a label
    // stays without one; no "Chapter 1" is made up for it.
    expected.units = QList<DeckFile::Unit>{{1, std::nullopt}, {2, QStringLiteral(" Genes ")}};
    expected.currentUnit = 1; // the lowest unit, whatever the text says
    // Of [2, "1", 1.5, "x"] only whole numbers survive, also when written as a string, and they
    // keep the order of the text, giving {2, 1}. The group with an empty list and the group
    // without a label are dropped without a problem.
    expected.groups = QList<DeckFile::Group>{{QStringLiteral(" All "), {2, 1}}};
    DeckFile::Card first;
    // A numeric id of 7 is turned into the string "7".
    first.id = QStringLiteral("7");
    first.unit = 1;
    first.prompt = QStringLiteral("Cell?");
    first.answer = QStringLiteral("cell");
    // Entries are trimmed, then the empty string and the number 3 are dropped. The duplicate that
    // trimming creates is kept, so "cells" appears twice.
    first.acceptedAnswers = QStringList{QStringLiteral("cells"), QStringLiteral("cells")};
    first.hint = QStringLiteral(" small ");
    // Tags follow a looser rule than answers: the empty string stays and only the number is
    // dropped.
    first.tags = QStringList{QStringLiteral("a"), QString()};
    DeckFile::Card second;
    // A card without an id gets its position in the list, counted from 1.
    second.id = QStringLiteral("2");
    // The unit comes from "unitIndex" here, and its string value "2" is read as a number.
    second.unit = 2;
    second.prompt = QStringLiteral("Gene?");
    // With no "answer" key, the first accepted answer moves up into the answer and leaves the
    // list, so only "genes" remains there.
    second.answer = QStringLiteral("gene");
    second.acceptedAnswers = QStringList{QStringLiteral("genes")};
    // The blank option is dropped. The single one left is no problem because the deck's mode is
    // typed.
    second.distractors = QStringList{QStringLiteral("x")};
    expected.cards = {first, second};
    EXPECT_EQ(*result.file, expected);
}

TEST(DeckValidatorTest, TheBuildersChoicesFillWhatTheTextLeavesOut) {
    // The first card has no "answer" either, but its accepted answer is enough, so only the second
    // card is reported.
    const DeckValidator::Result result =
        check(QStringLiteral(R"({"cards": [{"unit": 3, "prompt": "Q", "acceptedAnswers": ["a"]},
                                         {"unit": 1, "prompt": "R", "answer": ""}]})"));
    // The second card has an empty answer and no accepted answers.
    EXPECT_EQ(result.problems,
              (Problems{at("Card 2", "no \"answer\" · every card needs at least one answer")}));

    // An empty id counts as left out and falls back to the builder's id. Unit 3 comes first so
    // that sorting the units and choosing the lowest one can be told apart from taking the first
    // card's unit.
    const DeckValidator::Result passing = check(
        QStringLiteral(R"({"id": "", "cards": [{"unit": 3, "prompt": "Q", "acceptedAnswers": ["a"]},
                           {"unit": 1, "prompt": "R", "answer": "", "acceptedAnswers": ["b"]}]})"));
    ASSERT_TRUE(passing.passed());
    const DeckFile& file = *passing.file;
    EXPECT_EQ(file.id, QStringLiteral("builder-id"));
    EXPECT_EQ(file.name, QStringLiteral("Builder"));
    EXPECT_EQ(file.unitLabel, QStringLiteral("Week"));
    EXPECT_EQ(file.answerMode, AnswerMode::typed);
    // Optional root keys that the text omits stay unset and are not filled with empty values.
    EXPECT_FALSE(file.kind);
    EXPECT_FALSE(file.groups);
    // Without a "units" list the units are collected from the cards and labelled with the unit
    // label and the index, as in "Week 3".
    EXPECT_EQ(file.units, (QList<DeckFile::Unit>{{1, QStringLiteral("Week 1")},
                                                 {3, QStringLiteral("Week 3")}}));
    // The first card is in unit 3, so a value of 1 shows that the lowest unit is taken.
    EXPECT_EQ(file.currentUnit, 1);
    // No "answer": the first accepted answer takes its place.
    EXPECT_EQ(file.cards[0].answer, QStringLiteral("a"));
    // Moving up the only accepted answer leaves the field unset, not an empty list.
    EXPECT_FALSE(file.cards[0].acceptedAnswers);
    // An empty "answer" stays beside the accepted answer.
    EXPECT_EQ(file.cards[1].answer, QString(""));
    // The presence of the "answer" key decides whether an accepted answer moves up, not whether
    // the key has text. Here the key is there, so "b" stays in the list.
    EXPECT_EQ(file.cards[1].acceptedAnswers, QStringList{QStringLiteral("b")});
    // What the validator builds, the parser takes.
    EXPECT_EQ(DeckParser::parse(file).cards[1].acceptedAnswers, QStringList{"b"});
}

TEST(DeckValidatorTest, RootProblemsComeBeforeUnitAndCardProblems) {
    // Each level holds several faults, so the expected list fixes the order: root keys first, then
    // units, then cards, the last two in the order of the text. The string "1" is refused as a
    // version although the number would do, and 1.0 repeats index 1 because both are the same
    // whole number.
    const DeckValidator::Result result = check(QStringLiteral(R"({
        "version": "1", "name": "  ", "answerMode": "text",
        "units": [{"index": 1}, {"index": "x"}, {"label": "no index"}, {"index": 1.0}],
        "cards": [{"unit": 1, "prompt": "Q", "answer": "A"}, "card", {"prompt": "R"}]})"));
    EXPECT_EQ(result.problems,
              (Problems{
                  top("\"version\": \"1\" · must be 1"),
                  top("\"name\" is empty · the deck needs a title"),
                  top("\"answerMode\": \"text\" · must be \"typed\" or \"multipleChoice\""),
                  at("Unit 2", "\"index\" is missing or not a whole number"),
                  at("Unit 3", "\"index\" is missing or not a whole number"),
                  at("Unit 4", "\"index\": 1 appears twice"),
                  at("Card 2", "not an object"),
                  at("Card 3", "\"unit\" is missing · every card needs a unit number"),
              }));
    // The entry that is only a string still counts as a card, so the count is the length of the
    // list.
    EXPECT_EQ(result.cardCount, 3);
    EXPECT_EQ(result.unitCount, 2); // repeated declared indices count
    // Problems rule out a file, even though the first card is fine by itself.
    EXPECT_FALSE(result.file);
}

TEST(DeckValidatorTest, RootValuesOfTheWrongKind) {
    // An empty "cards" list is reported as empty, but an object in its place is reported as
    // missing. A null "answerMode" is a wrong value, not an absent one. A version of 1.0 and a
    // numeric name bring no problem of their own.
    const std::pair<QString, Problems> cases[] = {
        {QStringLiteral(R"({"version": 2, "cards": []})"),
         {top("\"version\": 2 · must be 1"),
          top("\"cards\" is empty · the deck needs at least one card")}},
        {QStringLiteral(R"({"version": 1.0, "answerMode": null, "cards": {}})"),
         {top("\"answerMode\": null · must be \"typed\" or \"multipleChoice\""),
          top("\"cards\" is missing · the deck needs a list of cards")}},
        {QStringLiteral(R"({"answerMode": 1, "units": [1], "cards": [{"unit": 7, "prompt": "Q",
                            "answer": "A"}]})"),
         {top("\"answerMode\": 1 · must be \"typed\" or \"multipleChoice\""),
          top("\"units\" must be a list of { \"index\", \"label\" }")}},
        {QStringLiteral(R"({"name": 5, "units": {}, "cards": [{"unit": 2, "prompt": "Q",
                            "answer": "A"}]})"),
         {top("\"units\" must be a list of { \"index\", \"label\" }")}},
    };
    // In the cases with a malformed "units", the cards' units 7 and 2 are not reported as
    // undeclared, since such a value does not count as a list of units.
    for (const auto& [text, problems] : cases)
        EXPECT_EQ(check(text).problems, problems) << text.toStdString();
    // "units" not a list of objects leaves the units to the cards.
    EXPECT_EQ(check(QStringLiteral(R"({"cards": [{"unit": 7, "prompt": "Q", "answer": "A"}],
                                      "units": [1]})"))
                  .unitCount,
              1);
}

TEST(DeckValidatorTest, CardsMissingStopsTheCheckButKeepsTheDeclaredUnitCount) {
    // One entry that is not an object spoils the whole list, so the two good entries before it do
    // not count and the unit count is 0.
    const DeckValidator::Result result =
        check(QStringLiteral(R"({"units": [{"index": 1}, {"index": 2}, "x"]})"));
    EXPECT_EQ(result,
              (DeckValidator::Result{{top("\"units\" must be a list of { \"index\", \"label\" }"),
                                      top("\"cards\" is missing · the deck needs a list of cards")},
                                     0,
                                     0,
                                     std::nullopt}));
    // With a well-formed list the declared units are counted even though there are no cards to
    // check.
    const DeckValidator::Result declared =
        check(QStringLiteral(R"({"units": [{"index": 1}, {"index": 2}]})"));
    EXPECT_EQ(declared.unitCount, 2);
    EXPECT_EQ(declared.cardCount, 0);
}

TEST(DeckValidatorTest, AnswerModeInTheTextOverridesTheBuildersChoice) {
    const QString text = deckText(
        QStringLiteral(R"({"unit": 1, "prompt": "Q", "answer": "A", "distractors": ["x", "y"]})"),
        QStringLiteral(R"("answerMode": "multipleChoice")"));
    // The mode in the text decides how the cards are checked. The builder chose typed, yet the two
    // distractors are reported under the multiple-choice rule, after the conflict between the
    // modes.
    EXPECT_EQ(check(text, AnswerMode::typed).problems,
              (Problems{top("\"answerMode\": \"multipleChoice\" · you chose Type the answer in "
                            "step 2; change one of them"),
                        at("Card 1", "\"distractors\" has 2 · a multiple-choice card needs three "
                                     "wrong options, or none to let Tessilor pick")}));

    // The opposite conflict. The card has no distractors and would pass in either mode, so the
    // conflict stands alone.
    const QString typed = deckText(QStringLiteral(R"({"unit": 1, "prompt": "Q", "answer": "A"})"),
                                   QStringLiteral(R"("answerMode": "typed")"));
    EXPECT_EQ(check(typed, AnswerMode::multipleChoice).problems,
              (Problems{top("\"answerMode\": \"typed\" · you chose Multiple choice in step 2; "
                            "change one of them")}));
}

TEST(DeckValidatorTest, MultipleChoiceCardsNeedThreeDistractorsOrNone) {
    // The number is the count the message must name, and -1 marks input that passes. Blank and
    // non-string entries are dropped before counting: ["a", "b", " "] has 2, and ["a", "b", "c",
    // 4, "d"] has 4. A list with nothing usable in it, or a value that is no list, counts as no
    // distractors.
    const std::pair<const char*, int> cases[] = {
        {"", -1},
        {R"(, "distractors": [])", -1},
        {R"(, "distractors": [" ", ""])", -1},
        {R"(, "distractors": "x")", -1},
        {R"(, "distractors": ["a"])", 1},
        {R"(, "distractors": ["a", "b", " "])", 2},
        {R"(, "distractors": ["a", "b", "c"])", -1},
        {R"(, "distractors": ["a", "b", "c", 4, "d"])", 4},
    };
    for (const auto& [distractors, count] : cases) {
        const QString text =
            deckText(QStringLiteral(R"({"unit": 1, "prompt": "Q", "answer": "A" %1})")
                         .arg(QString::fromUtf8(distractors)));
        const DeckValidator::Result result = check(text, AnswerMode::multipleChoice);
        // A passing case has no message to compare, so the loop moves on before the expected text
        // is built.
        if (count < 0) {
            EXPECT_TRUE(result.passed()) << distractors;
            continue;
        }
        EXPECT_EQ(result.problems,
                  (Problems{{QStringLiteral("Card 1"),
                             QStringLiteral("\"distractors\" has %1 · a multiple-choice card "
                                            "needs three wrong options, or none to let "
                                            "Tessilor pick")
                                 .arg(count)}}))
            << distractors;
    }
    // A typed deck does not count them.
    EXPECT_TRUE(check(deckText(QStringLiteral(
                          R"({"unit": 1, "prompt": "Q", "answer": "A", "distractors": ["a"]})")))
                    .passed());
}

TEST(DeckValidatorTest, UnitsOfCardsMustBeDeclaredWhenUnitsAreListed) {
    const QString card = QStringLiteral(R"({"unit": 7, "prompt": "Q", "answer": "A"})");
    // The range in the message runs from the lowest to the highest index, so 1, 3, 2 reads as "1
    // to 3". A single unit and an empty list have their own wording. An empty "units" list still
    // counts as listed, which makes unit 7 undeclared.
    const std::pair<const char*, const char*> cases[] = {
        {R"("units": [{"index": 1}, {"index": 3}, {"index": 2}])",
         "\"unit\": 7 · no unit 7 exists, units run 1 to 3"},
        {R"("units": [{"index": 4}])", "\"unit\": 7 · no unit 7 exists, only unit 4 exists"},
        {R"("units": [])", "\"unit\": 7 · no unit 7 exists, none are listed"},
    };
    for (const auto& [units, message] : cases)
        EXPECT_EQ(check(deckText(card, QString::fromUtf8(units))).problems,
                  (Problems{at("Card 1", message)}))
            << units;
    // Without "units" the cards make the units.
    EXPECT_TRUE(check(deckText(card)).passed());

    // A card taken by "unitIndex" or by a unit in a string; one without a unit
    // gets only the unit problem (and an id problem) and no unit of its own.
    const DeckValidator::Result result = check(deckText(QStringLiteral(
        R"({"id": "a", "unitIndex": 2, "prompt": "Q", "answer": "A"},
           {"id": "b", "unit": " 3 ", "prompt": "R", "answer": "A"},
           {"id": "a", "prompt": "", "acceptedAnswers": 5})")));
    // The id is checked before the unit, and a missing unit ends the checks of that card. Its
    // empty prompt and its numeric "acceptedAnswers" are therefore not reported.
    EXPECT_EQ(result.problems,
              (Problems{at("Card 3", "\"id\": \"a\" is already used by another card"),
                        at("Card 3", "\"unit\" is missing · every card needs a unit number")}));
    // Units 2 and 3, the second read from " 3 " with its blanks removed.
    EXPECT_EQ(result.unitCount, 2);
    EXPECT_EQ(result.cardCount, 3);
}

TEST(DeckValidatorTest, CardIdsPromptsAndAnswers) {
    // Cards without an id take their position, so card 2 has the id "2". Card 3 writes a 2 inside
    // escaped quotes and still clashes with it. An id of null or 2.5 causes no problem.
    const DeckValidator::Result result = check(deckText(QStringLiteral(R"(
        {"unit": 1, "prompt": "P1", "answer": "A"},
        {"unit": 1, "prompt": " Same ", "answer": "A"},
        {"unit": 1, "prompt": "P3", "answer": "A", "id": "\"2\""},
        {"unit": 1, "prompt": "   ", "answer": "A"},
        {"unit": 1, "prompt": "Same", "answer": "A"},
        {"unit": 1, "prompt": "P6", "acceptedAnswers": "A"},
        {"unit": 1, "prompt": "Same", "answer": " ", "acceptedAnswers": [" ", 1]},
        {"unit": 1, "prompt": "Caf\u00e9", "answer": "A", "id": null},
        {"unit": 1, "prompt": "Cafe\u0301", "answer": "A", "id": 2.5}
    )")));
    // Prompts are compared after trimming, and a repeat names the first card with that prompt, so
    // card 7 points to card 2 and not to card 5. Cards 8 and 9 spell the same word with a single
    // accented character and with a combining accent, and count as equal. Card 6 gets two
    // problems, one for the wrong kind of value and one for having no answer; the mixed list of
    // card 7 gets only the second.
    EXPECT_EQ(
        result.problems,
        (Problems{
            at("Card 3", "\"id\": \"2\" is already used by another card"),
            at("Card 4", "\"prompt\" is empty · every card needs a question"),
            at("Card 5", "\"prompt\" repeats card 2 · merge them or make the prompts differ"),
            at("Card 6", "\"acceptedAnswers\" must be a list of strings"),
            at("Card 6", "\"acceptedAnswers\" is empty · every card needs at least one answer"),
            at("Card 7", "\"prompt\" repeats card 2 · merge them or make the prompts differ"),
            at("Card 7", "\"acceptedAnswers\" is empty · every card needs at least one answer"),
            at("Card 9", "\"prompt\" repeats card 8 · merge them or make the prompts differ"),
        }));
}

TEST(DeckValidatorTest, ProblemsReadAndWriteThemselves) {
    const Problem problem = at("Card 2", "\"prompt\" is empty");
    EXPECT_EQ(problem.toJson().keys(), (QStringList{"location", "message"}));
    // The round trip goes through encoded JSON text, so the quotes inside the message have to
    // survive escaping.
    EXPECT_EQ(Problem::fromJson(
                  JSONCoding::decoder().parse(JSONCoding::encoder().encode(problem.toJson()))),
              problem);
}

TEST(DeckValidatorTest, SlugFoldsCaseAndAccents) {
    // A fixed time keeps the fallback slug predictable. It is used only when the title leaves
    // nothing to build a slug from.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC);
    // Runs of blanks and punctuation become one hyphen, and none is left at either end: the colon
    // and space in "Week 1: Ça va!" give a single one. Accents are removed and ß becomes ss, but
    // letters of other scripts are kept.
    const std::pair<const char*, const char*> cases[] = {
        {"Week 1: Ça va!", "week-1-ca-va"},
        {"Bio 101", "bio-101"},
        {"  --Straße__Ünïcode--  ", "strasse-unicode"},
        {"日本語 の 単語", "日本語-の-単語"},
        {"?!… ", "deck-1760000000"},
        {"", "deck-1760000000"},
    };
    for (const auto& [title, slug] : cases)
        EXPECT_EQ(DeckValidator::slug(QString::fromUtf8(title), now), QString::fromUtf8(slug))
            << title;
}

TEST(DeckValidatorTest, EveryCutOfADeckGivesAResultAndTheParserNeverCrashes) {
    const QString text = QStringLiteral(
        R"({"version": 1, "id": "d", "name": "N", "unitLabel": "W", "answerMode": "typed",
            "units": [{"index": 1, "label": "L"}], "groups": [{"label": "G", "unitIndices": [1]}],
            "cards": [{"id": "a", "unit": 1, "prompt": "Q\u00e9", "answer": "A",
                       "acceptedAnswers": ["B"], "distractors": ["x", "y", "z"], "tags": ["t"]}]})");
    // The bound is inclusive so that the empty text and the full text are both tried.
    for (qsizetype length = 0; length <= text.size(); ++length) {
        const QString cut = text.first(length);
        const DeckValidator::Result result = check(cut);
        // The rule that must hold for each cut: there is a file exactly when there are no
        // problems.
        EXPECT_EQ(result.file.has_value(), result.problems.isEmpty()) << length;
        try {
            DeckParser::parseData(cut.toUtf8());
            // Reached only when the parser accepts the cut, so a shorter text that parses fails
            // here. The two known error types are the expected way out; another exception would
            // escape the handlers and fail the test.
            EXPECT_EQ(length, text.size());
        } catch (const DecodingError&) {
        } catch (const DeckParseError&) {
        }
    }
    // Without this check the loop would also hold for a validator that refuses everything.
    EXPECT_TRUE(check(text).passed());
}
