/*
 * Tests how pasted text becomes a JSON object or one readable problem. cleanJSONText strips fences
 * and prose, parseTopLevel returns either the object or an ImportProblem, and explainJSONError
 * words the failure with a line number where one is known. syntaxFault gives a more exact
 * description with line and column, and detectImportKind tells the kind of import from the root
 * keys. Most tests are tables whose case name or input is printed on failure, and messages are
 * compared in full.
 */
#include "formats/ImportText.h"
#include "formats/ImportKind.h"
#include "formats/ImportValidation.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <variant>

namespace {

// Expected both for text that is empty from the start and for text that is empty once the wrapping
// is gone.
const QString nothingToCheck =
    QStringLiteral("Nothing to check yet · paste the JSON the AI returned");
const QString notAnObject =
    QStringLiteral("The file must be one JSON object, not a list or a string");
const QString filePath = QStringLiteral("This is a file path, not the file · drop the file itself "
                                        "onto the box, or open it and paste what is inside");

// The wording for text that starts with a brace but does not parse. The line note goes in the
// middle, before the advice, and is empty when no line is known.
QString brokenObject(const QString& note) {
    return QStringLiteral("Not valid JSON · a comma, quote or bracket is missing or extra") + note +
           QStringLiteral("; ask the AI to return the whole file again as valid JSON");
}

// The wording for text that does not start with a brace. Here the line note comes last.
QString notBraced(const QString& note) {
    return QStringLiteral("Not valid JSON · the file has to start with { and end with }; paste "
                          "exactly what the AI returned, nothing before or after") +
           note;
}

// The problem message, or "" when the text parsed.
QString problemOf(const QString& text) {
    const ImportText::TopLevel parsed = ImportText::parseTopLevel(text);
    // The location is checked in this helper, so each test that asks for a message also covers it.
    // The empty string returned for parsed text cannot be mistaken for one of the expected
    // messages.
    if (const auto* problem = std::get_if<ImportProblem>(&parsed)) {
        EXPECT_EQ(problem->location, "Top level");
        return problem->message;
    }
    return QString();
}

QJsonObject objectOf(const QString& text) {
    const ImportText::TopLevel parsed = ImportText::parseTopLevel(text);
    if (const auto* object = std::get_if<QJsonObject>(&parsed))
        return *object;
    // ADD_FAILURE records the failure without leaving the function, which FAIL cannot do here
    // because the helper returns a value. The test then goes on with an empty object.
    ADD_FAILURE() << "did not parse: " << std::get<ImportProblem>(parsed).message.toStdString();
    return {};
}

} // namespace

