#include "formats/RemindersValidator.h"
#include "core/JSONCoding.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Each problem as "location | message", for readable comparisons.
Lines problemsOf(const ImportValidation<RemindersFile>& validation) {
    Lines lines;
    for (const ImportProblem& problem : validation.problems)
        lines.push_back((problem.location + " | " + problem.message).toStdString());
    return lines;
}

const QString bio =
    QStringLiteral(R"({"id": "bio", "shortName": "BIO", "name": "Biology", "color": "#397097"})");
const QString quiz = QStringLiteral(
    R"({"id": "r1", "categoryId": "bio", "title": "Quiz 1", "due": "2026-10-05T23:59:00Z", "kind": "quiz"})");

QString fileOf(const QString& categories, const QString& reminders) {
    return QStringLiteral(R"({"version": 1, "categories": [%1], "reminders": [%2]})")
        .arg(categories, reminders);
}

// The problems of a file whose one category is `bio` and one reminder is given.
Lines reminderProblems(const QString& reminder) {
    return problemsOf(RemindersValidator::validate(fileOf(bio, reminder)));
}

Lines categoryProblems(const QString& categories) {
    return problemsOf(RemindersValidator::validate(fileOf(categories, "")));
}

QDateTime utc(int y, int mo, int d, int h, int mi) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

} // namespace

TEST(RemindersValidatorTest, AGoodFileIsBuiltWithItsDefaultsFilledIn) {
    const QString categories =
        bio + QStringLiteral(R"(, {"id": " chem ", "code": "CH", "name": "Chemistry"})");
    const QString reminders =
        quiz + QStringLiteral(
                   R"(, {"categoryId": "chem", "title": " Lab ", "due": "2026-11-01T12:00:00+01:00",
              "notes": "  \n ", "lockLeadHours": 24.0})");
    const ImportValidation<RemindersFile> validation =
        RemindersValidator::validate("```json\n" + fileOf(categories, reminders) + "\n```");
    ASSERT_EQ(problemsOf(validation), Lines{});
    EXPECT_EQ(validation.summary.toStdString(), "2 categories · 2 reminders");
    ASSERT_TRUE(validation.passed());

    RemindersFile expected;
    expected.categories = {{"bio", "BIO", "Biology", "#397097"},
                           {"chem", "CH", "Chemistry", "#BA4949"}};
    expected.reminders = {
        {"r1", "bio", "Quiz 1", utc(2026, 10, 5, 23, 59), ReminderKind::quiz, std::nullopt,
         std::nullopt},
        {"reminder-2", "chem", "Lab", utc(2026, 11, 1, 11, 0), ReminderKind::other, std::nullopt,
         24},
    };
    EXPECT_EQ(*validation.file, expected);
    // The built file is a file the strict reader takes back unchanged.
    const QByteArray bytes = JSONCoding::encoder().encode(validation.file->toJson());
    EXPECT_EQ(RemindersFile::fromJson(JSONCoding::decoder().parse(bytes)), expected);
}

TEST(RemindersValidatorTest, TheFormerNamesAreCheckedAndBuiltAlike) {
    const QString current = fileOf(bio, quiz);
    QString former = current;
    former.replace("\"categories\"", "\"courses\"").replace("\"categoryId\"", "\"courseId\"");
    const ImportValidation<RemindersFile> a = RemindersValidator::validate(current);
    const ImportValidation<RemindersFile> b = RemindersValidator::validate(former);
    ASSERT_TRUE(a.passed());
    EXPECT_EQ(a, b);

    // With both lists the former one is ignored.
    const ImportValidation<RemindersFile> both = RemindersValidator::validate(
        QStringLiteral(R"({"categories": [%1], "courses": [{"id": 5}], "reminders": [%2]})")
            .arg(bio, quiz));
    EXPECT_TRUE(both.passed());
    EXPECT_EQ(both.file->categories.size(), 1);
}

TEST(RemindersValidatorTest, TheVersionMayBeLeftOutButNotWrong) {
    EXPECT_TRUE(RemindersValidator::validate(
                    QStringLiteral(R"({"categories": [%1], "reminders": [%2]})").arg(bio, quiz))
                    .passed());
    const ImportValidation<RemindersFile> two = RemindersValidator::validate(
        QStringLiteral(R"({"version": 2, "categories": [%1], "reminders": [%2]})").arg(bio, quiz));
    EXPECT_EQ(problemsOf(two), Lines{"Top level | \"version\": 2 · must be 1"});
    EXPECT_FALSE(two.file);
}