TEST(ImportTextTest, CleanUpRemovesWhatAnAssistantWrapsAroundTheObject) {
    // When the text is not already braced, the stretch from the first opening brace to the last
    // closing one is kept, which removes prose on both sides. Text that starts and ends with a
    // brace is not cut, even if it holds two objects. In "} no {" the closing brace comes first,
    // so there is no stretch to take and the text stays as it is.
    const struct {
        const char* name;
        QString text;
        QString cleaned;
    } cases[] = {
        {"fenced with a language word", "```json\n{\"a\": 1}\n```", "{\"a\": 1}"},
        {"fenced with CRLF line ends", "```json\r\n{\"a\": 1}\r\n```\r\n", "{\"a\": 1}"},
        {"fence never closed", "```json\n{\"a\": 1}\n", "{\"a\": 1}"},
        {"prose before and after", "Here you go:\n{\"a\": {\"b\": 2}}\nHope it helps!",
         "{\"a\": {\"b\": 2}}"},
        {"text after the closing fence", "```\n{\"a\": 1}\n```\nLet me know.", "{\"a\": 1}"},
        {"fence line alone", "```json", ""},
        {"blanks and line breaks around", " \t\n{\"a\": 1}\n\n ", "{\"a\": 1}"},
        {"already braced is left whole", "{\"a\": 1} and {\"b\": 2}", "{\"a\": 1} and {\"b\": 2}"},
        {"a closing brace before the opening one", "} no {", "} no {"},
        {"no braces", "just words", "just words"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImportText::cleanJSONText(c.text).toStdString(), c.cleaned.toStdString())
            << c.name;
}

TEST(ImportTextTest, TrimmingTellsBlanksFromLineBreaks) {
    // The line break at the end stops the trimming, so the wide space before it stays as well. At
    // the front the tab, the no-break space and the plain space all go.
    EXPECT_EQ(ImportText::blankTrimmed(u"\t\u00A0 a b \u2003\n"), "a b \u2003\n");
    EXPECT_EQ(ImportText::blankTrimmed(u" \ta\t "), "a");
    // Here line breaks are trimmed too, which also exposes the wide space at the end and removes
    // it.
    EXPECT_EQ(ImportText::fullyTrimmed(u"\r\n\t a b \u2003\n"), "a b");
}

TEST(ImportTextTest, TheTopLevelParseExplainsEveryFailureInOneProblem) {
    const struct {
        const char* name;
        QString text;
        QString message;
    } cases[] = {
        {"empty", "", nothingToCheck},
        {"only blanks and line breaks", "  \n\r\n\t ", nothingToCheck},
        {"an empty fence", "```json\n```", nothingToCheck},
        {"a list", "[1, 2]", notAnObject},
        {"a trailing comma", "{\"a\": 1,}", brokenObject(" · the problem is near line 1")},
        {"a missing comma on line 3", "{\n  \"a\": 1\n  \"b\": 2\n}",
         brokenObject(" · the problem is near line 3")},
        {"a comment", "{\n// note\n\"a\": 1}", brokenObject(" · the problem is near line 2")},
        {"plain prose", "Sorry, I cannot do that.", notBraced(" · the problem is near line 1")},
        {"a bare string", "\"text\"", notBraced(" · the problem is near line 1")},
        {"two objects", "{\"a\": 1}\n{\"b\": 2}", brokenObject(" · the problem is near line 2")},
        {"a file path", "/home/ana/deck.json", filePath},
        {"a home path", "~/deck.json", filePath},
    };
    for (const auto& c : cases)
        EXPECT_EQ(problemOf(c.text).toStdString(), c.message.toStdString()) << c.name;
}

TEST(ImportTextTest, TheLineNoteNamesTheLineOfTheFaultNotWhereTheReaderStopped) {
    const struct {
        const char* name;
        QString text;
        int line;
    } cases[] = {
        {"a bad word before a line break", "{\n\"a\": tru\n}", 2},
        {"the same with CRLF line ends", "{\r\n\"a\": tru\r\n}", 2},
        {"a bad word on the last line", "{\n\"a\": \"x\",\n\"b\": nul\n}", 3},
        {"a missing value after blank lines", "{\n\"a\"\n\n: 1 2}", 4},
        {"trailing text after blank lines", "{\n\"a\": 1}\n\n\n{}", 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(problemOf(c.text).toStdString(),
                  brokenObject(QStringLiteral(" · the problem is near line %1").arg(c.line))
                      .toStdString())
            << c.name;
}

TEST(ImportTextTest, ANumberTooLargeForTheReaderIsNamedWithItsLine) {
    // Such a number is well-formed JSON, so the message names the number and gives different
    // advice from the one about commas and brackets.
    const auto outOfRange = [](const QString& number, int line) {
        return QStringLiteral("Not valid JSON · the number ") + number +
               QStringLiteral(" is out of range · the problem is near line %1; ask the AI to "
                              "write it as an ordinary number")
                   .arg(line);
    };
    // Each value is beyond the range of a double, which ends near 1.8e308. The number is quoted as
    // the text writes it, but a long one is shortened: of 400 digits the first 24 are shown,
    // followed by an ellipsis.
    const struct {
        const char* name;
        QString text;
        QString message;
    } cases[] = {
        {"an exponent", "{\n\"version\": 1,\n\"tierMinutes\": [1e999]\n}", outOfRange("1e999", 3)},
        {"a negative one last in its object", "{\"a\": -2.5E+400}", outOfRange("-2.5E+400", 1)},
        {"four hundred digits", "{\n\"a\": " + QString(400, u'9') + "}",
         outOfRange(QString(24, u'9') + QStringLiteral("…"), 2)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(problemOf(c.text).toStdString(), c.message.toStdString()) << c.name;
    // A small number in range still parses.
    EXPECT_EQ(objectOf("{\"a\": 1e300}").value("a").toDouble(), 1e300);
}

TEST(ImportTextTest, TheLineNoteComesFromTheReadersDescription) {
    const QString text = QStringLiteral("{oops");
    // The line is taken from the description and not worked out from the text, which has only one
    // line here.
    EXPECT_EQ(ImportText::explainJSONError(text, "Unexpected character on line 12, column 3"),
              brokenObject(" · the problem is near line 12"));
    // An offset is not a line, so the note stays empty.
    EXPECT_EQ(ImportText::explainJSONError(text, "unterminated object at offset 5"),
              brokenObject(""));
    EXPECT_EQ(ImportText::explainJSONError("oops", "baseline 4"),
              notBraced(" · the problem is near line 4"));
    // For a path the line is left out, because the position of a fault in it would mean nothing.
    EXPECT_EQ(ImportText::explainJSONError("~x", "on line 2"), filePath);
}

// A fault in how the text is put together names what was expected there and
// after what, at the character that stands in its way; a text that simply
// ends, or a value that is no value, keeps the reader's own words.
TEST(ImportTextTest, ASyntaxFaultSaysWhatWasExpectedWhere) {
    // Lines and columns count from 1, and columns count characters, not bytes: the unfinished
    // "été" ends at column 10. After a nested object closes, the message returns to the outer key,
    // so the second case names "a" and not "x". A list directly inside another list has no key and
    // goes unnamed. For text that ends too early, the position is the last character that is not
    // blank.
    const struct {
        const char* text;
        const char* fault;
    } cases[] = {
        {"{\"a\": 1\n \"b\": 2}",
         "expected \",\" or \"}\" after the value of \"a\" (line 2, column 2)"},
        {"{\"a\": {\"x\": [1]} \"b\": 2}",
         "expected \",\" or \"}\" after the value of \"a\" (line 1, column 18)"},
        {"{\"cards\": [1 2]}",
         "expected \",\" or \"]\" after an item of the list \"cards\" (line 1, column 14)"},
        {"{\"reminders\": [\n  {\"title\": \"Quiz\"}\n  {\"title\": \"Exam\"}\n]}",
         "expected \",\" or \"]\" after an item of the list \"reminders\" (line 3, column 3)"},
        {"{\"a\": [[1 2]]}",
         "expected \",\" or \"]\" after an item of the list (line 1, column 11)"},
        {"{\"tierMinutes\" [1]}",
         "expected \":\" after the key \"tierMinutes\" (line 1, column 16)"},
        {"{\"a\": 1, }", "expected a key in double quotes after \",\" (line 1, column 10)"},
        {"{\"a\": 1 ]", "expected \",\" or \"}\" after the value of \"a\" (line 1, column 9)"},
        {"{\"a\": 1,\n", "it ends before an object, list or text is closed (line 1, column 8)"},
        {"{\"a\": \"\u00e9t\u00e9",
         "it ends before an object, list or text is closed (line 1, column 10)"},
        {"{\"a\": tru}", "a value is not valid JSON (line 1, column 7)"},
        {"{\"a\": 1}", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QString> fault = ImportText::syntaxFault(QString::fromUtf8(c.text));
        // A null expectation marks valid text, which must give no fault at all.
        if (!c.fault) {
            EXPECT_EQ(fault, std::nullopt);
            continue;
        }
        // The fallback text turns a missing fault into a readable mismatch, where reading an empty
        // optional would not.
        EXPECT_EQ(fault.value_or(QStringLiteral("(none)")), QString::fromUtf8(c.fault));
    }
}

TEST(ImportTextTest, AWrappedReplyParsesAsItsObject) {
    const QJsonObject object =
        objectOf("Sure! Here is the file:\n```json\n{\"version\": 1, \"cards\": []}\n```\nEnjoy.");
    EXPECT_EQ(object.value("version").toInteger(), 1);
    EXPECT_TRUE(object.value("cards").isArray());
}

TEST(ImportTextTest, ALoneSurrogateHasNothingToCheck) {
    QString text = QStringLiteral("{\"a\": \"x\"}");
    // Index 8 lies just after the x, so the unpaired surrogate lands inside the string value. The
    // text is then not valid UTF-16, and it gets the same message as empty text.
    text.insert(8, QChar(0xD800));
    EXPECT_EQ(problemOf(text), nothingToCheck);
}

TEST(ImportTextTest, DeeplyNestedTextGivesAProblemNotACrash) {
    // The brackets are balanced, so depth is the only thing wrong. A reader that recursed once per
    // level without a limit could run out of stack. Only the start of the message is checked.
    const QString deep = "{\"a\":" + QString(200000, u'[') + QString(200000, u']') + "}";
    EXPECT_TRUE(problemOf(deep).startsWith("Not valid JSON"));
}

TEST(ImportTextTest, TheKindIsToldByTheTopLevelKeys) {
    // The presence of a key decides, not its value, so a number under "sessions" or a null under
    // "categories" is enough. Where keys of several kinds meet, one wins: "cards" over "sessions",
    // "templates" over "reminders", and "reminders" over "decks". A key such as "version" tells
    // nothing, and text that does not parse has no kind.
    const struct {
        QString text;
        std::optional<ImportKind> kind;
    } cases[] = {
        {"{\"version\": 1}", std::nullopt},
        {"{}", std::nullopt},
        {"{\"cards\": [], \"sessions\": []}", ImportKind::deck},
        {"{\"templates\": [], \"reminders\": []}", ImportKind::schedule},
        {"{\"sessions\": 3}", ImportKind::schedule},
        {"{\"courses\": []}", ImportKind::reminders},
        {"{\"reminders\": [], \"decks\": {}}", ImportKind::reminders},
        {"{\"categories\": null}", ImportKind::reminders},
        {"{\"decks\": {}}", ImportKind::settings},
        {"{\"penaltyMode\": true}", ImportKind::settings},
        {"{\"offTimeBlocks\": []}", ImportKind::settings},
        {"```json\n{\"tierMinutes\": []}\n```", ImportKind::settings},
        // The clean-up keeps the stretch from the first "{" to the last "}".
        {"[{\"cards\": []}]", ImportKind::deck},
        {"[1, 2]", std::nullopt},
        {"{\"cards\": [}", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detectImportKind(c.text), c.kind) << c.text.toStdString();
}

TEST(ImportTextTest, KindsHaveTheirWordsAsRawValues) {
    // Collecting the words in a loop also fixes their order and fails when a kind is added without
    // extending this list.
    QStringList words;
    for (const ImportKind kind : allCases<ImportKind>())
        words.append(rawValue(kind));
    EXPECT_EQ(words, (QStringList{"deck", "schedule", "reminders", "settings"}));
    EXPECT_EQ(enumFromRaw<ImportKind>(u"reminders"), ImportKind::reminders);
    // The lookup is case-sensitive, so a capitalised word is no kind.
    EXPECT_FALSE(enumFromRaw<ImportKind>(u"Deck"));
}

TEST(ImportTextTest, AValidationPassesOnlyWithAFileAndNoProblem) {
    // An int will do as the file type, because passed() depends only on whether a file is there
    // and whether the problem list is empty. The steps cover no file, a file alone, and a file
    // with a problem.
    ImportValidation<int> validation;
    EXPECT_FALSE(validation.passed());
    validation.file = 1;
    EXPECT_TRUE(validation.passed());
    validation.problems.append(ImportProblem::atTopLevel("x"));
    EXPECT_FALSE(validation.passed());
}