TEST(RemindersValidatorTest, CategoriesAreCheckedOneByOne) {
    const struct {
        QString categories;
        Lines problems;
    } cases[] = {
        {bio + ", " + bio, {"Category 2 | \"id\": \"bio\" is already used by another category"}},
        {R"({"id": " ", "name": "Nameless id", "color": "#397097"})",
         {"Category 1 | \"id\" is missing",
          "Category 1 | \"shortName\" is empty · every category needs a short name"}},
        {R"({"id": "x", "name": "", "shortName": "X", "color": "#abcdef"})",
         {"Category 1 | \"name\" is empty"}},
        {R"({"id": "x", "name": "X", "shortName": 7})", {}},
        {R"({"id": "x", "name": "X", "color": "#39709"})",
         {"Category 1 | \"color\": \"#39709\" · must be a hex colour such as \"#397097\""}},
        {R"({"id": "x", "name": "X", "color": "#397097\n"})",
         {"Category 1 | \"color\": \"#397097\n\" · must be a hex colour such as \"#397097\""}},
        {R"({"id": "x", "name": "X", "color": "397097"})",
         {"Category 1 | \"color\": \"397097\" · must be a hex colour such as \"#397097\""}},
        {R"("bio", null)", {"Category 1 | not an object", "Category 2 | not an object"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(categoryProblems(c.categories), c.problems) << c.categories.toStdString();
}

TEST(RemindersValidatorTest, TheFifthCategoryStartsThePaletteAgain) {
    QStringList categories;
    for (int i = 1; i <= 5; ++i)
        categories.append(QStringLiteral(R"({"id": "c%1", "name": "C%1"})").arg(i));
    const ImportValidation<RemindersFile> validation =
        RemindersValidator::validate(fileOf(categories.join(", "), ""));
    ASSERT_TRUE(validation.passed());
    QStringList colours;
    for (const RemindersFile::Category& category : validation.file->categories)
        colours.append(category.color);
    EXPECT_EQ(colours, (QStringList{"#397097", "#BA4949", "#38858A", "#B07A2A", "#397097"}));
    EXPECT_EQ(validation.file->categories[0].shortName, "c1");
}

TEST(RemindersValidatorTest, RemindersAreCheckedOneByOne) {
    const QString fields = QStringLiteral(
        R"("id": "r", "categoryId": "bio", "title": "T", "due": "2026-10-05T23:59:00Z")");
    const auto with = [&fields](const QString& more) { return "{" + fields + ", " + more + "}"; };
    const struct {
        QString reminder;
        Lines problems;
    } cases[] = {
        {quiz + ", " + quiz, {"Reminder 2 | \"id\": \"r1\" is already used by another reminder"}},
        {R"({"title": " ", "due": "2026-10-05"})",
         {"Reminder 1 | \"title\" is empty", "Reminder 1 | \"categoryId\" is missing"}},
        {R"({"categoryId": "math", "title": "T", "due": "2026-10-05"})",
         {"Reminder 1 | \"categoryId\": \"math\" · no such category; ids are bio"}},
        {R"({"categoryId": "bio", "title": "T", "due": "05/10/2026"})",
         {"Reminder 1 | \"due\": \"05/10/2026\" · must be an ISO 8601 date and time such as "
          "\"2026-10-05T23:59:00-05:00\""}},
        {R"({"categoryId": "bio", "title": "T"})",
         {"Reminder 1 | \"due\": \"missing\" · must be an ISO 8601 date and time such as "
          "\"2026-10-05T23:59:00-05:00\""}},
        {with(R"("kind": "assignment")"),
         {"Reminder 1 | \"kind\": \"assignment\" · must be one of quiz, exam, paper, reading, "
          "other"}},
        {with(R"("kind": 3)"), {}},
        {with(R"("notes": 3)"), {}},
        {with(R"("lockLeadHours": 24)"), {}},
        {with(R"("lockLeadHours": 0)"),
         {"Reminder 1 | \"lockLeadHours\": 0 · must be a whole number of hours, or left out"}},
        {with(R"("lockLeadHours": -5)"),
         {"Reminder 1 | \"lockLeadHours\": -5 · must be a whole number of hours, or left out"}},
        {with(R"("lockLeadHours": 2.5)"),
         {"Reminder 1 | \"lockLeadHours\": 2.5 · must be a whole number of hours, or left out"}},
        {with(R"("lockLeadHours": "24")"),
         {"Reminder 1 | \"lockLeadHours\": \"24\" · must be a whole number of hours, or left "
          "out"}},
        {with(R"("lockLeadHours": null)"),
         {"Reminder 1 | \"lockLeadHours\": null · must be a whole number of hours, or left out"}},
        {"[]", {"Reminder 1 | not an object"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reminderProblems(c.reminder), c.problems) << c.reminder.toStdString();
}

TEST(RemindersValidatorTest, AnUnknownCategoryListsTheKnownIdsInOrder) {
    const QString categories = QStringLiteral(
        R"({"id": "zoo", "name": "Z"}, {"id": "art", "name": "A"}, {"id": "", "name": "E"})");
    const ImportValidation<RemindersFile> validation = RemindersValidator::validate(fileOf(
        categories, R"({"categoryId": "", "courseId": "x", "title": "T", "due": "2026-10-05"},
                      {"courseId": "x", "title": "T", "due": "2026-10-05"})"));
    EXPECT_EQ(problemsOf(validation),
              (Lines{"Category 3 | \"id\" is missing",
                     "Category 3 | \"shortName\" is empty · every category needs a short name",
                     "Reminder 1 | \"categoryId\" is missing",
                     "Reminder 2 | \"categoryId\": \"x\" · no such category; ids are art, zoo"}));

    const ImportValidation<RemindersFile> none = RemindersValidator::validate(
        R"({"reminders": [{"categoryId": "x", "title": "T", "due": "2026-10-05"},
                          {"categoryId": "y", "title": "T", "due": "2026-10-05"}]})");
    EXPECT_EQ(problemsOf(none),
              (Lines{"Top level | \"categories\" is missing · the file needs a list of categories",
                     "Reminder 1 | \"categoryId\": \"x\" · no such category; ids are ",
                     "Reminder 2 | \"categoryId\": \"y\" · no such category; ids are "}));
    EXPECT_EQ(none.summary.toStdString(), "0 categories · 2 reminders");
}

TEST(RemindersValidatorTest, WithoutAListOfRemindersTheCategoriesStillCount) {
    const ImportValidation<RemindersFile> validation =
        RemindersValidator::validate(QStringLiteral(R"({"categories": [%1]})").arg(bio));
    EXPECT_EQ(problemsOf(validation),
              Lines{"Top level | \"reminders\" is missing · the file needs a list of reminders"});
    EXPECT_EQ(validation.summary.toStdString(), "1 category · 0 reminders");
    EXPECT_FALSE(validation.file);

    const ImportValidation<RemindersFile> notAList =
        RemindersValidator::validate(R"({"categories": {}, "reminders": {}})");
    EXPECT_EQ(problemsOf(notAList),
              (Lines{"Top level | \"categories\" is missing · the file needs a list of categories",
                     "Top level | \"reminders\" is missing · the file needs a list of reminders"}));
}

TEST(RemindersValidatorTest, ADateAloneIsLocalMidnight) {
    const ImportValidation<RemindersFile> validation = RemindersValidator::validate(
        fileOf(bio, R"({"categoryId": "bio", "title": "T", "due": "2026-10-05"})"));
    ASSERT_TRUE(validation.passed());
    const QDateTime due = validation.file->reminders[0].due;
    EXPECT_EQ(due.toTimeZone(QTimeZone::systemTimeZone()).time(), QTime(0, 0));
    EXPECT_EQ(due.toTimeZone(QTimeZone::systemTimeZone()).date(), QDate(2026, 10, 5));
}

TEST(RemindersValidatorTest, TheSummaryCountsInWords) {
    EXPECT_EQ(RemindersValidator::summary(1, 1).toStdString(), "1 category · 1 reminder");
    EXPECT_EQ(RemindersValidator::summary(0, 2).toStdString(), "0 categories · 2 reminders");
    EXPECT_EQ(RemindersValidator::summary(3, 0).toStdString(), "3 categories · 0 reminders");
}

TEST(RemindersValidatorTest, TextThatDoesNotParseGivesOneProblemAndNoSummary) {
    const ImportValidation<RemindersFile> validation = RemindersValidator::validate("  \n");
    EXPECT_EQ(problemsOf(validation),
              Lines{"Top level | Nothing to check yet · paste the JSON the AI returned"});
    EXPECT_EQ(validation.summary, "");
}

// Every unknown reference repeats the list of ids; in a huge file that would
// need memory of categories times references, so past a budget later
// messages list only the first ids.
TEST(RemindersValidatorTest, RepeatedIdListsAreCutShortPastABudget) {
    QStringList categories;
    for (int i = 0; i < 1000; ++i)
        categories.append(QStringLiteral(R"({"id": "category-%1", "name": "C"})")
                              .arg(i, 4, 10, QLatin1Char('0')));
    QStringList reminders(
        400, QStringLiteral(R"({"categoryId": "x", "title": "T", "due": "2026-10-05"})"));
    const ImportValidation<RemindersFile> validation =
        RemindersValidator::validate(fileOf(categories.join(", "), reminders.join(", ")));
    ASSERT_EQ(validation.problems.size(), 400);

    const QString prefix = QStringLiteral("\"categoryId\": \"x\" · no such category; ids are ");
    const QString first = validation.problems.front().message;
    EXPECT_TRUE(first.startsWith(prefix + "category-0000, category-0001, "));
    EXPECT_TRUE(first.endsWith(", category-0999"));
    const QString last = validation.problems.back().message;
    EXPECT_TRUE(last.startsWith(prefix + "category-0000, category-0001, "));
    EXPECT_TRUE(last.endsWith(", …"));
    EXPECT_LT(last.size(), prefix.size() + 210);
}
